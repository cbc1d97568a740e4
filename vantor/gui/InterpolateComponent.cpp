/*
 * Animates one variable toward a target over time. Assigning "var_name" resolves the variable, on
 * the parent or on a sibling component named by "component_name" whose deletion is watched. A
 * non-zero "duration_ms" copies the variable as the start value and starts the clock. Each parent
 * "OnUpdate" then eases the variable between start and target by elapsed time over duration. At
 * the end the finish action removes the component, reverses direction, restarts from the start
 * value or stops; stopping and detaching assign "set_value_on_finish" at most once per run.
 */
#include "vantor/gui/InterpolateComponent.h"

#include <string>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"

InterpolateComponent::InterpolateComponent() { SetName("Interpolate"); }

InterpolateComponent::~InterpolateComponent() = default;

void InterpolateComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_varName = GetVarWithDefault("var_name", Variant(std::string()));
    m_componentName = GetVarWithDefault("component_name", Variant(std::string()));
    m_target = GetVar("target");
    m_duration = GetVarWithDefault("duration_ms", Variant(uint32_t(0)));
    m_interpolation = GetVarWithDefault("interpolation", Variant(uint32_t(0)));
    m_onFinish = GetVarWithDefault("on_finish", Variant(uint32_t(0)));
    m_timingSystem = GetVarWithDefault("timingSystem", Variant(static_cast<uint32_t>(GetPreferredTiming())));
    m_deleteAfterPlayCount = GetVarWithDefault("deleteAfterPlayCount", Variant(uint32_t(0)));
    m_playCount = GetVarWithDefault("playCount", Variant(uint32_t(0)));

    Connect(m_varName->ChangeSignal(), 1, this, &InterpolateComponent::OnVarNameChanged);
    Connect(m_duration->ChangeSignal(), 1, this, &InterpolateComponent::OnDurationChanged);
    Connect(*parent->GetFunction("OnUpdate"), 1, this, &InterpolateComponent::OnUpdate);

    // Attached again after a detach without deletion: the variable is looked up on the new parent, never
    // kept from the old one, which may be gone.
    m_var = nullptr;
    // Dropped as well, so a component watched for the old parent can no longer clear state on this
    // one.
    m_targetComponentConnection.disconnect();
    // A name set before attach is resolved now; the change signal connected above only reports
    // later assignments.
    if (!m_varName->GetString().empty())
        OnVarNameChanged(m_varName);
}

void InterpolateComponent::OnDetach()
{
    m_active = false;
    ApplySetValueOnFinish();
    m_targetComponentConnection.disconnect();
    EntityComponent::OnDetach();
}

uint32_t InterpolateComponent::Now() const
{
    // The stored number picks the clock: 0 is the system clock, any other value the game clock.
    return GetTickMs(m_timingSystem->GetUint32() == 0 ? TimingSystem::System : TimingSystem::Game);
}

void InterpolateComponent::OnVarNameChanged(Variant*)
{
    const std::string& varName = m_varName->GetString();
    const std::string& componentName = m_componentName->GetString();
    if (componentName.empty())
    {
        // A component targeted before must no longer reach this one when it dies.
        m_targetComponentConnection.disconnect();
        m_var = GetParent()->GetVar(varName);
        return;
    }
    EntityComponent* component = GetParent()->FindComponentByName(componentName);
    if (!component)
    {
        // The variable kept may still belong to the component targeted before, so its guard stays too.
        ReportError("InterpolateComponent %s is unable to find component %s to set its var %s", GetName().c_str(),
                    componentName.c_str(), varName.c_str());
        return;
    }
    m_var = component->GetVar(varName);
    // Assigning to the scoped connection first drops the watch on any component targeted before.
    m_targetComponentConnection =
        component->GetFunction("OnDelete")->Connect(1, [this](VariantList* list) { OnTargetComponentDeleted(list); });
}

void InterpolateComponent::OnTargetComponentDeleted(VariantList*)
{
    // The variable belonged to the dying component, so it is forgotten and the run halts without
    // applying set_value_on_finish.
    m_var = nullptr;
    m_active = false;
    m_targetComponentConnection.disconnect();
}

