/*
 * Implements Variant, a tagged value holding a float, an integer, a vector, a rect, a string or an
 * entity or component pointer, and VariantList, a fixed array of kEntryCount Variants handed to
 * signal handlers. Numbers and vectors share one storage union, text has its own string, and
 * pointers have m_object; each Assign writes only its own slot and the kind tag, so an old string
 * or pointer survives a change of kind. Assign and operator= fire the lazily created change signal
 * after the new value is in place, so handlers read the new value. VariantList can also be filled
 * from a byte buffer, and Interpolate blends two Variants along an easing curve.
 */
#include "vantor/core/Variant.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "vantor/core/ByteReader.h"
#include "vantor/core/ColorMath.h"
#include "vantor/core/Logging.h"

namespace
{

// The attribute lets the compiler check each call's arguments against its format string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string FormatText(const char* format, ...)
{
    // Results longer than 255 characters are cut by vsnprintf; every format used in this file is
    // far shorter.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

}  // namespace

Variant::Variant() = default;
Variant::Variant(float value)
{
    m_kind = Kind::Float;
    m_storage.f[0] = value;
}
// A double is narrowed, so a Variant only ever stores a float.
Variant::Variant(double value) : Variant(static_cast<float>(value)) {}
Variant::Variant(uint32_t value)
{
    m_kind = Kind::Uint32;
    m_storage.u = value;
}
Variant::Variant(int32_t value)
{
    m_kind = Kind::Int32;
    m_storage.i = value;
}
Variant::Variant(const std::string& value) : m_kind(Kind::String), m_text(value) {}
Variant::Variant(std::string&& value) : m_kind(Kind::String), m_text(std::move(value)) {}
// A null pointer becomes an empty string.
Variant::Variant(const char* value) : m_kind(Kind::String), m_text(value != nullptr ? value : "") {}
Variant::Variant(float x, float y)
{
    m_kind = Kind::Vector2;
    m_storage.v2 = ::Vector2(x, y);
}
Variant::Variant(const ::Vector2& value)
{
    m_kind = Kind::Vector2;
    m_storage.v2 = value;
}
Variant::Variant(const ::Vector3& value)
{
    m_kind = Kind::Vector3;
    m_storage.v3 = value;
}
Variant::Variant(const ::Rect& value)
{
    m_kind = Kind::Rect;
    m_storage.r = value;
}
Variant::Variant(::Entity* value) : m_kind(Kind::Entity), m_object(value) {}
Variant::Variant(EntityComponent* value) : m_kind(Kind::Component), m_object(value) {}

// Kind, storage, text and pointer are copied but not the change signal, so a copy starts with no
// handlers and nothing fires.
Variant::Variant(const Variant& other) { CopyValueFrom(other); }

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other)
        CopyValueFrom(other);
    // Fires even on self-assignment, so x = x still notifies handlers.
    Fire();
    return *this;
}

Variant::~Variant() = default;

void Variant::CopyValueFrom(const Variant& other)
{
    m_kind = other.m_kind;
    m_object = other.m_object;
    m_storage = other.m_storage;
    m_text = other.m_text;
}

void Variant::Fire()
{
    if (m_signal)
        (*m_signal)(this);
}

void Variant::Assign(float value)
{
    m_kind = Kind::Float;
    // The union is zeroed first, so no bytes of a larger earlier value such as a Vector3 remain
    // beside the new float.
    m_storage = Storage();
    m_storage.f[0] = value;
    Fire();
}

void Variant::Assign(double value) { Assign(static_cast<float>(value)); }

void Variant::Assign(uint32_t value)
{
    m_kind = Kind::Uint32;
    m_storage = Storage();
    m_storage.u = value;
    Fire();
}

void Variant::Assign(int32_t value)
{
    m_kind = Kind::Int32;
    m_storage = Storage();
    m_storage.i = value;
    Fire();
}

