#include "source/gui/HudSlides.h"
#include "source/gui/GenericDialog.h"

#include <algorithm>
#include <vector>

#include "source/App.h"
#include "source/gui/BackKey.h"
#include "source/gui/DialogDescription.h"
#include "source/gui/DialogItemIcon.h"
#include "source/gui/DialogReply.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/PlayerPicker.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/FilterInputComponent.h"
#include "vantor/gui/RenderScissorComponent.h"
#include "vantor/gui/ScrollBarRenderComponent.h"
#include "vantor/gui/ScrollComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const char* kDialogName = "GenericDialog";
const char* kClosingName = "GenericDialogClosing";
// A dialog built again for a new screen size is renamed so, until it is deleted.
const char* kReplacedName = "GenericDialogReplaced";
// On the window: the description it was built from.
const char* kDescriptionVar = "description";
const char* kBorderFlat = "game/gui_box_white.qvtex";
const float kButtonMargin = 10.0f;
// The least room a tall dialog leaves above and below it, for a 768 high screen.
const float kDialogEdge = 20.0f;
// A box reaches this many margins above its text (AddMenuBox).
const float kBoxAboveText = 0.6f;

using Interp = Variant::Interpolation;

QVFont* Font(uint32_t slot) { return BaseAppInstance()->GetFont(static_cast<int32_t>(slot)); }

float LineHeight(uint32_t slot, float scale)
{
    QVFont* font = Font(slot);
    return font ? font->GetLineHeight(scale) : 0.0f;
}

