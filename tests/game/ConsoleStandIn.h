#pragma once

#include <string>
#include <vector>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/core/Variant.h"

// Stands in for the console window's log display: the entity "ConsoleLog" below the root with a component
// "LogDisplay" whose "AddLine" records each line (entry 0).
class LogDisplayStandIn : public EntityComponent
{
public:
    LogDisplayStandIn() { SetName("LogDisplay"); }
    void OnAttach(Entity* parent) override
    {
        EntityComponent::OnAttach(parent);
        Connect(*GetFunction("AddLine"), [this](VariantList* list) { lines.push_back(list->Get(0).GetString()); });
    }
    std::vector<std::string> lines;
};

// Adds the stand-in below the app's root; the entity tree owns it.
inline LogDisplayStandIn* AddConsoleStandIn(BaseApp* app)
{
    Entity* console = app->GetEntityRoot()->AddChild(new Entity("ConsoleLog"));
    auto* display = new LogDisplayStandIn();
    console->AttachComponent(display);
    return display;
}
