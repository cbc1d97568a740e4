#include <string>
#include <vector>

#include "source/gui/DialogItemIcon.h"
#include "source/gui/GenericDialog.h"
#include "tests/game/gui/dialogs/DialogTestSupport.h"
#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/TestItems.h"
#include "vantor/gui/EntityAccessors.h"

namespace
{
class DialogItemIconTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        const std::vector<uint8_t> items = ItemDataWriter::Write(TestItemRecords());
        ASSERT_TRUE(app()->GetItemInfoManager().Load(items.data(), items.size()));
    }

    Entity* InDialog(const std::string& name)
    {
        Entity* dialog = Find("GenericDialog");
        return dialog ? dialog->FindEntityByName(name) : nullptr;
    }
};

// The icon stands where the label would have started, as tall and wide as the label's one line, and the label
// moves right past it by 16 (on a 1024-wide screen).
TEST_F(DialogItemIconTest, KnownItemPutsItsIconBeforeTheLabel)
{
    ASSERT_NE(Open("add_label_with_icon|small|Crates for sale|left|6\nend_dialog|d||OK\n"), nullptr);
    Entity* label = InDialog("label");
    Entity* icon = InDialog("tileIcon");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(icon, nullptr);
    auto* component = static_cast<DialogItemIconComponent*>(icon->FindComponentByName("DialogItemIcon"));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetItemId(), 6);

    const Vector2 side = GetEntitySize(icon);
    EXPECT_EQ(side.x, side.y);
    EXPECT_EQ(side.y, GetEntitySize(label).y);
    EXPECT_GT(side.y, 10.0f);
    EXPECT_EQ(GetEntityPosition(icon), Vector2(15, GetEntityPosition(label).y));
    EXPECT_FLOAT_EQ(GetEntityPosition(label).x, 15 + side.x + 16);

    // Drawing it outside a world (no item sheets loaded) is safe.
    VariantList list{Variant(Vector2(0, 0))};
    (*icon->GetFunction("OnRender"))(&list);
}

// An id the item table does not hold (it has 113 items) shows no icon: the label keeps its place.
TEST_F(DialogItemIconTest, UnknownItemAddsNoIcon)
{
    for (const char* id : {"5000", "-3", "113"})
    {
        SCOPED_TRACE(id);
        ASSERT_NE(Open(std::string("add_label_with_icon|small|Mystery|left|") + id + "\nend_dialog|d||OK\n"), nullptr);
        ASSERT_NE(InDialog("label"), nullptr);
        EXPECT_EQ(GetEntityPosition(InDialog("label")).x, 15);
        EXPECT_EQ(InDialog("tileIcon"), nullptr);
        CloseGenericDialog(nullptr, true);
    }
}
}  // namespace