void Variant::Assign(const std::string& value)
{
    m_kind = Kind::String;
    m_text = value;
    Fire();
}

void Variant::Assign(std::string&& value)
{
    m_kind = Kind::String;
    m_text = std::move(value);
    Fire();
}

void Variant::Assign(const char* value) { Assign(std::string(value != nullptr ? value : "")); }

void Variant::Assign(const ::Vector2& value)
{
    m_kind = Kind::Vector2;
    m_storage = Storage();
    m_storage.v2 = value;
    Fire();
}

void Variant::Assign(float x, float y) { Assign(::Vector2(x, y)); }

void Variant::Assign(const ::Vector3& value)
{
    m_kind = Kind::Vector3;
    m_storage = Storage();
    m_storage.v3 = value;
    Fire();
}

void Variant::Assign(const ::Rect& value)
{
    m_kind = Kind::Rect;
    m_storage.r = value;
    Fire();
}

void Variant::Assign(::Entity* value)
{
    m_kind = Kind::Entity;
    m_object = value;
    Fire();
}

void Variant::Assign(EntityComponent* value)
{
    m_kind = Kind::Component;
    m_object = value;
    Fire();
}

void Variant::Assign(const Variant& source)
{
    // Copy first: a handler of the first firing may change the source (or it may be this Variant).
    const Variant value(source);
    switch (value.m_kind)
    {
    case Kind::Float:
        Assign(value.GetFloat());
        break;
    case Kind::String:
        Assign(value.GetString());
        break;
    case Kind::Vector2:
        Assign(value.GetVector2());
        break;
    case Kind::Vector3:
        Assign(value.GetVector3());
        break;
    case Kind::Uint32:
        Assign(value.GetUint32());
        break;
    case Kind::Entity:
        Assign(static_cast<::Entity*>(value.m_object));
        break;
    case Kind::Component:
        Assign(static_cast<EntityComponent*>(value.m_object));
        break;
    case Kind::Rect:
        Assign(value.GetRect());
        break;
    case Kind::Int32:
        Assign(value.GetInt32());
        break;
    default:
        break;
    }
    Fire();
}

// The Ref accessors below only give a kind to a Variant that has none, zeroing its storage; a
// Variant that already has a kind keeps it, and the reference still points into the union.
void Variant::SetKindIfNone(Kind kind)
{
    if (m_kind != Kind::None)
        return;
    m_kind = kind;
    m_storage = Storage();
    // Handlers are told of the change of kind before the caller writes through the reference, so
    // they see the zero value.
    Fire();
}

float& Variant::FloatRef()
{
    SetKindIfNone(Kind::Float);
    return m_storage.f[0];
}
uint32_t& Variant::Uint32Ref()
{
    SetKindIfNone(Kind::Uint32);
    return m_storage.u;
}
int32_t& Variant::Int32Ref()
{
    SetKindIfNone(Kind::Int32);
    return m_storage.i;
}
::Vector2& Variant::Vector2Ref()
{
    SetKindIfNone(Kind::Vector2);
    return m_storage.v2;
}
::Vector3& Variant::Vector3Ref()
{
    SetKindIfNone(Kind::Vector3);
    return m_storage.v3;
}
::Rect& Variant::RectRef()
{
    SetKindIfNone(Kind::Rect);
    return m_storage.r;
}

// The signal is created on first request, so a Variant that no one listens to carries none.
VariantChangeSignal& Variant::ChangeSignal()
{
    if (!m_signal)
        m_signal = std::make_unique<VariantChangeSignal>();
    return *m_signal;
}

void Variant::ResetKeepText()
{
    m_kind = Kind::None;
    // Destroying the signal disconnects every handler, so receivers connected to it are no longer
    // called; m_text and the union are left as they were.
    m_signal.reset();
}

