#pragma once

// The program-wide queue of delayed messages: input from the platform layer, sound requests, and entity
// calls made later ("delete this entity in 500 ms"). Messages wait in one list per clock, sorted by delivery
// time, and are delivered by Update once per frame. A message aimed at an entity or component is dropped
// silently when its target is destroyed first.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include <boost/signals2/connection.hpp>

#include "vantor/core/MessageTypes.h"
#include "vantor/core/Signals.h"
#include "vantor/core/Variant.h"

class Entity;
class EntityComponent;

using MessageCallback = std::function<void(VariantList*)>;

// One pending message. Its hooks on the target entity or component are scoped connections, so deleting the
// message removes them, and destroying the target clears the message's pointer to it.
class Message
{
public:
    Message(MessageClass messageClass, TimingSystem timing, MessageType type);
    virtual ~Message();
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    MessageType GetType() const { return m_type; }
    TimingSystem GetTiming() const { return m_timing; }
    MessageClass GetClass() const { return m_class; }

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    void SetX(float x) { m_x = x; }
    void SetY(float y) { m_y = y; }
    void SetPosition(float x, float y)
    {
        m_x = x;
        m_y = y;
    }
    uint32_t GetParm3() const { return m_parm3; }
    uint32_t GetParm4() const { return m_parm4; }
    void SetParm3(uint32_t parm) { m_parm3 = parm; }
    void SetParm4(uint32_t parm) { m_parm4 = parm; }

    // On the manager's 64-bit count of the message's clock, so a long delay never wraps around.
    uint64_t GetDeliveryTime() const { return m_deliveryTime; }
    void SetDeliveryTime(uint64_t ms) { m_deliveryTime = ms; }

    Variant& GetValue() { return m_value; }
    void SetValue(const Variant& value) { m_value = value; }
    VariantList& GetArguments() { return m_arguments; }
    // Copies the list; null leaves every entry None.
    void SetArguments(const VariantList* arguments);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetSecondText() const { return m_secondText; }
    void SetSecondText(const std::string& text) { m_secondText = text; }

    const MessageCallback& GetCallback() const { return m_callback; }
    void SetCallback(const MessageCallback& callback) { m_callback = callback; }

    // Targets are not owned; the message follows their destruction.
    Entity* GetTargetEntity() const { return m_targetEntity; }
    void SetTargetEntity(Entity* entity);
    EntityComponent* GetTargetComponent() const { return m_targetComponent; }
    void SetTargetComponent(EntityComponent* component);
    // The component an AddComponent message attaches; owned by the message until it is handed over.
    void SetPendingComponent(EntityComponent* component);
    bool OwnsTargetComponent() const { return m_ownsComponent; }
    // Gives up ownership of the pending component and returns it (null when the message owns none).
    EntityComponent* ReleasePendingComponent();

    // Group-1 handlers on the targets.
    void OnTargetEntityDestroyed(Entity* entity);
    void OnTargetComponentDeleted(VariantList* list);

private:
    void ClearTargets();

    MessageType m_type;
    TimingSystem m_timing;
    MessageClass m_class;
    float m_x = 0.0f;
    float m_y = 0.0f;
    uint32_t m_parm3 = 0;
    uint32_t m_parm4 = 0;
    uint64_t m_deliveryTime = 0;
    Variant m_value;
    VariantList m_arguments;
    Entity* m_targetEntity = nullptr;
    EntityComponent* m_targetComponent = nullptr;
    bool m_ownsComponent = false;
    std::string m_name;
    std::string m_secondText;
    MessageCallback m_callback;

    boost::signals2::scoped_connection m_entityConnection;
    boost::signals2::scoped_connection m_componentConnection;
};

class MessageManager
{
public:
    MessageManager();
    // Deletes every pending message undelivered.
    virtual ~MessageManager();
    MessageManager(const MessageManager&) = delete;
    MessageManager& operator=(const MessageManager&) = delete;

    // Delays are milliseconds on the chosen clock; the delivery time is that clock's tick + delay, counted in
    // 64 bits so that no delay wraps around (the longest, about 49.7 days, is as good as never).
    void PostSystemText(MessageType type, const std::string& text, uint32_t delayMs, TimingSystem timing);
    void PostSystemVariant(MessageType type, const Variant& value, uint32_t delayMs, TimingSystem timing);
    void PostGUI(MessageType type, float x, float y, uint32_t delayMs, TimingSystem timing);
    void PostGUIWithParm(MessageType type, float x, float y, uint32_t parm3, uint32_t delayMs, TimingSystem timing);
    void PostGUIWithParms(MessageType type, float x, float y, uint32_t parm3, uint32_t parm4, uint32_t delayMs,
                          TimingSystem timing);
    // Always on the system clock.
    void PostGUIVariant(MessageType type, const Variant& value, uint32_t delayMs);

    void SetEntityVariableLater(Entity* entity, uint32_t delayMs, const std::string& varName, const Variant& value,
                                TimingSystem timing);
    void SetComponentVariableLater(EntityComponent* component, uint32_t delayMs, const std::string& varName,
                                   const Variant& value, TimingSystem timing);
    // arguments may be null (every entry None).
    void CallEntityFunctionLater(Entity* entity, uint32_t delayMs, const std::string& funcName,
                                 const VariantList* arguments, TimingSystem timing);
    void CallComponentFunctionLater(EntityComponent* component, uint32_t delayMs, const std::string& funcName,
                                    const VariantList* arguments, TimingSystem timing);
    void CallComponentFunctionByNameLater(Entity* entity, const std::string& componentName, uint32_t delayMs,
                                          const std::string& funcName, const VariantList* arguments,
                                          TimingSystem timing);
    // Takes ownership of the component: it is attached on delivery, or deleted when the entity goes first.
    // A null component posts nothing; a null entity deletes the component at once.
    void AddComponentLater(Entity* entity, uint32_t delayMs, EntityComponent* component, TimingSystem timing);
    // Calls the callback with a copy of the arguments later.
    void CallStaticFunctionLater(const MessageCallback& callback, uint32_t delayMs, const VariantList* arguments,
                                 TimingSystem timing);

    // Posts a message built by the caller; its delivery time is set here from its clock and the delay.
    void PostMessage(std::unique_ptr<Message> message, uint32_t delayMs);

    // Once per frame: delivers every due message of the system list, then of the game list. A message posted
    // during delivery that is due on a list not yet finished is delivered in this same call.
    void Update();
    // Deletes every pending message (system list first) without delivering it.
    void DeleteAllMessages();

    size_t GetPendingCount(TimingSystem timing) const;

private:
    using MessageList = std::list<std::unique_ptr<Message>>;

    std::unique_ptr<Message> NewMessage(MessageClass messageClass, MessageType type, uint32_t delayMs,
                                        TimingSystem timing);
    MessageList& ListFor(TimingSystem timing);
    // The clock's 32-bit tick extended to 64 bits: each wrap of the tick adds 2^32.
    uint64_t Now(TimingSystem timing);
    // After the last message due no later than this one, so equal times keep posting order.
    void Insert(std::unique_ptr<Message> message);
    void DeliverDue(MessageList& list, TimingSystem timing);
    void Deliver(Message* message);
    void DeliverToComponent(Message* message);
    void DeliverToEntity(Message* message);

    MessageList m_gameList;
    MessageList m_systemList;
    // Per clock (System, Game): the last tick read and the wraps counted so far, times 2^32.
    uint32_t m_lastTick[2] = {0, 0};
    uint64_t m_wrapBase[2] = {0, 0};
};
