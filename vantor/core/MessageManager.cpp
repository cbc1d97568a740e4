/*
 * Implements the delayed message queue and its messages. Posting helpers build a Message through
 * NewMessage, which stamps the delivery time from Now. They fill in its fields and hand it to
 * Insert, which keeps each clock's list ordered by time. Update runs DeliverDue on the system list
 * and then the game list; DeliverDue pops each due message and routes it through Deliver by class
 * and target. Messages do not own their targets but hook their destroyed or OnDelete signals, so a
 * target that dies first clears the pointer; an AddComponent message instead owns its pending
 * component until delivery hands it to the entity.
 */
#include "vantor/core/MessageManager.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"

// ---------------------------------------------------------------------------------------------------------
// Message

Message::Message(MessageClass messageClass, TimingSystem timing, MessageType type)
    : m_type(type), m_timing(timing), m_class(messageClass)
{}

Message::~Message()
{
    // Hooks go first, so deleting a pending component cannot call back into this message.
    m_entityConnection.disconnect();
    m_componentConnection.disconnect();
    // An undelivered AddComponent message still owns its component. The pointer and flag are
    // cleared before delete, so nothing reached from the component's destructor sees them.
    if (m_ownsComponent)
    {
        EntityComponent* component = m_targetComponent;
        m_targetComponent = nullptr;
        m_ownsComponent = false;
        delete component;
    }
}

void Message::SetArguments(const VariantList* arguments)
{
    if (arguments != nullptr)
    {
        m_arguments = *arguments;
    }
    else
    {
        m_arguments.Reset();
    }
}

void Message::SetTargetEntity(Entity* entity)
{
    // The hook on any previous entity is dropped first, so destroying that entity later cannot
    // clear this new target.
    m_entityConnection.disconnect();
    m_targetEntity = entity;
    if (entity != nullptr)
    {
        m_entityConnection = entity->GetDestroyedSignal().Connect(1, [this](Entity* e) { OnTargetEntityDestroyed(e); });
    }
}

void Message::SetTargetComponent(EntityComponent* component)
{
    // Setting a plain target drops ownership: the message will not delete this component.
    m_componentConnection.disconnect();
    m_targetComponent = component;
    m_ownsComponent = false;
    if (component != nullptr)
    {
        // The component's OnDetach calls "OnDelete" before it is deleted; a never attached one calls it from
        // its destructor.
        m_componentConnection = component->GetFunction("OnDelete")->Connect(1, [this](VariantList* list) {
            OnTargetComponentDeleted(list);
        });
    }
}

void Message::SetPendingComponent(EntityComponent* component)
{
    // No OnDelete hook is made for an owned component. Its owner frees it: either this message or
    // whoever receives it from ReleasePendingComponent.
    m_componentConnection.disconnect();
    m_targetComponent = component;
    m_ownsComponent = component != nullptr;
}

EntityComponent* Message::ReleasePendingComponent()
{
    // Returns null when nothing is owned, so a second call hands out nothing. The pointer stays in
    // m_targetComponent; only the flag changes, and the destructor then leaves the component
    // alone.
    if (!m_ownsComponent)
        return nullptr;
    m_ownsComponent = false;
    return m_targetComponent;
}

void Message::OnTargetEntityDestroyed(Entity* /*entity*/)
{
    // A pending component whose entity dies can never be attached, so it is freed here.
    // ClearTargets then drops the stale pointers and both hooks, which leaves a message that
    // Deliver drops.
    if (m_ownsComponent)
    {
        EntityComponent* component = m_targetComponent;
        m_targetComponent = nullptr;
        m_ownsComponent = false;
        delete component;
    }
    ClearTargets();
}

void Message::OnTargetComponentDeleted(VariantList* /*list*/) { ClearTargets(); }