// Gives the fixed payload bytes of a kind; 0 marks a string, None or unknown kind, which
// ReadFromBuffer treats separately.
uint32_t Variant::PayloadSize(Kind kind)
{
    switch (kind)
    {
    case Kind::Float:
    case Kind::Uint32:
    case Kind::Int32:
        return 4;
    case Kind::Vector2:
        return 8;
    case Kind::Vector3:
        return 12;
    case Kind::Rect:
        return 16;
    default:
        return 0;
    }
}

std::string Variant::ToText() const
{
    switch (m_kind)
    {
    case Kind::Float:
        return FormatText("%g", static_cast<double>(GetFloat()));
    case Kind::String:
        return m_text;
    case Kind::Vector2:
        return FormatText("%.2f, %.2f", m_storage.v2.x, m_storage.v2.y);
    case Kind::Vector3:
        return FormatText("%.3f, %.3f, %.3f", m_storage.v3.x, m_storage.v3.y, m_storage.v3.z);
    case Kind::Uint32:
        return FormatText("%u", GetUint32());
    case Kind::Int32:
        return FormatText("%d", GetInt32());
    case Kind::Entity:
        return "An entity";
    case Kind::Component:
        return "A component";
    case Kind::Rect:
        return FormatText("%.3f, %.3f, %.3f, %.3f", m_storage.r.left, m_storage.r.top, m_storage.r.right,
                          m_storage.r.bottom);
    default:
        return "Unknown";
    }
}

float Variant::EaseFactor(float t, uint32_t interpolation)
{
    // Each curve maps 0 to 0 and 1 to 1; at t 0.5, SmoothStep gives 0.5, EaseOut 0.75 and EaseIn
    // 0.25.
    switch (static_cast<Interpolation>(interpolation))
    {
    case Interpolation::Linear:
    case Interpolation::LinearColor:
        return t;
    case Interpolation::SmoothStep:
    case Interpolation::SmoothStepColor:
        return t * t * (3.0f - 2.0f * t);
    case Interpolation::EaseOut:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Interpolation::EaseIn:
        return t * t;
    case Interpolation::EaseOutQuartic:
    {
        const float u = 1.0f - t;
        return 1.0f - u * u * u * u;
    }
    case Interpolation::EaseInQuartic:
        return t * t * t * t;
    case Interpolation::BounceOut:
    {
        const float k = 7.5625f;
        // The curve is made of four parabolas k*u*u + c, each rising to the next piece's start; at
        // t 1 the last piece gives exactly 1.
        if (t < 0.36363637f)
            return k * t * t;
        if (t < 0.72727275f)
        {
            const float u = t - 0.54545456f;
            return k * u * u + 0.75f;
        }
        if (t < 0.90909094f)
        {
            const float u = t - 0.8181818f;
            return k * u * u + 0.9375f;
        }
        const float u = t - 0.95454544f;
        return k * u * u + 0.984375f;
    }
    default:
        ReportError("Unknown interpolation type");
        return t;
    }
}

