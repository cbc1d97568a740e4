#pragma once

// InterpolateComponent ("Interpolate"): moves one variable of its entity (or, with "component_name", of a
// sibling component) from its value at the start toward "target" over "duration_ms", eased by
// "interpolation" (Variant::Interpolation), on the clock "timingSystem", driven by the entity's "OnUpdate".
// At the end "on_finish" (FinishAction) decides what happens.
//
// Own variables: "var_name" (each assignment looks the variable up), "component_name", "target" (same kind
// as the variable), "duration_ms" (each assignment starts the run; 0 halts it), "interpolation",
// "on_finish", "timingSystem" (preferred clock at attach), "deleteAfterPlayCount" (0: no limit),
// "playCount" (ends reached since the start) and the optional "set_value_on_finish", assigned to the
// variable once when the component stops or goes away.
//
// Set "component_name" and "var_name" before "duration_ms".

#include <cstdint>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/Signals.h"
#include "vantor/core/Variant.h"

class InterpolateComponent : public EntityComponent
{
public:
    enum class FinishAction : uint32_t
    {
        Remove = 0,
        PingPong = 1,
        Loop = 2,
        Stop = 3,
    };

    InterpolateComponent();
    ~InterpolateComponent() override;
    void OnAttach(Entity* parent) override;
    void OnDetach() override;

private:
    void OnVarNameChanged(Variant*);
    void OnDurationChanged(Variant*);
    void OnUpdate(VariantList*);
    void OnTargetComponentDeleted(VariantList*);
    uint32_t Now() const;
    void ApplySetValueOnFinish();
    // Detaches and deletes this component; nothing of it may be touched afterwards.
    void RemoveSelf();

    Variant* m_var = nullptr;  // not owned
    Variant* m_target = nullptr;
    Variant m_startValue;
    uint32_t m_startTime = 0;
    bool m_active = false;
    bool m_forward = true;
    bool m_finishApplied = false;
    bool m_kindReported = false;
    Variant* m_varName = nullptr;
    Variant* m_componentName = nullptr;
    Variant* m_duration = nullptr;
    Variant* m_interpolation = nullptr;
    Variant* m_onFinish = nullptr;
    Variant* m_deleteAfterPlayCount = nullptr;
    Variant* m_playCount = nullptr;
    Variant* m_timingSystem = nullptr;
    boost::signals2::scoped_connection m_targetComponentConnection;
};