void PlaySound(const char* file)
{
    if (MessageManager* messages = MessageManagerInstance())
        messages->PostSystemText(MessageType::PlaySound, file, 0, GetPreferredTiming());
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The column every item goes down, and what it has placed so far.
struct ItemColumn
{
    Entity* content = nullptr;
    float itemWidth = 0.0f;
    Vector2 cursor{5, 5};
};

Entity* AddWrappedText(ItemColumn& column, const std::string& name, float x, float y, const std::string& text,
                       float lines, bool centered, float widthCap)
{
    uint32_t font = 0;
    float scale = 1.0f;
    ChooseFontForScreenLines(font, scale, lines);
    Vector2 wrapped(0, 0);
    if (QVFont* f = Font(font))
        f->MeasureTextAndAddByLinesIntoDeque(column.itemWidth, text, nullptr, scale, wrapped);
    const float width = std::max(0.0f, std::min(wrapped.x + 10.0f, widthCap));
    Entity* box = AddTextBox(column.content, name, centered ? column.itemWidth / 2 : x, y, width, wrapped.y, "", scale,
                             centered ? 5 : 0);
    SetEntityFont(box, font, scale);
    SetEntityText(box, text);
    if (centered)
        SetEntityAlignment(box, 5);
    return box;
}

void AddLabel(ItemColumn& column, const DialogItem& item)
{
    uint32_t font = 0;
    float scale = 1.0f;
    const float lines = item.m_big ? 13.0f : 20.0f;
    ChooseFontForScreenLines(font, scale, lines);
    const float lineHeight = LineHeight(font, scale);
    const float y = column.cursor.y;
    Entity* label = AddWrappedText(column, "label", column.cursor.x + 10, y, item.m_text, lines, item.m_centered,
                                   column.itemWidth - lineHeight);
    if (item.m_itemId >= 0)
    {
        Entity* icon = AddDialogItemIcon(column.content, item.m_itemId, GetEntityPosition(label).x, y, lineHeight);
        if (icon)
        {
            const Vector2 at = GetEntityPosition(icon);
            SetEntityPosition(label, Vector2(at.x + GetEntitySize(icon).x + MapXFrom1024(16), y));
        }
    }
    column.cursor.y += GetEntitySize(label).y;
}

void AddTextBoxItem(ItemColumn& column, const DialogItem& item)
{
    column.cursor.y += 5;
    Entity* box = AddWrappedText(column, "textbox", column.cursor.x + 10, column.cursor.y, item.m_text, 20.0f,
                                 item.m_centered, column.itemWidth);
    DebugLog("Text box is %.2f pixels wide", GetEntitySize(box).x);
    column.cursor.y += GetEntitySize(box).y;
}

Entity* AddDialogTextButton(ItemColumn& column, const std::string& name, float x, const std::string& text,
                            uint32_t color)
{
    Entity* button = AddTextButton(column.content, name, x, column.cursor.y, text, false);
    const float scale = GetDialogFontScale();
    SetEntityFont(button, 1, scale);
    button->GetFunction("OnButtonSelected")->Connect(&OnDialogButton);
    AddMenuBox(button, color, color, kButtonMargin, true, scale);
    SetEntityShadowColor(button, kButtonShadowColor);
    return button;
}

// The bottom of the box drawn behind the button; the button's own bottom when it has none.
float BoxBottom(Entity* button)
{
    if (Entity* box = FindMenuBox(button))
        return GetEntityPosition(box).y + GetEntitySize(box).y;
    return GetEntityPosition(button).y + GetEntitySize(button).y;
}

// A button's box starts 5 below what is above it (its text a little lower still), and the next item starts
// where the box ends: buttons one under another never overlap.
void AddButtonItem(ItemColumn& column, const std::string& prefix, const DialogItem& item)
{
    column.cursor.y += 5 + kBoxAboveText * kButtonMargin;
    Entity* button =
        AddDialogTextButton(column, prefix + item.m_name, column.cursor.x + 20, item.m_text, kDialogButtonColor);
    column.cursor.y = BoxBottom(button);
}

void AddCheckboxItem(ItemColumn& column, const DialogItem& item)
{
    column.cursor.y += 5;
    Entity* box = AddCheckbox(column.content, "input_checkbox|" + item.m_name, item.m_text, column.cursor.x + 10,
                              column.cursor.y, item.m_ticked, 0, 1.0f);
    if (!box)
        return;
    box->GetFunction("OnButtonSelected")->Connect(&OnDialogButton);
    column.cursor.y += GetEntitySize(box).y + 5;
}

void AddTextInputItem(ItemColumn& column, const DialogItem& item)
{
    column.cursor.y += 5;
    float x = column.cursor.x + 10;
    const float y = column.cursor.y;
    uint32_t font = 0;
    float scale = 1.0f;
    ChooseFontForScreenLines(font, scale, 20.0f);
    if (!item.m_text.empty())
    {
        Entity* caption = AddTextLabel(column.content, "label", x, y + MapYFrom768(5), item.m_text);
        SetEntityFont(caption, font, scale);
        x += GetEntitySize(caption).x + 10;
    }
    QVFont* f = Font(font);
    const float letter = f ? f->MeasureTextSize("w", scale).x : 0.0f;
    float fieldWidth = static_cast<float>(item.m_maxLength) * letter;
    if (x + fieldWidth + 10 >= column.itemWidth)
        fieldWidth = column.itemWidth - x - 20;
    // A long caption must not leave a field too narrow to type into.
    fieldWidth = std::max(fieldWidth, letter);
    const float fieldHeight = std::max(1.3f * LineHeight(font, scale), 30.0f);
    Entity* frame = AddRectEntity(column.content, x, y, fieldWidth + 10, fieldHeight, kDialogFieldColor, 0);
    if (EntityComponent* rect = frame->FindComponentByName("RectRender"))
    {
        rect->GetVar("bmpBorderFileName")->Assign(std::string(kBorderFlat));
        rect->GetVar("borderColor")->Assign(kDialogButtonColor);
    }
    Entity* field = AddTextInput(frame, "input_string|" + item.m_name, 8, 3, item.m_value, fieldWidth, 0);
    SetEntityFont(field, font, scale);
    if (EntityComponent* input = field->FindComponentByName("InputTextRender"))
    {
        input->GetVar("truncateTextIfNeeded")->Assign(uint32_t(1));
        input->GetVar("borderColor")->Assign(uint32_t(0));
        input->GetVar("inputType")->Assign(uint32_t(3));
        input->GetVar("filtering")->Assign(uint32_t(1));
        input->GetVar("inputLengthMax")->Assign(item.m_maxLength);
    }
    ClearEntityTouchPadding(field);
    column.cursor.y += fieldHeight;
}

void AddEndItem(ItemColumn& column, const DialogItem& item)
{
    column.cursor.y += 5 + MapYFrom768(10) + kBoxAboveText * kButtonMargin;
    column.content->GetVar("returnName")->Assign(item.m_name);
    float x = column.cursor.x + 20;
    float bottom = column.cursor.y;
    if (!item.m_text.empty())
    {
        Entity* cancel = AddDialogTextButton(column, "button_cancel", x, item.m_text, kDialogCancelColor);
        x += GetEntitySize(cancel).x + 60;
        bottom = BoxBottom(cancel);
    }
    if (!item.m_value.empty())
    {
        Entity* ok = AddDialogTextButton(column, "button_ok", x, item.m_value, kDialogButtonColor);
        if (IsDesktopPlatform())
            BindKeyToButton(ok, WinKey::Return);
        bottom = std::max(bottom, BoxBottom(ok));
    }
    column.cursor.y = bottom;
}

// The "scroll_child" an item of the dialog sits in (at any depth); null outside a dialog.
Entity* FindContentOf(Entity* item)
{
    for (Entity* e = item; e; e = e->GetParent())
    {
        if (e->GetName() == "scroll_child")
            return e;
    }
    return nullptr;
}

Entity* DialogOfContent(Entity* content)
{
    Entity* scroll = content ? content->GetParent() : nullptr;
    return scroll ? scroll->GetParent() : nullptr;
}

void CancelDialogByBackKey(Entity* content)
{
    // Its own field lets the keyboard go with it, so no key typed during the collapse lands there.
    Entity* focused = GetNativeInputFocusEntity();
    for (Entity* e = focused; e; e = e->GetParent())
    {
        if (e != content)
            continue;
        if (EntityComponent* input = focused->FindComponentByName("InputTextRender"))
            (*input->GetFunction("CloseKeyboard"))(nullptr);
        break;
    }
    CloseGenericDialog(content, true);
}

void ForEachInTree(Entity* entity, void (*visit)(Entity*))
{
    std::vector<Entity*> tree{entity};
    entity->CollectDescendants(tree);
    for (Entity* e : tree)
        visit(e);
}
}  // namespace

