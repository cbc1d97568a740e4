#pragma once

// Signals for a single-threaded program, on Boost.Signals2 with a no-op mutex.
//
// Usage:
//   FunctionSignal sig;
//   sig.Connect(handler);            // ungrouped, returns a boost::signals2::connection
//   sig.Connect(1, handler);         // group 1: runs before every ungrouped handler
//   sig(&list);                      // emit
//
//   class Foo : public SignalReceiver {      // connections made through the receiver are
//     void Hook(FunctionSignal& s) {         // disconnected when it is destroyed
//       Connect(s, [this](VariantList* l) { OnThing(l); });
//       Connect(s, 1, boost::bind(&Foo::OnThing, this, boost::placeholders::_1));
//       Connect(s, this, &Foo::OnThing);
//     }
//     void OnThing(VariantList* l);
//   };
//
// Order: grouped handlers by ascending group, then ungrouped ones; within each, connection order.
// A handler may destroy the signal it is called from (for example by deleting the entity that owns it):
// the emission keeps the signal's state alive, and the remaining handlers are skipped.
// A class that defines its own method named Connect hides these; call SignalReceiver::Connect there.

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/optional_last_value.hpp>
#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Variant;
class VariantList;
class Entity;

using SignalConnection = boost::signals2::connection;

template <typename... Args> class Signal
{
public:
    using Impl = boost::signals2::signal<
        void(Args...), boost::signals2::optional_last_value<void>, int, std::less<int>, boost::function<void(Args...)>,
        boost::function<void(const boost::signals2::connection&, Args...)>, boost::signals2::dummy_mutex>;
    using SlotType = typename Impl::slot_type;

    Signal() : m_impl(std::make_shared<Impl>()) {}
    ~Signal() { m_impl->disconnect_all_slots(); }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Ungrouped: runs after all grouped handlers.
    SignalConnection Connect(const SlotType& slot) { return m_impl->connect(slot); }
    // Grouped: lower groups run first; group 1 runs before ungrouped handlers.
    SignalConnection Connect(int group, const SlotType& slot) { return m_impl->connect(group, slot); }

    // Emits through a local copy of the state, so a handler may destroy this signal.
    void operator()(Args... args) const
    {
        std::shared_ptr<Impl> keep = m_impl;
        (*keep)(args...);
    }

    void DisconnectAll() { m_impl->disconnect_all_slots(); }
    size_t SlotCount() const { return m_impl->num_slots(); }
    bool Empty() const { return m_impl->empty(); }

private:
    std::shared_ptr<Impl> m_impl;
};

using FunctionSignal = Signal<VariantList*>;
using VariantChangeSignal = Signal<Variant*>;
using EntityDestroyedSignal = Signal<Entity*>;
using VoidSignal = Signal<>;

// Owns the connections made through it and disconnects them when destroyed.
// Copies start with no connections.
class SignalReceiver
{
public:
    SignalReceiver() = default;
    SignalReceiver(const SignalReceiver&) {}
    SignalReceiver& operator=(const SignalReceiver&) { return *this; }
    virtual ~SignalReceiver() { DisconnectAllSignals(); }

    template <typename... Args, typename F> SignalConnection Connect(Signal<Args...>& signal, F&& handler)
    {
        return Keep(signal.Connect(typename Signal<Args...>::SlotType(std::forward<F>(handler))));
    }
    template <typename... Args, typename F> SignalConnection Connect(Signal<Args...>& signal, int group, F&& handler)
    {
        return Keep(signal.Connect(group, typename Signal<Args...>::SlotType(std::forward<F>(handler))));
    }
    // Member function of any object whose lifetime this receiver bounds (usually `this`).
    template <typename... Args, typename T, typename U>
    SignalConnection Connect(Signal<Args...>& signal, T* object, void (U::*method)(Args...))
    {
        return Connect(signal, [object, method](Args... args) { (object->*method)(args...); });
    }
    template <typename... Args, typename T, typename U>
    SignalConnection Connect(Signal<Args...>& signal, int group, T* object, void (U::*method)(Args...))
    {
        return Connect(signal, group, [object, method](Args... args) { (object->*method)(args...); });
    }

    // Hands a connection made elsewhere to this receiver.
    SignalConnection Track(const SignalConnection& connection) { return Keep(connection); }

    void DisconnectAllSignals();

private:
    SignalConnection Keep(const SignalConnection& connection);
    std::vector<SignalConnection> m_connections;
};
