/*
 * Checks Variant's change signal, kind conversion, text output and payload sizes. It also checks
 * VariantList's constructors, copying, reset, log text and out-of-range access. FireCounter counts
 * firings through a SignalReceiver. Each case works on a freshly built value, so counts never
 * carry over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vantor/core/Logging.h"
#include "vantor/core/Variant.h"
#include "tests/support/LogCapture.h"

namespace
{

// Counts change-signal firings of one Variant.
struct FireCounter
{
    explicit FireCounter(Variant& v)
    {
        // The lambda captures this, so firings increment this object's count.
        receiver.Connect(v.ChangeSignal(), [this](Variant*) { ++count; });
    }
    int count = 0;
    SignalReceiver receiver;
};

TEST(Variant, ChangeSignalCounts)
{
    struct Case
    {
        const char* name;
        std::function<void(Variant&)> action;
        int fires;
    };
    const Variant source(7.5f);
    const Variant none;
    // Starting from None, typed assignments fire once and assigning from another Variant fires
    // twice. Assigning from None and copy assignment fire once. The first accessor fires once as
    // it converts None to Float, while a second call and plain readers fire nothing.
    const std::vector<Case> cases = {
        {"typed float", [](Variant& v) { v.Assign(1.0f); }, 1},
        {"typed uint32", [](Variant& v) { v.Assign(2u); }, 1},
        {"typed text", [](Variant& v) { v.Assign(std::string("x")); }, 1},
        {"typed vector2", [](Variant& v) { v.Assign(1.0f, 2.0f); }, 1},
        {"typed rect", [](Variant& v) { v.Assign(Rect(1, 2, 3, 4)); }, 1},
        {"assign from variant", [&](Variant& v) { v.Assign(source); }, 2},
        {"assign from none", [&](Variant& v) { v.Assign(none); }, 1},
        {"copy assignment", [&](Variant& v) { v = source; }, 1},
        {"accessor on none", [](Variant& v) { v.FloatRef(); }, 1},
        {"second accessor",
         [](Variant& v) {
             v.FloatRef();
             v.FloatRef();
         },
         1},
        {"readers never fire",
         [](Variant& v) {
             (void)v.GetFloat();
             (void)v.ToText();
         },
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Variant v;
        FireCounter counter(v);
        c.action(v);
        EXPECT_EQ(counter.count, c.fires);
    }
}

TEST(Variant, AccessorOnNoneConvertsToZeroOfItsKind)
{
    Variant v;
    EXPECT_EQ(v.Vector2Ref(), Vector2(0, 0));
    EXPECT_EQ(v.GetKind(), Variant::Kind::Vector2);
    Variant r;
    EXPECT_EQ(r.RectRef(), Rect(0, 0, 0, 0));
    EXPECT_EQ(r.GetKind(), Variant::Kind::Rect);
}

TEST(Variant, AccessorOfAnotherKindNeitherConvertsNorFires)
{
    Variant v(5u);
    FireCounter counter(v);
    // FloatRef on a Uint32 does not convert it, so the kind, the value 5 and the count all stay as
    // they were.
    v.FloatRef();
    EXPECT_EQ(v.GetKind(), Variant::Kind::Uint32);
    EXPECT_EQ(v.GetUint32(), 5u);
    EXPECT_EQ(counter.count, 0);
}

TEST(Variant, CopiesNeverCarryTheSignal)
{
    Variant original(1.0f);
    FireCounter counter(original);
    // The copy starts without a signal, and VariantList's constructor copies the same way.
    Variant copy(original);
    EXPECT_FALSE(copy.HasChangeSignal());
    copy.Assign(2.0f);
    EXPECT_EQ(counter.count, 0);
    VariantList list(original);
    EXPECT_FALSE(list.m_variant[0].HasChangeSignal());
    EXPECT_FLOAT_EQ(list.m_variant[0].GetFloat(), 1.0f);
}

TEST(Variant, AssignmentKeepsOwnSignalAndText)
{
    Variant target(std::string("keep"));
    FireCounter counter(target);
    target.Assign(3.0f);
    EXPECT_EQ(target.GetString(), "keep");  // typed assignments of other kinds leave the text
    target = Variant(9u);
    target.Assign(4u);
    // The three firings come from Assign(3.0f), the copy from Variant(9u) and Assign(4u).
    // Assignment keeps the target's own signal.
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(target.GetUint32(), 4u);
}

TEST(Variant, FollowsASourceThroughOnSourceChanged)
{
    Variant source(1.0f);
    Variant follower;
    SignalReceiver receiver;
    // On each firing, OnSourceChanged copies the source's kind and value into the follower.
    receiver.Connect(source.ChangeSignal(), &follower, &Variant::OnSourceChanged);
    source.Assign(std::string("hello"));
    EXPECT_EQ(follower.GetKind(), Variant::Kind::String);
    EXPECT_EQ(follower.GetString(), "hello");
}

TEST(Variant, PayloadSizes)
{
    EXPECT_EQ(Variant::PayloadSize(Variant::Kind::Float), 4u);
    EXPECT_EQ(Variant::PayloadSize(Variant::Kind::Uint32), 4u);
    EXPECT_EQ(Variant::PayloadSize(Variant::Kind::Int32), 4u);
    EXPECT_EQ(Variant::PayloadSize(Variant::Kind::Vector2), 8u);
    EXPECT_EQ(Variant::PayloadSize(Variant::Kind::Vector3), 12u);
    EXPECT_EQ(Variant::PayloadSize(Variant::Kind::Rect), 16u);
    EXPECT_EQ(Variant::PayloadSize(Variant::Kind::String), 0u);
    EXPECT_EQ(Variant::PayloadSize(Variant::Kind::Entity), 0u);
    // Sizes are bytes of fixed payload. String and Entity have none, and 42, which is not a kind,
    // gives 0.
    EXPECT_EQ(Variant::PayloadSize(42u), 0u);
}

TEST(Variant, ToTextByKind)
{
    struct Case
    {
        Variant value;
        const char* text;
    };
    // Floats print with up to six significant digits, so 1234567 becomes 1.23457e+06. Vector2 uses
    // two decimals, and 2.345f, stored just above 2.345, gives 2.35. Vector3 and Rect use three
    // decimals. Entity and component pointers print fixed words even when null.
    const std::vector<Case> cases = {
        {Variant(), "Unknown"},
        {Variant(1.0f), "1"},
        {Variant(2.5f), "2.5"},
        {Variant(1234567.0f), "1.23457e+06"},
        {Variant(0.1f), "0.1"},
        {Variant("text"), "text"},
        {Variant(1.0f, 2.345f), "1.00, 2.35"},
        {Variant(Vector3(1, 2, 3.5f)), "1.000, 2.000, 3.500"},
        {Variant(4294967295u), "4294967295"},
        {Variant(int32_t(-7)), "-7"},
        {Variant(static_cast<Entity*>(nullptr)), "An entity"},
        {Variant(static_cast<EntityComponent*>(nullptr)), "A component"},
        {Variant(Rect(1, 2, 3, 4.25f)), "1.000, 2.000, 3.000, 4.250"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.ToText(), c.text);
}

TEST(VariantList, DescribeForLog)
{
    EXPECT_EQ(VariantList().DescribeForLog(), "(None)");
    // A None entry 0 gives "(None)" although entry 1 holds 3. Otherwise entries print as "Parm i:
    // text", joined by commas.
    EXPECT_EQ(VariantList(Variant(), Variant(3u)).DescribeForLog(), "(None)");
    EXPECT_EQ(VariantList(Variant(1.0f), Variant(7u)).DescribeForLog(), "Parm 0: 1, Parm 1: 7");
}

TEST(VariantList, CopyTailToShiftsAndLeavesTheRest)
{
    VariantList source(Variant("name"), Variant(1u), Variant(2u), Variant(3u), Variant(4u), Variant(5u));
    VariantList target;
    target.m_variant[5].Assign(99u);
    FireCounter counter0(target.m_variant[0]);
    // Start 1 copies source entries 1 to 5 into target entries 0 to 4. Target entry 5 keeps 99,
    // and start 6 copies nothing.
    source.CopyTailTo(target, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(target.m_variant[i].GetUint32(), uint32_t(i + 1));
    EXPECT_EQ(target.m_variant[5].GetUint32(), 99u);
    EXPECT_EQ(counter0.count, 1);

    VariantList untouched;
    source.CopyTailTo(untouched, 6);
    EXPECT_EQ(untouched.DescribeForLog(), "(None)");
}

TEST(VariantList, CopyAssignmentFiresEachDestinationOnce)
{
    VariantList target;
    FireCounter c0(target.m_variant[0]);
    FireCounter c5(target.m_variant[5]);
    // Entry 5 fires although its source entry is None, so every destination is assigned once.
    target = VariantList(Variant(1.0f));
    EXPECT_EQ(c0.count, 1);
    EXPECT_EQ(c5.count, 1);
    EXPECT_FLOAT_EQ(target.m_variant[0].GetFloat(), 1.0f);
}

TEST(VariantList, ResetDropsKindsAndSignalsButKeepsTexts)
{
    VariantList list(Variant("abc"), Variant(2u));
    int fires = 0;
    list.m_variant[0].ChangeSignal().Connect([&](Variant*) { ++fires; });
    // Kinds become None and signals are dropped, but the stored text stays, so the later Assign
    // reaches no handler.
    list.Reset();
    EXPECT_TRUE(list.m_variant[0].IsNone());
    EXPECT_TRUE(list.m_variant[1].IsNone());
    EXPECT_FALSE(list.m_variant[0].HasChangeSignal());
    EXPECT_EQ(list.m_variant[0].GetString(), "abc");
    list.m_variant[0].Assign(1.0f);
    EXPECT_EQ(fires, 0);
}

TEST(VariantList, ConstructorsFillLeadingEntries)
{
    VariantList five(Variant(1u), Variant(2u), Variant(3u), Variant(4u), Variant(5u));
    EXPECT_EQ(five.m_variant[4].GetUint32(), 5u);
    EXPECT_TRUE(five.m_variant[5].IsNone());
    VariantList six(Variant(1u), Variant(2u), Variant(3u), Variant(4u), Variant(5u), Variant(6u));
    EXPECT_EQ(six.m_variant[5].GetUint32(), 6u);
}

TEST(VariantList, OutOfRangeEntryIsLoggedScratch)
{
    LogCapture log;
    VariantList list;
    // Indices 6 and −1 both give a logged scratch Variant rather than an entry. Assigning through
    // it leaves all six entries None, and the scratch returned for −1 is None.
    list.Get(6).Assign(1u);
    EXPECT_TRUE(list.Get(-1).IsNone());
    EXPECT_TRUE(log.Contains("VariantList: entry 6 does not exist"));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(list.m_variant[i].IsNone());
}

}  // namespace