float GetDialogFontScale() { return FitFontScaleToScreenLines(1, 1.0f, 15.6f); }

float GetDialogMargin()
{
    float margin = MapXFrom1024(100);
    if (GetScreenWidth() <= 480)
        margin = MapXFrom1024(40);
    if (!IsDesktopPlatform())
        margin = MapXFrom1024(28);
    return margin;
}

bool BuildDialogItems(Entity* scrollChild, const DialogDescription& description, float itemWidth)
{
    ItemColumn column;
    column.content = scrollChild;
    column.itemWidth = itemWidth;
    for (const DialogItem& item : description.m_items)
    {
        switch (item.m_kind)
        {
        case DialogItemKind::Label:
            AddLabel(column, item);
            break;
        case DialogItemKind::TextBox:
            AddTextBoxItem(column, item);
            break;
        case DialogItemKind::PlayerPicker:
            AddButtonItem(column, kPlayerPickerPrefix, item);
            break;
        case DialogItemKind::Button:
            AddButtonItem(column, "_button_", item);
            break;
        case DialogItemKind::Checkbox:
            AddCheckboxItem(column, item);
            break;
        case DialogItemKind::TextInput:
            AddTextInputItem(column, item);
            break;
        case DialogItemKind::End:
            AddEndItem(column, item);
            break;
        case DialogItemKind::Spacer:
            column.cursor.y += LineHeight(item.m_big ? 1 : 0, 1.0f);
            break;
        }
    }
    scrollChild->GetVar("embed_data")->Assign(description.m_embedData);
    return description.m_allowResize;
}

