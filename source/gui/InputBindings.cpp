/*
 * Sets up the game's keyboard and gamepad input: one arcade input component on "InputMenu", a
 * fixed table of bindings, and the chat keys A, D and W. OnNativeKeyboardChanged removes the chat
 * keys while a text field owns the keyboard and puts them back afterwards. Game keys arrive
 * through the app's arcade signal, are relayed to the menu's "OnArcadeInput" signal and end in
 * HandleArcadeInput, which handles the frame-rate toggle itself and forwards every other key to
 * the local avatar. The global component pointer is cleared when that component is deleted, so
 * callers must check it for null.
 */
#include "source/gui/InputBindings.h"

#include "source/App.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Avatar/NetController.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/BackKey.h"
#include "source/gui/ConsoleWindow.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gamepad/Gamepad.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/gui/ArcadeInputComponent.h"

namespace
{
ArcadeInputComponent* g_arcadeInput = nullptr;

// Modifier mask of a binding that needs exactly Ctrl held.
const uint32_t kCtrlOnly = 1;
const char* const kChatKeyPrefix = "chatkey_";

// An entry of any other kind reads as 0, so a malformed event becomes key 0, released.
uint32_t Uint32Entry(const VariantList* list, int index)
{
    const Variant& v = list->Get(index);
    return v.GetKind() == Variant::Kind::Uint32 ? v.GetUint32() : 0;
}
}  // namespace

ArcadeInputComponent* ArcadeInputInstance() { return g_arcadeInput; }

bool SendKeyToLocalAvatar(uint32_t keyCode, bool down)
{
    GameLogicComponent* logic = GameLogicInstance();
    NetAvatar* avatar = logic ? logic->GetLocalAvatar() : nullptr;
    if (!avatar || !avatar->GetController())
        return false;
    avatar->GetController()->OnKey(keyCode, down);
    return true;
}

void CreateInputBindings()
{
    BaseApp* app = BaseAppInstance();
    Entity* menu = app->GetEntityRoot()->AddChild(new Entity("InputMenu"));
    ArcadeInputComponent* arcade = new ArcadeInputComponent();
    menu->AttachComponent(arcade);
    g_arcadeInput = arcade;
    // The pointer must not outlive the component.
    arcade->Connect(*arcade->GetFunction("OnDelete"), [arcade](VariantList*) {
        // The pointer is cleared only when it still points at this component, so a newer
        // component's pointer is not lost.
        if (g_arcadeInput == arcade)
            g_arcadeInput = nullptr;
    });

    GamepadManager* pads = GamepadManagerInstance();
    // Only a gamepad already connected when the bindings are built is attached, and only the one
    // at index 0.
    if (pads && pads->GetGamepadCount() > 0)
        pads->GetGamepad(0)->AttachToArcadeComponent(arcade, true, true);

    struct Binding
    {
        const char* name;
        uint32_t inputKey;
        uint32_t outputKey;
        bool sendRaw;
        uint32_t modifiers;
    };
    const uint32_t padButton0 = VirtualKey::FirstGamepadButton + 3;  // 500039
    const uint32_t padButton2 = VirtualKey::FirstGamepadButton;      // 500036
    const uint32_t padButton9 = VirtualKey::FirstGamepadButton + 9;  // 500045
    // Two rows share the name "Jump" for different inputs, a gamepad button and Control. Only
    // FPSToggle needs a modifier, and only Back is sent raw.
    const Binding bindings[] = {
        {"Left", VirtualKey::Left, VirtualKey::Left, false, 0},
        {"Right", VirtualKey::Right, VirtualKey::Right, false, 0},
        {"Up", VirtualKey::Up, VirtualKey::Up, false, 0},
        {"Down", VirtualKey::Down, VirtualKey::Down, false, 0},
        {"Jump", padButton0, VirtualKey::Jump, false, 0},
        {"Action", padButton2, VirtualKey::Action, false, 0},
        {"Jump", VirtualKey::Control, VirtualKey::Jump, false, 0},
        {"XperiaA", VirtualKey::DeviceButtonA, VirtualKey::Jump, false, 0},
        {"Back", padButton9, VirtualKey::Back, true, 0},
        {"FPSToggle", WinKey::F, GameKey::FpsToggle, false, kCtrlOnly},
    };
    for (const Binding& b : bindings)
        AddKeyBindingToComponent(arcade, b.name, b.inputKey, b.outputKey, b.sendRaw, b.modifiers);

    FunctionSignal* onArcade = menu->GetFunction("OnArcadeInput");
    // The app-wide arcade signal is relayed into the menu's own "OnArcadeInput" signal, whose
    // listener below calls HandleArcadeInput.
    arcade->Connect(app->onArcadeInput, [onArcade](VariantList* list) { (*onArcade)(list); });
    arcade->Connect(*onArcade, [](VariantList* list) { HandleArcadeInput(list); });

    AddChatKeyBindings();
    arcade->Connect(app->onNativeInputChanged, [](VariantList* list) { OnNativeKeyboardChanged(list); });
    InstallBackKeyOwner(menu);
}

void AddChatKeyBindings()
{
    if (!g_arcadeInput)
        return;
    // A second close of the keyboard must not double the keys (W would jump twice).
    VariantList prefix{Variant(kChatKeyPrefix)};
    g_arcadeInput->GetFunction("RemoveKeyBindingsStartingWith")->operator()(&prefix);
    AddKeyBindingToComponent(g_arcadeInput, "chatkey_A", WinKey::A, VirtualKey::Left, false, 0);
    AddKeyBindingToComponent(g_arcadeInput, "chatkey_D", WinKey::D, VirtualKey::Right, false, 0);
    AddKeyBindingToComponent(g_arcadeInput, "chatkey_W", WinKey::W, VirtualKey::Jump, false, 0);
}

void HandleArcadeInput(VariantList* list)
{
    const uint32_t key = Uint32Entry(list, 0);
    const bool down = Uint32Entry(list, 1) != 0;
    if (key == GameKey::FpsToggle)
    {
        // Once per chord, on its press: the release may come without Ctrl (let go first) or not at all.
        if (!down)
            return;
        DebugLog("Toggling FPS");
        BaseApp* app = BaseAppInstance();
        // Showing the FPS counter sets the frame-rate cap to 0; hiding it sets the cap to 60.
        app->SetShowFps(!app->GetShowFps());
        app->SetFrameRateCap(app->GetShowFps() ? 0.0f : 60.0f);
        PlaceConsoleLines();
        return;
    }
    // With no local avatar the key is dropped; the returned false is not used here.
    SendKeyToLocalAvatar(key, down);
}

void OnNativeKeyboardChanged(VariantList* list)
{
    const uint32_t active = Uint32Entry(list, 0);
    // Any other value, including an entry of the wrong kind read as 0, puts the chat keys back.
    if (active == 1)
    {
        if (g_arcadeInput)
        {
            VariantList prefix{Variant(kChatKeyPrefix)};
            g_arcadeInput->GetFunction("RemoveKeyBindingsStartingWith")->operator()(&prefix);
            // A key held as the field opened (W to jump) would never see its release.
            g_arcadeInput->ReleaseAllKeys(true);
            DebugLog("Removed them");
        }
    }
    else
    {
        AddChatKeyBindings();
    }
    DebugLog("Keyboard active: %d", int(active));
}
