#include "source/Component/GameLogicComponent.h"

#include "source/App.h"
#include "source/net/ENetClient.h"
#include "source/net/UpdatePacket.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"

GameLogicComponent::GameLogicComponent() { SetName("GameLogic"); }

GameLogicComponent::~GameLogicComponent() = default;

void GameLogicComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    Connect(*parent->GetFunction("OnUpdate"), this, &GameLogicComponent::OnUpdate);
    Connect(*GetFunction("OnReconnect"), this, &GameLogicComponent::OnReconnect);
}

void GameLogicComponent::OnUpdate(VariantList*)
{
    ENetClient* client = ENetClientInstance();
    if (client)
        client->Update();
}

void GameLogicComponent::HandleTextMessage(const std::string& text)
{
    DebugLog("GameLogic: control text not handled yet: %s", text.c_str());
}

void GameLogicComponent::HandleUpdatePacket(const KrellUpdatePacket& record)
{
    DebugLog("GameLogic: update packet of type %d not handled yet", int(record.packetType));
}

void GameLogicComponent::SlideToolBar(bool show)
{
    DebugLog("GameLogic: no tool bar to slide %s yet", show ? "in" : "out");
}

void GameLogicComponent::OnReconnect(VariantList*) { DebugLog("GameLogic: reconnect not handled yet"); }
