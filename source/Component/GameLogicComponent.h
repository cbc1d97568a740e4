#pragma once

// The game logic: the component on the entity "GameLogic" (the root's first child) that services the server
// connection every frame. Only the entries the connection calls exist so far; the handlers behind them come
// with the game logic and the connect flow.

#include <string>

#include "vantor/core/EntityComponent.h"

struct KrellUpdatePacket;
class VariantList;

class GameLogicComponent : public EntityComponent
{
public:
    GameLogicComponent();
    ~GameLogicComponent() override;

    // Connects the parent's "OnUpdate" and registers "OnReconnect".
    void OnAttach(Entity* parent) override;

    // Control texts (kind 3) from the server. Hook: the game logic's text handler fills it.
    void HandleTextMessage(const std::string& text);
    // Update packets (kind 4) from the server. Hook: the update-packet dispatch fills it.
    void HandleUpdatePacket(const KrellUpdatePacket& record);
    // Slides the tool bar on or off screen. Hook: the tool bar fills it.
    void SlideToolBar(bool show);

private:
    void OnUpdate(VariantList* list);
    // Posted by the connection after a time-out or a loss. Hook: the connect flow fills it.
    void OnReconnect(VariantList* list);
};
