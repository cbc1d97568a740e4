/*
 * Exercises the signal and receiver types used for callbacks. Handlers connected with a group
 * number run before ungrouped ones, lower groups first, and within each set in connection order. A
 * SignalReceiver ties its connections to its own lifetime, so a destroyed receiver is never
 * called, and a copied receiver starts with no connections. Other tests destroy a receiver, a
 * signal's owner or a Variant in the middle of an emission and check that the remaining handlers
 * are skipped. They also check that a handler connected during an emission waits for the next one,
 * and that a returned connection can disconnect its slot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vantor/core/Signals.h"
#include "vantor/core/Variant.h"

namespace
{

TEST(Signals, GroupedHandlersRunFirstThenConnectionOrder)
{
    FunctionSignal signal;
    std::vector<std::string> calls;
    signal.Connect([&](VariantList*) { calls.push_back("a"); });
    signal.Connect(1, [&](VariantList*) { calls.push_back("g1-first"); });
    signal.Connect([&](VariantList*) { calls.push_back("b"); });
    signal.Connect(1, [&](VariantList*) { calls.push_back("g1-second"); });
    signal.Connect(0, [&](VariantList*) { calls.push_back("g0"); });
    signal(nullptr);
    // Group 0 runs before group 1, the two group-1 handlers keep their connection order, and the
    // ungrouped handlers come last even though a was connected first.
    EXPECT_EQ(calls, (std::vector<std::string>{"g0", "g1-first", "g1-second", "a", "b"}));
}

TEST(Signals, ReceiverConnectsGroupedAndUngrouped)
{
    FunctionSignal signal;
    std::vector<int> calls;
    SignalReceiver receiver;
    receiver.Connect(signal, [&](VariantList*) { calls.push_back(2); });
    receiver.Connect(signal, 1, [&](VariantList*) { calls.push_back(1); });
    signal(nullptr);
    // The grouped handler was connected second but still runs first.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

// A receiver whose handlers touch its own memory: calling one after destruction is a use-after-free.
class Listener : public SignalReceiver
{
public:
    enum Style
    {
        Lambda,
        Member,
        Bind
    };
    // Each style connects OnCall a different way, so the disconnect test covers a lambda capturing
    // this, a member-function pointer and a boost::bind expression.
    Listener(FunctionSignal& signal, Style style, int* total) : m_total(total)
    {
        switch (style)
        {
        case Lambda:
            Connect(signal, [this](VariantList*) { OnCall(nullptr); });
            break;
        case Member:
            Connect(signal, this, &Listener::OnCall);
            break;
        case Bind:
            Connect(signal, boost::bind(&Listener::OnCall, this, boost::placeholders::_1));
            break;
        }
    }
    // Adds the running call count, so one call gives a total of 1 and a second call gives 1 + 2 =
    // 3. A total of exactly 1 therefore means a single call.
    void OnCall(VariantList*) { *m_total += ++m_calls; }

private:
    int* m_total;
    int m_calls = 0;
};

TEST(Signals, DestroyedReceiverIsDisconnectedForEveryHandlerForm)
{
    for (Listener::Style style : {Listener::Lambda, Listener::Member, Listener::Bind})
    {
        SCOPED_TRACE(style);
        FunctionSignal signal;
        int total = 0;
        auto listener = std::make_unique<Listener>(signal, style, &total);
        signal(nullptr);
        EXPECT_EQ(total, 1);
        // Destroying the listener must drop its slot for every handler form, or the next emission
        // would write through freed memory.
        listener.reset();
        EXPECT_EQ(signal.SlotCount(), 0u);
        signal(nullptr);
        EXPECT_EQ(total, 1);
    }
}

TEST(Signals, ReceiverDestroyedByEarlierHandlerIsNotCalled)
{
    FunctionSignal signal;
    int total = 0;
    std::unique_ptr<Listener> victim;
    // This handler is connected first, so it runs before the listener's handler and destroys the
    // listener mid-emission.
    signal.Connect([&](VariantList*) { victim.reset(); });
    victim = std::make_unique<Listener>(signal, Listener::Lambda, &total);
    signal(nullptr);
    EXPECT_EQ(total, 0);
}

TEST(Signals, CopiedReceiverStartsWithoutConnections)
{
    FunctionSignal signal;
    int total = 0;
    auto original = std::make_unique<Listener>(signal, Listener::Member, &total);
    // The copy gets no connection of its own. The slot count stays at the original's one, and once
    // the original is gone nothing reaches the copy.
    Listener copy(*original);
    EXPECT_EQ(signal.SlotCount(), 1u);
    original.reset();
    signal(nullptr);
    EXPECT_EQ(total, 0);
}

// An entity-like owner: its "OnDelete" handler deletes the owner, and with it the signal being emitted.
struct SignalOwner
{
    FunctionSignal onDelete;
};

TEST(Signals, HandlerMayDestroyTheSignalsOwnerDuringEmission)
{
    // Deleting first with several handlers left makes the emission clean up after more skipped handlers
    // than called ones, which touches the signal's state after the owner is gone.
    for (int before : {0, 1})
    {
        SCOPED_TRACE(before);
        auto* owner = new SignalOwner;
        std::vector<std::string> calls;
        if (before)
            owner->onDelete.Connect(1, [&](VariantList*) { calls.push_back("before"); });
        // Captures owner by value because the handler deletes it, and the signal being emitted
        // goes with it.
        owner->onDelete.Connect([&, owner](VariantList*) {
            calls.push_back("delete");
            delete owner;
        });
        for (int i = 0; i < 3; ++i)
            owner->onDelete.Connect([&](VariantList*) { calls.push_back("after"); });
        VariantList args(Variant(1u));
        owner->onDelete(&args);
        // The handlers after the deleting one belong to a destroyed signal and are skipped.
        std::vector<std::string> expected{"delete"};
        if (before)
            expected.insert(expected.begin(), "before");
        EXPECT_EQ(calls, expected);
    }
}

TEST(Signals, VariantDestroyedByItsOwnChangeHandler)
{
    auto* value = new Variant;
    int calls = 0;
    // Assign emits the change signal, and this first handler deletes the Variant that owns the
    // signal. The three handlers after it must not run, which leaves calls at 1.
    value->ChangeSignal().Connect([&](Variant* v) {
        ++calls;
        delete v;
    });
    for (int i = 0; i < 3; ++i)
        value->ChangeSignal().Connect([&](Variant*) { ++calls; });
    value->Assign(3.0f);
    EXPECT_EQ(calls, 1);
}

TEST(Signals, HandlerConnectedDuringEmissionWaitsForTheNextOne)
{
    VoidSignal signal;
    int late = 0;
    SignalReceiver receiver;
    bool added = false;
    signal.Connect([&]() {
        // The flag limits this to one new connection. The new handler misses the emission it was
        // added in and runs once on the next, so late ends at 1.
        if (!added)
        {
            added = true;
            receiver.Connect(signal, [&]() { ++late; });
        }
    });
    signal();
    signal();
    EXPECT_EQ(late, 1);
}

TEST(Signals, DisconnectingAReturnedConnection)
{
    VariantChangeSignal signal;
    int calls = 0;
    SignalConnection c = signal.Connect([&](Variant*) { ++calls; });
    signal(nullptr);
    // Disconnecting through the returned handle removes the slot and leaves the signal empty.
    c.disconnect();
    signal(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(signal.Empty());
}

}  // namespace