namespace
{
// The window for the description at the screen's size under parent, with its items, shrunk to them unless the
// description says otherwise and centred; scrollSize receives the size of its scroll area.
Entity* BuildDialogWindow(Entity* parent, const std::string& description, const DialogDescription& parsed,
                          Vector2& scrollSize)
{
    const float margin = GetDialogMargin();
    const float screenW = GetScreenWidthF();
    const float screenH = GetScreenHeightF();
    // On a touch screen the keyboard takes the lower half.
    const bool keyboardHalf = !IsDesktopPlatform() && parsed.m_hasTextInput;
    Vector2 windowSize(screenW - 2 * margin, keyboardHalf ? screenH / 2 - margin : screenH - 2 * margin);

    Entity* dialog = AddRectEntity(parent, margin, margin, windowSize.x, windowSize.y, kDialogWindowColor, 0);
    dialog->SetName(kDialogName);
    dialog->GetVar(kDescriptionVar)->Assign(description);
    if (EntityComponent* rect = dialog->FindComponentByName("RectRender"))
    {
        rect->GetVar("bmpBorderFileName")->Assign(std::string(kBorderFlat));
        rect->GetVar("borderColor")->Assign(kDialogButtonColor);
    }

    const float px = MapXFrom480(5);
    const float py = MapYFrom320(5);
    Entity* scroll = dialog->AddChild(new Entity("scroll"));
    scroll->GetVar("pos2d")->Assign(Vector2(px, py));
    scrollSize = Vector2(windowSize.x - 2 * px - 10, windowSize.y - 2 * py);
    scroll->GetVar("size2d")->Assign(scrollSize);
    scroll->AttachComponent(new TouchHandlerComponent());
    scroll->GetVar("color")->Assign(kScrollBarColor);
    scroll->AttachComponent(new ScrollComponent());
    scroll->AttachComponent(new FilterInputComponent());
    scroll->AttachComponent(new ScrollBarRenderComponent());
    Entity* content = scroll->AddChild(new Entity("scroll_child"));
    content->GetVar("embed_data")->Assign(std::string());
    content->GetVar("returnName")->Assign(std::string());
    scroll->AttachComponent(new RenderScissorComponent());

    const bool resize = BuildDialogItems(content, parsed, windowSize.x - 60);
    VariantList bounds{Variant(dialog)};
    UpdateScrollBounds(&bounds);

    // As the scroll measures it, so content that fits shows no scroll bar.
    const Vector2 used = GetScrollContentSize(content);
    // Content taller than the window takes more of the screen's height, down to a narrow edge, so that what ends
    // it (Cancel and OK) shows without scrolling where the screen has room.
    const bool taller = !keyboardHalf && used.y > scrollSize.y;
    const float tallest = std::max(scrollSize.y, screenH - 2 * MapYFrom768(kDialogEdge) - 2 * py);
    if (resize || taller)
    {
        if (resize)
        {
            scrollSize.x = std::min(scrollSize.x, used.x) + 10;
            scrollSize.y = std::min(scrollSize.y, used.y) + 10;
        }
        if (taller)
            scrollSize.y = std::min(used.y + 10, tallest);
        scroll->GetVar("size2d")->Assign(scrollSize);
        windowSize = scrollSize + Vector2(2 * px + 10, 2 * py);
        dialog->GetVar("size2d")->Assign(windowSize);
        const float top = keyboardHalf ? margin : (screenH - windowSize.y) / 2;
        const float left = resize ? (screenW - windowSize.x) / 2 : margin;
        dialog->GetVar("pos2d")->Assign(Vector2(left, top));
        UpdateScrollBounds(&bounds);
    }

    // Escape cancels the dialog, whatever buttons it has, also over the world select screen where no HUD is.
    TakeBackKey(dialog, [content] { CancelDialogByBackKey(content); });
    dialog->GetFunction("OnScreenSizeChanged")->Connect([dialog](VariantList*) { RebuildGenericDialog(dialog); });
    return dialog;
}

// Puts fresh, the last child of parent, where old is in the draw order: what was drawn above old stays above it.
void TakeOldPlace(Entity* parent, Entity* old, Entity* fresh)
{
    const std::vector<Entity*> children = parent->GetChildren();
    auto it = std::find(children.begin(), children.end(), old);
    if (it == children.end())
        return;
    for (++it; it != children.end(); ++it)
    {
        if (*it == fresh)
            continue;
        parent->DetachChild(*it, false);
        parent->AddChild(*it);
    }
}

// The items of content with that component whose names start with prefix, in order.
std::vector<Entity*> ItemsNamed(Entity* content, const std::string& prefix, const char* component)
{
    std::vector<Entity*> tree;
    content->CollectDescendants(tree);
    std::vector<Entity*> found;
    for (Entity* e : tree)
    {
        if (StartsWith(e->GetName(), prefix) && e->FindComponentByName(component))
            found.push_back(e);
    }
    return found;
}
}  // namespace