void Variant::Interpolate(const Variant& from, Variant& to, float t, uint32_t interpolation)
{
    // The result goes into this Variant, and the kind of from picks the case; to is non-const
    // because its Ref accessor gives a None target from's kind with a zero value and fires its
    // signal.
    const float f = EaseFactor(t, interpolation);
    switch (from.GetKind())
    {
    case Kind::Float:
    {
        const float a = from.GetFloat();
        const float b = to.FloatRef();
        // Linear from 10 to 20 at t 0.25 gives 10 + 0.25 * 10 = 12.5.
        Assign(a + f * (b - a));
        break;
    }
    case Kind::Vector2:
    {
        const ::Vector2 a = from.GetVector2();
        const ::Vector2 b = to.Vector2Ref();
        Assign(::Vector2(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)));
        break;
    }
    case Kind::Uint32:
    {
        const uint32_t a = from.GetUint32();
        const uint32_t b = to.Uint32Ref();
        // In the two color modes the packed value is passed whole to InterpolateColor, with the
        // eased factor.
        if (interpolation == static_cast<uint32_t>(Interpolation::SmoothStepColor) ||
            interpolation == static_cast<uint32_t>(Interpolation::LinearColor))
        {
            Assign(InterpolateColor(a, b, f));
            break;
        }
        // Computed in double so that b - a may be negative without unsigned wrap-around: a 200, b
        // 100, f 0.5 gives 150.
        double value = static_cast<double>(a) + static_cast<double>(f) * (static_cast<double>(b) - a);
        // Out-of-range values (t outside 0..1) would be undefined to convert; hold them at the ends.
        if (!(value > 0.0))
            value = 0.0;
        if (value > 4294967295.0)
            value = 4294967295.0;
        Assign(static_cast<uint32_t>(value));
        break;
    }
    case Kind::Int32:
    {
        const int32_t a = from.GetInt32();
        const int32_t b = to.Int32Ref();
        double value = static_cast<double>(a) + static_cast<double>(f) * (static_cast<double>(b) - a);
        // Written as !(value > min) so that a NaN is also held at the low end.
        if (!(value > -2147483648.0))
            value = -2147483648.0;
        if (value > 2147483647.0)
            value = 2147483647.0;
        Assign(static_cast<int32_t>(value));
        break;
    }
    default:
        ReportError("Interpolate: Don't handle this combination yet");
        break;
    }
}

VariantList::VariantList() = default;

// Entries not given here stay default-constructed with no kind.
VariantList::VariantList(const Variant& v0) { m_variant[0] = v0; }

VariantList::VariantList(const Variant& v0, const Variant& v1)
{
    m_variant[0] = v0;
    m_variant[1] = v1;
}

VariantList::VariantList(const Variant& v0, const Variant& v1, const Variant& v2)
{
    m_variant[0] = v0;
    m_variant[1] = v1;
    m_variant[2] = v2;
}

VariantList::VariantList(const Variant& v0, const Variant& v1, const Variant& v2, const Variant& v3)
{
    m_variant[0] = v0;
    m_variant[1] = v1;
    m_variant[2] = v2;
    m_variant[3] = v3;
}

VariantList::VariantList(const Variant& v0, const Variant& v1, const Variant& v2, const Variant& v3, const Variant& v4)
{
    m_variant[0] = v0;
    m_variant[1] = v1;
    m_variant[2] = v2;
    m_variant[3] = v3;
    m_variant[4] = v4;
}

VariantList::VariantList(const Variant& v0, const Variant& v1, const Variant& v2, const Variant& v3, const Variant& v4,
                         const Variant& v5)
{
    m_variant[0] = v0;
    m_variant[1] = v1;
    m_variant[2] = v2;
    m_variant[3] = v3;
    m_variant[4] = v4;
    m_variant[5] = v5;
}

VariantList& VariantList::operator=(const VariantList& other)
{
    // Each entry is assigned through Variant::operator=, so each target entry keeps its own change
    // signal and fires it.
    for (int i = 0; i < kEntryCount; ++i)
        m_variant[i] = other.m_variant[i];
    return *this;
}

Variant& VariantList::Get(int index)
{
    if (index >= 0 && index < kEntryCount)
        return m_variant[index];
    // A bad index logs and returns one shared static Variant, reset to no kind on every such call,
    // so the caller always gets a reference and writes to it never reach the list.
    DebugLog("VariantList: entry %d does not exist", index);
    static Variant scratch;
    scratch.ResetKeepText();
    return scratch;
}

const Variant& VariantList::Get(int index) const { return const_cast<VariantList*>(this)->Get(index); }

void VariantList::Reset()
{
    // Kinds and handlers are cleared, but each entry's text and storage stay as they were.
    for (Variant& v : m_variant)
        v.ResetKeepText();
}

void VariantList::CopyTailTo(VariantList& target, int32_t first) const
{
    if (first < 0)
        first = 0;
    // With first 2, entries 2 onward go to 0 onward; the target's last two entries are left
    // untouched.
    for (int32_t i = first; i < kEntryCount; ++i)
        target.m_variant[i - first] = m_variant[i];
}

