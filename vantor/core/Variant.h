#pragma once

// The framework's dynamically typed value, and the six-entry argument list of named functions.
//
// Every typed assignment stores the value and fires the change signal once. Typed reference accessors
// (FloatRef, ...) turn a None Variant into their kind with value 0 and fire once; on any other kind they
// change nothing and fire nothing. The const Get* readers never change the Variant and never fire.
// Copies carry kind, payload and text, never the change signal.

#include <cstdint>
#include <memory>
#include <string>

#include "vantor/core/MathTypes.h"
#include "vantor/core/Signals.h"

class Entity;
class EntityComponent;

class Variant
{
public:
    // Values are stored in the variable file and in the serialised list.
    enum class Kind : uint32_t
    {
        None = 0,
        Float = 1,
        String = 2,
        Vector2 = 3,
        Vector3 = 4,
        Uint32 = 5,
        Entity = 6,
        Component = 7,
        Rect = 8,
        Int32 = 9,
    };

    // Easing kinds of Interpolate.
    enum class Interpolation : uint32_t
    {
        Linear = 0,
        SmoothStep = 1,
        EaseOut = 2,
        EaseIn = 3,
        EaseOutQuartic = 4,
        EaseInQuartic = 5,
        BounceOut = 6,
        SmoothStepColor = 7,
        LinearColor = 8,
    };

    Variant();
    Variant(float value);
    Variant(double value);
    Variant(uint32_t value);
    Variant(int32_t value);
    Variant(const std::string& value);
    // Takes the text over: a long body is not copied again.
    Variant(std::string&& value);
    Variant(const char* value);
    Variant(float x, float y);
    Variant(const ::Vector2& value);
    Variant(const ::Vector3& value);
    Variant(const ::Rect& value);
    Variant(::Entity* value);
    Variant(EntityComponent* value);
    // Copies kind, pointer, payload and text; the copy has no change signal.
    Variant(const Variant& other);
    // Copies kind, pointer, payload and text, keeps this Variant's signal, then fires it once.
    Variant& operator=(const Variant& other);
    virtual ~Variant();

    void Assign(float value);
    void Assign(double value);
    void Assign(uint32_t value);
    void Assign(int32_t value);
    void Assign(const std::string& value);
    void Assign(std::string&& value);
    void Assign(const char* value);
    void Assign(const ::Vector2& value);
    void Assign(float x, float y);
    void Assign(const ::Vector3& value);
    void Assign(const ::Rect& value);
    void Assign(::Entity* value);
    void Assign(EntityComponent* value);
    // The typed assignment of the source's kind (fires), then fires once more; a None source only fires.
    void Assign(const Variant& source);

    // References to the stored value (see the top of this file for conversion and firing).
    float& FloatRef();
    uint32_t& Uint32Ref();
    int32_t& Int32Ref();
    ::Vector2& Vector2Ref();
    ::Vector3& Vector3Ref();
    ::Rect& RectRef();

    // Readers: the stored payload as that type (0 for None), never converting or firing.
    float GetFloat() const { return m_storage.f[0]; }
    uint32_t GetUint32() const { return m_storage.u; }
    int32_t GetInt32() const { return m_storage.i; }
    ::Vector2 GetVector2() const { return m_storage.v2; }
    ::Vector3 GetVector3() const { return m_storage.v3; }
    ::Rect GetRect() const { return m_storage.r; }
    const std::string& GetString() const { return m_text; }
    ::Entity* GetEntity() const { return m_kind == Kind::Entity ? static_cast<::Entity*>(m_object) : nullptr; }
    EntityComponent* GetComponent() const
    {
        return m_kind == Kind::Component ? static_cast<EntityComponent*>(m_object) : nullptr;
    }

    Kind GetKind() const { return m_kind; }
    bool IsNone() const { return m_kind == Kind::None; }

    // The change signal, created on first request.
    VariantChangeSignal& ChangeSignal();
    bool HasChangeSignal() const { return m_signal != nullptr; }
    // Sets kind None and deletes the change signal (its handlers are disconnected); the text stays.
    void ResetKeepText();

    // Bytes of a kind's value in the variable file: 4 for Float, Uint32, Int32; 8 Vector2; 12 Vector3;
    // 16 Rect; 0 for any other kind.
    static uint32_t PayloadSize(Kind kind);
    static uint32_t PayloadSize(uint32_t kind) { return PayloadSize(static_cast<Kind>(kind)); }

    std::string ToText() const;

    // Sets this Variant between from and to with the eased factor of t; `to` is read through the accessor
    // of from's kind (a None `to` becomes that kind). Unsupported kinds are reported and leave this as is.
    void Interpolate(const Variant& from, Variant& to, float t, uint32_t interpolation);
    void Interpolate(const Variant& from, Variant& to, float t, Interpolation interpolation)
    {
        Interpolate(from, to, t, static_cast<uint32_t>(interpolation));
    }
    // The eased factor of t for an easing kind (an unknown kind is reported, then treated as Linear).
    static float EaseFactor(float t, uint32_t interpolation);

    // Handler that makes this Variant follow a source: connect it to the source's change signal.
    void OnSourceChanged(Variant* source) { Assign(*source); }

private:
    union Storage
    {
        float f[4];
        uint32_t u;
        int32_t i;
        ::Vector2 v2;
        ::Vector3 v3;
        ::Rect r;
        Storage() : f{0.0f, 0.0f, 0.0f, 0.0f} {}
    };

    void Fire();
    void SetKindIfNone(Kind kind);
    void CopyValueFrom(const Variant& other);

    Kind m_kind = Kind::None;
    void* m_object = nullptr;
    Storage m_storage;
    std::string m_text;
    std::unique_ptr<VariantChangeSignal> m_signal;
};

// Six Variants, entries 0 to 5; entries not filled are None.
class VariantList
{
public:
    static const int kEntryCount = 6;
    // The longest text entry the serialised form carries: the most any text the server sends as an argument holds.
    static constexpr uint32_t kMaxTextLength = 5120;

    VariantList();
    explicit VariantList(const Variant& v0);
    VariantList(const Variant& v0, const Variant& v1);
    VariantList(const Variant& v0, const Variant& v1, const Variant& v2);
    VariantList(const Variant& v0, const Variant& v1, const Variant& v2, const Variant& v3);
    VariantList(const Variant& v0, const Variant& v1, const Variant& v2, const Variant& v3, const Variant& v4);
    VariantList(const Variant& v0, const Variant& v1, const Variant& v2, const Variant& v3, const Variant& v4,
                const Variant& v5);
    VariantList(const VariantList& other) = default;
    // Copies every entry's value into this list's entries, firing each destination's signal once.
    VariantList& operator=(const VariantList& other);

    // Entry by index 0 to 5; an index out of range is logged and gives a scratch None entry.
    Variant& Get(int index);
    const Variant& Get(int index) const;
    Variant& operator[](int index) { return Get(index); }
    const Variant& operator[](int index) const { return Get(index); }

    // Sets every entry to None and deletes its change signal; texts stay.
    void Reset();
    // Copies entries first..5 into target entries 0..5-first (each fires); first >= 6 copies nothing.
    void CopyTailTo(VariantList& target, int32_t first) const;
    // "Parm 0: x, Parm 1: y" over the leading non-None entries; "(None)" when there are none.
    std::string DescribeForLog() const;
    // Fills entries from the serialised form (see Variant.cpp); false after a log line on bad or short data.
    // Entries stored before a failure stay stored.
    bool ReadFromBuffer(const uint8_t* data, uint32_t size);

    Variant m_variant[kEntryCount];
};