Entity* CreateGenericDialog(Entity* parent, const std::string& description)
{
    if (!parent)
        return nullptr;
    SlideHudOut();
    const DialogDescription parsed = ParseDialogDescription(description);
    Vector2 scrollSize;
    Entity* dialog = BuildDialogWindow(parent, description, parsed, scrollSize);
    Entity* scroll = dialog->FindEntityByName("scroll");
    const Vector2 windowSize = GetEntitySize(dialog);
    dialog->GetVar("size2d")->Assign(Vector2(windowSize.x, kDialogCollapsedHeight));
    ResizeEntityTo(dialog, windowSize, kDialogOpenMs, Interp::BounceOut, 0);
    scroll->GetVar("size2d")->Assign(Vector2(scrollSize.x, kDialogCollapsedHeight));
    ResizeEntityTo(scroll, scrollSize, kDialogOpenMs - 100, Interp::BounceOut, 0);
    // The first text input takes the keyboard as the dialog opens (not as it is rebuilt for a new size).
    const std::vector<Entity*> fields = ItemsNamed(dialog, "input_string|", "InputTextRender");
    if (!fields.empty())
        OpenTextInputKeyboard(fields.front());
    PlaySound("audio/dialog_open.wav");
    return dialog;
}

Entity* RebuildGenericDialog(Entity* dialog)
{
    Entity* parent = dialog ? dialog->GetParent() : nullptr;
    Entity* oldContent = dialog ? dialog->FindEntityByName("scroll_child") : nullptr;
    // A closing dialog collapses and goes as it is.
    if (!parent || !oldContent || dialog->GetName() != kDialogName)
        return nullptr;
    dialog->SetName(kReplacedName);
    dialog->MarkForDeletion();

    const std::string description = dialog->GetVar(kDescriptionVar)->GetString();
    Vector2 scrollSize;
    Entity* fresh = BuildDialogWindow(parent, description, ParseDialogDescription(description), scrollSize);
    Entity* content = fresh->FindEntityByName("scroll_child");
    // What the player typed and ticked, and what the dialog gathered to send, carry over item by item.
    const std::vector<Entity*> typedBefore = ItemsNamed(oldContent, "input_string|", "InputTextRender");
    const std::vector<Entity*> typedAfter = ItemsNamed(content, "input_string|", "InputTextRender");
    for (size_t i = 0; i < typedBefore.size() && i < typedAfter.size(); i++)
    {
        EntityComponent* before = typedBefore[i]->FindComponentByName("InputTextRender");
        SetEntityText(typedAfter[i], before->GetVar("text")->GetString());
        // The field that had the keyboard hands it to its new self: the old one gives it up as it goes, now rather
        // than with its dialog at the frame's end, so what is typed next reaches the new field and no other.
        if (GetNativeInputFocusEntity() == typedBefore[i])
        {
            typedBefore[i]->DeleteComponentByName("InputTextRender");
            OpenTextInputKeyboard(typedAfter[i]);
        }
    }
    const std::vector<Entity*> ticksBefore = ItemsNamed(oldContent, "input_checkbox|", "Button2D");
    const std::vector<Entity*> ticksAfter = ItemsNamed(content, "input_checkbox|", "Button2D");
    for (size_t i = 0; i < ticksBefore.size() && i < ticksAfter.size(); i++)
    {
        if (IsCheckboxChecked(ticksBefore[i]) != IsCheckboxChecked(ticksAfter[i]))
            SetCheckboxChecked(ticksAfter[i], IsCheckboxChecked(ticksBefore[i]));
    }
    content->GetVar("embed_data")->Assign(oldContent->GetVar("embed_data")->GetString());
    // In the old one's place, so what showed over it (the player picker, which keeps the Escape key and the
    // pointer) still does.
    TakeOldPlace(parent, dialog, fresh);
    // Moved aside for the player picker: it stays aside, disabled, one screen to the right.
    if (parent->FindEntityByName(kPlayerPickerName))
    {
        SetEntityPosition(fresh, GetEntityPosition(fresh) + Vector2(GetScreenWidthF(), 0));
        DisableEntityButtons(fresh, true);
    }
    return fresh;
}