std::string VariantList::DescribeForLog() const
{
    std::string result;
    // The listing stops at the first entry with no kind, so entries after a gap are not shown.
    for (int i = 0; i < kEntryCount && !m_variant[i].IsNone(); ++i)
    {
        if (!result.empty())
            result += ", ";
        result += "Parm " + std::to_string(i) + ": " + m_variant[i].ToText();
    }
    return result.empty() ? "(None)" : result;
}

bool VariantList::ReadFromBuffer(const uint8_t* data, uint32_t size)
{
    if (data == nullptr || size == 0)
    {
        DebugLog("VariantList::ReadFromBuffer: empty buffer");
        return false;
    }
    // Layout: one byte giving the entry count, then for each entry one byte for its index, one for
    // its kind, and the payload; entries assigned before a failure stay assigned.
    ByteReader in(data, size);
    const uint32_t count = in.ReadU8();
    for (uint32_t n = 0; n < count; ++n)
    {
        // Two bytes are needed for the index and kind bytes.
        if (in.Remaining() < 2)
        {
            DebugLog("VariantList::ReadFromBuffer: entry %u runs past the end", n);
            return false;
        }
        const uint32_t index = in.ReadU8();
        const uint32_t kind = in.ReadU8();
        if (index >= static_cast<uint32_t>(kEntryCount))
        {
            DebugLog("VariantList::ReadFromBuffer: bad entry index %u", index);
            return false;
        }
        // A string's fixed part is its 4-byte length; the text itself is checked after that length
        // is read.
        const uint32_t payload = kind == static_cast<uint32_t>(Variant::Kind::String) ? 4 : Variant::PayloadSize(kind);
        // An unknown kind skips the size check and ends in the default case, which rejects the
        // buffer.
        const bool knownKind = payload != 0 || kind == static_cast<uint32_t>(Variant::Kind::String);
        if (knownKind && in.Remaining() < payload)
        {
            DebugLog("VariantList::ReadFromBuffer: entry %u runs past the end", n);
            return false;
        }
        Variant& entry = m_variant[index];
        switch (static_cast<Variant::Kind>(kind))
        {
        case Variant::Kind::Float:
            entry.Assign(in.ReadF32());
            break;
        case Variant::Kind::String:
        {
            const uint32_t length = in.ReadU32();
            // The length is checked against kMaxTextLength before it is compared with the
            // remaining bytes.
            if (length > kMaxTextLength)
            {
                DebugLog("Bad str len!");
                return false;
            }
            if (in.Remaining() < length)
            {
                DebugLog("VariantList::ReadFromBuffer: entry %u runs past the end", n);
                return false;
            }
            const uint8_t* text = in.Take(length);
            entry.Assign(std::string(reinterpret_cast<const char*>(text), length));
            break;
        }
        case Variant::Kind::Vector2:
        {
            const float x = in.ReadF32();
            const float y = in.ReadF32();
            entry.Assign(::Vector2(x, y));
            break;
        }
        case Variant::Kind::Vector3:
        {
            const float x = in.ReadF32();
            const float y = in.ReadF32();
            const float z = in.ReadF32();
            entry.Assign(::Vector3(x, y, z));
            break;
        }
        case Variant::Kind::Uint32:
            entry.Assign(in.ReadU32());
            break;
        case Variant::Kind::Rect:
        {
            const float l = in.ReadF32();
            const float t = in.ReadF32();
            const float r = in.ReadF32();
            const float b = in.ReadF32();
            entry.Assign(::Rect(l, t, r, b));
            break;
        }
        case Variant::Kind::Int32:
            // The four bytes are read unsigned and cast to int32.
            entry.Assign(static_cast<int32_t>(in.ReadU32()));
            break;
        default:
            DebugLog("unknown var type");
            return false;
        }
    }
    return true;
}