void InterpolateComponent::OnDurationChanged(Variant*)
{
    if (!m_var)
    {
        ReportError("Must set var_name before setting duration_ms, which starts the process");
        return;
    }
    // Zero halts the run without applying set_value_on_finish.
    if (m_duration->GetUint32() == 0)
    {
        m_active = false;
        return;
    }
    // Each start copies the variable's current value, so a restart eases from wherever the last
    // run left it; m_forward is not reset here.
    m_startTime = Now();
    m_startValue = *m_var;
    m_active = true;
    m_finishApplied = false;
    m_kindReported = false;
    m_playCount->Assign(uint32_t(0));
}

void InterpolateComponent::ApplySetValueOnFinish()
{
    if (!m_var || m_finishApplied)
        return;
    // Looked up at every stop and detach (fades end each frame): the name is made once.
    static const std::string kSetValueOnFinish = "set_value_on_finish";
    Variant* value = GetVariantDB()->FindVariable(kSetValueOnFinish);
    if (!value)
        return;
    // Marked before the copy, so whichever of Stop and OnDetach comes first applies it and the
    // other does nothing.
    m_finishApplied = true;
    *m_var = *value;
}

void InterpolateComponent::RemoveSelf()
{
    m_active = false;
    GetParent()->DetachComponent(this, true);
}

void InterpolateComponent::OnUpdate(VariantList*)
{
    if (!m_active || !m_var || m_var->IsNone() || m_target->IsNone())
        return;
    const uint32_t limit = m_deleteAfterPlayCount->GetUint32();
    // Checked before anything else, so once PingPong, Loop or an unknown action brings playCount
    // to the limit, the next update removes the component. Example: limit 2 with Loop removes it
    // on the update after the second end.
    if (limit != 0 && m_playCount->GetUint32() >= limit)
    {
        RemoveSelf();
        return;
    }

    // A target of another kind would change the variable's kind; it is never assigned.
    const bool sameKind = m_target->GetKind() == m_var->GetKind();
    if (!sameKind && !m_kindReported)
    {
        m_kindReported = true;
        ReportError("InterpolateComponent %s: target kind differs from var %s", GetName().c_str(),
                    m_varName->GetString().c_str());
    }
    // PingPong flips m_forward, so every second leg eases from the target back to the start value.
    Variant& from = m_forward ? m_startValue : *m_target;
    Variant& to = m_forward ? *m_target : m_startValue;
    // Unsigned subtraction keeps elapsed right if the 32-bit tick value wraps between start and
    // now. Example: duration 1000 and elapsed 250 give progress 0.25.
    const uint32_t elapsed = Now() - m_startTime;
    const float progress = static_cast<float>(elapsed) / static_cast<float>(m_duration->GetUint32());
    if (progress < 1.0f)
    {
        if (sameKind)
            m_var->Interpolate(from, to, progress, m_interpolation->GetUint32());
        return;
    }

    // The end value is written exactly, even when the last frame arrived late.
    if (sameKind)
        *m_var = to;
    switch (static_cast<FinishAction>(m_onFinish->GetUint32()))
    {
    case FinishAction::Remove:
        // RemoveSelf deletes this component, so the return must follow at once.
        RemoveSelf();
        return;
    case FinishAction::PingPong:
        m_forward = !m_forward;
        // The clock restarts from now, so any overshoot past the previous end is dropped.
        m_startTime = Now();
        m_playCount->Assign(m_playCount->GetUint32() + 1);
        break;
    case FinishAction::Loop:
        m_startTime = Now();
        if (sameKind)
            *m_var = m_startValue;
        m_playCount->Assign(m_playCount->GetUint32() + 1);
        break;
    case FinishAction::Stop:
        m_active = false;
        ApplySetValueOnFinish();
        break;
    default:
        // An unknown action leaves the clock as it was, so this branch runs on every later update
        // and counts playCount up each time; a non-zero deleteAfterPlayCount then ends it.
        ReportError("Unknown OnFinish type");
        m_playCount->Assign(m_playCount->GetUint32() + 1);
        break;
    }
}