void Message::ClearTargets()
{
    // Disconnecting from inside the emitting signal is allowed; the connection objects stay valid.
    m_entityConnection.disconnect();
    m_componentConnection.disconnect();
    m_targetEntity = nullptr;
    if (m_ownsComponent)
    {
        // Still owned: keep it so the destructor frees it.
        return;
    }
    m_targetComponent = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// MessageManager

MessageManager::MessageManager() = default;

MessageManager::~MessageManager() { DeleteAllMessages(); }

std::unique_ptr<Message> MessageManager::NewMessage(MessageClass messageClass, MessageType type, uint32_t delayMs,
                                                    TimingSystem timing)
{
    // The delay is added on the 64-bit count from Now. A tick of 4294967290 plus 100 gives
    // 4294967390 rather than wrapping to 94.
    std::unique_ptr<Message> message(new Message(messageClass, timing, type));
    message->SetDeliveryTime(Now(timing) + delayMs);
    return message;
}

MessageManager::MessageList& MessageManager::ListFor(TimingSystem timing)
{
    return timing == TimingSystem::Game ? m_gameList : m_systemList;
}

uint64_t MessageManager::Now(TimingSystem timing)
{
    const size_t clock = timing == TimingSystem::Game ? 1 : 0;
    const uint32_t tick = GetTickMs(timing);
    // A drop by more than half the range is the tick wrapping; a smaller one is a clock set back.
    if (tick < m_lastTick[clock] && m_lastTick[clock] - tick > 0x80000000u)
        m_wrapBase[clock] += uint64_t(1) << 32;
    // The tick is stored on every call, so a wrap is recognised only if Now runs at least once per
    // half range of the tick. For example, a last tick of 4294967000 followed by 200 adds 2^32 and
    // returns 4294967496.
    m_lastTick[clock] = tick;
    return m_wrapBase[clock] + tick;
}

void MessageManager::Insert(std::unique_ptr<Message> message)
{
    MessageList& list = ListFor(message->GetTiming());
    const uint64_t time = message->GetDeliveryTime();
    // Walks back from the end and stops at the first message due no later than this one. With
    // times 10, 20, 20, 30, a new 20 goes between the second 20 and the 30.
    auto it = list.end();
    while (it != list.begin())
    {
        auto previous = std::prev(it);
        if ((*previous)->GetDeliveryTime() <= time)
            break;
        it = previous;
    }
    list.insert(it, std::move(message));
}

void MessageManager::PostSystemText(MessageType type, const std::string& text, uint32_t delayMs, TimingSystem timing)
{
    std::unique_ptr<Message> message = NewMessage(MessageClass::System, type, delayMs, timing);
    message->SetName(text);
    Insert(std::move(message));
}

void MessageManager::PostSystemVariant(MessageType type, const Variant& value, uint32_t delayMs, TimingSystem timing)
{
    std::unique_ptr<Message> message = NewMessage(MessageClass::System, type, delayMs, timing);
    message->SetValue(value);
    Insert(std::move(message));
}

void MessageManager::PostGUI(MessageType type, float x, float y, uint32_t delayMs, TimingSystem timing)
{
    // PostGUI and PostGUIWithParm fill the missing parms with 0.
    PostGUIWithParms(type, x, y, 0, 0, delayMs, timing);
}

void MessageManager::PostGUIWithParm(MessageType type, float x, float y, uint32_t parm3, uint32_t delayMs,
                                     TimingSystem timing)
{
    PostGUIWithParms(type, x, y, parm3, 0, delayMs, timing);
}

void MessageManager::PostGUIWithParms(MessageType type, float x, float y, uint32_t parm3, uint32_t parm4,
                                      uint32_t delayMs, TimingSystem timing)
{
    std::unique_ptr<Message> message = NewMessage(MessageClass::GUI, type, delayMs, timing);
    message->SetPosition(x, y);
    message->SetParm3(parm3);
    message->SetParm4(parm4);
    Insert(std::move(message));
}

void MessageManager::PostGUIVariant(MessageType type, const Variant& value, uint32_t delayMs)
{
    std::unique_ptr<Message> message = NewMessage(MessageClass::GUI, type, delayMs, TimingSystem::System);
    message->SetValue(value);
    Insert(std::move(message));
}

void MessageManager::SetEntityVariableLater(Entity* entity, uint32_t delayMs, const std::string& varName,
                                            const Variant& value, TimingSystem timing)
{
    std::unique_ptr<Message> message = NewMessage(MessageClass::Entity, MessageType::SetVariable, delayMs, timing);
    // The target is set before Insert, so the destroy hook is in place for the whole wait.
    message->SetTargetEntity(entity);
    message->SetName(varName);
    message->SetValue(value);
    Insert(std::move(message));
}

void MessageManager::SetComponentVariableLater(EntityComponent* component, uint32_t delayMs, const std::string& varName,
                                               const Variant& value, TimingSystem timing)
{
    std::unique_ptr<Message> message = NewMessage(MessageClass::Entity, MessageType::SetVariable, delayMs, timing);
    message->SetTargetComponent(component);
    message->SetName(varName);
    message->SetValue(value);
    Insert(std::move(message));
}

void MessageManager::CallEntityFunctionLater(Entity* entity, uint32_t delayMs, const std::string& funcName,
                                             const VariantList* arguments, TimingSystem timing)
{
    std::unique_ptr<Message> message = NewMessage(MessageClass::Entity, MessageType::CallFunction, delayMs, timing);
    message->SetTargetEntity(entity);
    message->SetName(funcName);
    message->SetArguments(arguments);
    Insert(std::move(message));
}

void MessageManager::CallComponentFunctionLater(EntityComponent* component, uint32_t delayMs,
                                                const std::string& funcName, const VariantList* arguments,
                                                TimingSystem timing)
{
    std::unique_ptr<Message> message = NewMessage(MessageClass::Entity, MessageType::CallFunction, delayMs, timing);
    message->SetTargetComponent(component);
    message->SetName(funcName);
    message->SetArguments(arguments);
    Insert(std::move(message));
}

void MessageManager::CallComponentFunctionByNameLater(Entity* entity, const std::string& componentName,
                                                      uint32_t delayMs, const std::string& funcName,
                                                      const VariantList* arguments, TimingSystem timing)
{
    std::unique_ptr<Message> message =
        NewMessage(MessageClass::Entity, MessageType::CallComponentFunctionByName, delayMs, timing);
    message->SetTargetEntity(entity);
    message->SetName(funcName);
    // The function name goes in the name and the component name in the second text.
    // DeliverToEntity looks the component up only at delivery, so a component added after posting
    // is still found.
    message->SetSecondText(componentName);
    message->SetArguments(arguments);
    Insert(std::move(message));
}

void MessageManager::AddComponentLater(Entity* entity, uint32_t delayMs, EntityComponent* component,
                                       TimingSystem timing)
{
    // Without a component the message would turn into "delete the component named ''".
    if (component == nullptr)
        return;
    if (entity == nullptr)
    {
        // Ownership was handed over and the component can never be attached.
        delete component;
        return;
    }
    // The entity hook set by SetTargetEntity is what frees the component if the entity is
    // destroyed before delivery.
    std::unique_ptr<Message> message = NewMessage(MessageClass::Entity, MessageType::AddComponent, delayMs, timing);
    message->SetTargetEntity(entity);
    message->SetPendingComponent(component);
    Insert(std::move(message));
}

void MessageManager::CallStaticFunctionLater(const MessageCallback& callback, uint32_t delayMs,
                                             const VariantList* arguments, TimingSystem timing)
{
    std::unique_ptr<Message> message =
        NewMessage(MessageClass::Entity, MessageType::CallStaticFunction, delayMs, timing);
    // No target is set, so Deliver reaches this message through its CallStaticFunction branch.
    message->SetCallback(callback);
    message->SetArguments(arguments);
    Insert(std::move(message));
}

void MessageManager::PostMessage(std::unique_ptr<Message> message, uint32_t delayMs)
{
    if (!message)
        return;
    // Any delivery time the caller set is overwritten.
    message->SetDeliveryTime(Now(message->GetTiming()) + delayMs);
    Insert(std::move(message));
}

void MessageManager::Update()
{
    // System goes before game, and each list is drained on its own, so a due game message waits
    // until every due system message has run.
    DeliverDue(m_systemList, TimingSystem::System);
    DeliverDue(m_gameList, TimingSystem::Game);
}

void MessageManager::DeliverDue(MessageList& list, TimingSystem timing)
{
    // The front is read again after every delivery, so a due message posted by a handler goes out now.
    while (!list.empty() && list.front()->GetDeliveryTime() <= Now(timing))
    {
        // The message leaves the list before delivery, so a handler may post or delete others
        // without touching it. The message is destroyed at the end of the iteration, which also
        // drops its hooks.
        std::unique_ptr<Message> message = std::move(list.front());
        list.pop_front();
        Deliver(message.get());
    }
}

void MessageManager::DeleteAllMessages()
{
    // Taken out first: deleting a message (and its pending component) may post new ones.
    MessageList system;
    system.swap(m_systemList);
    system.clear();
    MessageList game;
    game.swap(m_gameList);
    game.clear();
}

size_t MessageManager::GetPendingCount(TimingSystem timing) const
{
    return timing == TimingSystem::Game ? m_gameList.size() : m_systemList.size();
}

void MessageManager::Deliver(Message* message)
{
    // System and GUI messages go to the app as a whole. Only Entity messages use targets, and any
    // other class is ignored.
    switch (message->GetClass())
    {
    case MessageClass::System:
    case MessageClass::GUI:
        BaseAppInstance()->HandleMessage(message);
        return;
    case MessageClass::Entity:
        break;
    default:
        return;
    }

    // The component is checked first because an AddComponent message has both an entity and a
    // pending component, and it must reach DeliverToComponent to be attached.
    if (message->GetTargetComponent() != nullptr)
    {
        DeliverToComponent(message);
    }
    else if (message->GetTargetEntity() != nullptr)
    {
        DeliverToEntity(message);
    }
    else if (message->GetType() == MessageType::CallStaticFunction)
    {
        // An empty callback is skipped. The callback gets a pointer to the message's own copy of
        // the arguments.
        if (message->GetCallback())
            message->GetCallback()(&message->GetArguments());
    }
    // Anything else has lost its target: dropped without a word.
}

void MessageManager::DeliverToComponent(Message* message)
{
    EntityComponent* component = message->GetTargetComponent();
    switch (message->GetType())
    {
    case MessageType::SetVariable:
        // SetVariable creates the variable when it is missing, while CallFunction below calls only
        // a function that already exists.
        component->GetVariantDB()->GetOrCreateVariable(message->GetName())->Assign(message->GetValue());
        break;
    case MessageType::CallFunction:
        component->GetVariantDB()->CallFunctionIfPresent(message->GetName(), &message->GetArguments());
        break;
    case MessageType::AddComponent:
    {
        Entity* entity = message->GetTargetEntity();
        // Releasing first clears ownership, so the message's destructor at the end of DeliverDue's
        // iteration does not delete the handed-over component.
        EntityComponent* pending = message->ReleasePendingComponent();
        if (pending == nullptr)
        {
            ReportError("Message delivery error");
            break;
        }
        // Ownership passes to the entity before OnAttach runs, so nothing the attach does can free it twice.
        if (entity != nullptr)
        {
            entity->AttachComponent(pending);
        }
        else
        {
            delete pending;
        }
        break;
    }
    default:
        ReportError("Message delivery error");
        break;
    }
}

void MessageManager::DeliverToEntity(Message* message)
{
    Entity* entity = message->GetTargetEntity();
    switch (message->GetType())
    {
    case MessageType::SetVariable:
        entity->GetVariantDB()->GetOrCreateVariable(message->GetName())->Assign(message->GetValue());
        break;
    case MessageType::CallFunction:
        (*entity->GetVariantDB()->GetOrCreateFunction(message->GetName()))(&message->GetArguments());
        break;
    case MessageType::CallComponentFunctionByName:
    {
        EntityComponent* component = entity->FindComponentByName(message->GetSecondText(), false);
        if (component == nullptr)
        {
            // A missing component is only logged; the message is still consumed.
            DebugLog("Warning: Entity %s doesn't have a component named %s to call %s on", entity->GetName().c_str(),
                     message->GetSecondText().c_str(), message->GetName().c_str());
            break;
        }
        (*component->GetVariantDB()->GetOrCreateFunction(message->GetName()))(&message->GetArguments());
        break;
    }
    case MessageType::AddComponent:
        // An AddComponent message reaching the entity path has no component left, so it deletes
        // the component named by the message's name. AddComponentLater never posts one without a
        // component.
        entity->DeleteComponentByName(message->GetName());
        break;
    case MessageType::CallFunctionRecursively:
        entity->CallFunctionRecursively(message->GetName(), &message->GetArguments());
        break;
    default:
        ReportError("Message delivery error");
        break;
    }
}