void CloseGenericDialog(Entity* scrollChild, bool cancelled)
{
    Entity* dialog = nullptr;
    if (scrollChild)
    {
        dialog = DialogOfContent(scrollChild);
    }
    else
    {
        dialog = BaseAppInstance()->GetEntityRoot()->FindEntityByName(kDialogName);
        scrollChild = dialog ? dialog->FindEntityByName("scroll_child") : nullptr;
    }
    // A dialog closes once: a second route during the collapse finds it renamed.
    if (!dialog || !scrollChild || dialog->GetName() != kDialogName)
        return;
    if (Entity* parent = dialog->GetParent())
    {
        if (Entity* picker = parent->FindEntityByName(kPlayerPickerName))
            picker->MarkForDeletion();
    }
    DisableEntityButtons(scrollChild, true);
    dialog->SetName(kClosingName);
    GiveUpBackKey(dialog);

    Entity* scroll = scrollChild->GetParent();
    ResizeEntityTo(dialog, Vector2(GetEntitySize(dialog).x, kDialogCollapsedHeight), kDialogCloseMs, Interp::EaseIn,
                   0);
    ResizeEntityTo(scroll, Vector2(GetEntitySize(scroll).x, kDialogCollapsedHeight), kDialogCloseMs - 50,
                   Interp::EaseIn, 0);
    MessageManagerInstance()->CallEntityFunctionLater(dialog, kDialogCloseMs, "OnDelete", nullptr,
                                                      GetPreferredTiming());
    PlaySound("audio/dialog_close.wav");
    if (cancelled)
        PlaySound("audio/dialog_cancel.wav");
    SlideHudIn();

    Entity* menu = BaseAppInstance()->GetEntityRoot()->FindEntityByName("WorldSelectMenu");
    if (!menu)
        return;
    RestoreMenuAfterDialog(menu);
    if (Entity* fader = menu->FindEntityByName("WorldFader"))
    {
        // The menu is usable again at once, though the shade still fades.
        fader->DeleteComponentByName("TouchHandlerArcade");
        FadeOutAndDeleteEntity(fader, true, 400, 500, GetPreferredTiming());
    }
    if (dialog->GetParent() && dialog->GetParent()->GetName() == "DialogParent")
        DeleteEntityLater(dialog->GetParent(), 900, GetPreferredTiming());
}

void OnDialogButton(VariantList* list)
{
    Entity* button = ClickedEntity(list);
    Entity* content = FindContentOf(button);
    Entity* dialog = DialogOfContent(content);
    if (!button || !dialog)
        return;
    LogMenuClick(list);
    // A click that was on its way while the dialog began to close.
    if (dialog->GetName() != kDialogName)
        return;
    const std::string name = button->GetName();
    if (name == "button_ok")
    {
        DebugLog("OK");
        CloseGenericDialog(content, false);
        SendDialogReply(content);
    }
    else if (name == "button_cancel")
    {
        DebugLog("Canceled");
        CloseGenericDialog(content, true);
    }
    else if (StartsWith(name, kPlayerPickerPrefix))
    {
        OpenPlayerPicker(dialog, name.substr(std::string(kPlayerPickerPrefix).size()));
    }
    else if (StartsWith(name, "_button_"))
    {
        const std::string pressed = name.substr(8);
        DebugLog("You clicked button %s", pressed.c_str());
        AddEmbedData(dialog, "buttonClicked|" + pressed);
        CloseGenericDialog(content, false);
        SendDialogReply(content);
    }
}

void AddEmbedData(Entity* dialog, const std::string& text)
{
    Entity* content = dialog ? dialog->FindEntityByName("scroll_child") : nullptr;
    if (!content)
        return;
    Variant* data = content->GetVar("embed_data");
    data->Assign(data->GetString() + text + "\n");
}

void DisableMenuForDialog(Entity* menu)
{
    if (!menu)
        return;
    ForEachInTree(menu, [](Entity* e) {
        EntityComponent* button = e->FindComponentByName("Button2D");
        if (!button || button->GetVar("disabled")->GetUint32() == 1)
            return;
        button->GetVar("disabled")->Assign(uint32_t(1));
        e->GetVar(kDisabledByDialogVar)->Assign(uint32_t(1));
    });
}

void RestoreMenuAfterDialog(Entity* menu)
{
    if (!menu)
        return;
    ForEachInTree(menu, [](Entity* e) {
        Variant* mark = e->GetVarWithDefault(kDisabledByDialogVar, Variant(uint32_t(0)));
        if (mark->GetUint32() != 1)
            return;
        mark->Assign(uint32_t(0));
        if (EntityComponent* button = e->FindComponentByName("Button2D"))
            button->GetVar("disabled")->Assign(uint32_t(0));
    });
}
