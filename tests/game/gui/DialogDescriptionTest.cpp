/*
 * Checks ParseDialogDescription, which turns a dialog text of one bar-separated command per line
 * into item records and description-wide fields. The description-wide fields are resizing, text
 * input, the return name and the embedded data. The Describe helpers flatten a whole parse to one
 * string, so each table row compares a parse in one expectation. Every row also compares the whole
 * debug log of its parse. Two further tests read a full shop dialog and a text longer than the
 * parser's byte limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "source/gui/DialogDescription.h"
#include "tests/support/LogCapture.h"

namespace
{
// One record as short text, so a table can say what a description gives.
std::string Describe(const DialogItem& item)
{
    // Each kind prints only the fields it fills, so a stray value in an unused field does not
    // change the text.
    switch (item.m_kind)
    {
    case DialogItemKind::Label:
        // The icon is printed only when the item id is not negative, so an item id of -1 shows a
        // label without one.
        return "label(" + std::string(item.m_big ? "big" : "small") + "," + (item.m_centered ? "center" : "left") +
               "," + item.m_text + (item.m_itemId >= 0 ? ",icon " + std::to_string(item.m_itemId) : "") + ")";
    case DialogItemKind::TextBox:
        return "textbox(" + std::string(item.m_centered ? "center" : "left") + "," + item.m_text + ")";
    case DialogItemKind::PlayerPicker:
        return "picker(" + item.m_name + "," + item.m_text + ")";
    case DialogItemKind::Button:
        return "button(" + item.m_name + "," + item.m_text + ")";
    case DialogItemKind::Checkbox:
        return "checkbox(" + item.m_name + "," + item.m_text + "," + (item.m_ticked ? "1" : "0") + ")";
    case DialogItemKind::TextInput:
        return "input(" + item.m_name + "," + item.m_text + "," + item.m_value + "," +
               std::to_string(item.m_maxLength) + ")";
    case DialogItemKind::End:
        return "end(" + item.m_name + "," + item.m_text + "," + item.m_value + ")";
    case DialogItemKind::Spacer:
        return std::string("spacer(") + (item.m_big ? "big" : "small") + ")";
    }
    // Reached only for a kind value outside the enum, since every case returns.
    return "?";
}

std::string Describe(const DialogDescription& d)
{
    // The items, each followed by ";", then the description-wide fields, so an empty parse gives
    // exactly kPlain.
    std::string out;
    for (const DialogItem& item : d.m_items)
        out += Describe(item) + ";";
    out += std::string(" resize=") + (d.m_allowResize ? "1" : "0") + " input=" + (d.m_hasTextInput ? "1" : "0") +
           " return=[" + d.m_returnName + "] embed=[" + d.m_embedData + "]";
    return out;
}

// One table row of a server text, the Describe output it must give, and the debug lines it must
// log.
struct DescriptionCase
{
    // Used as the generated test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* m_label;
    std::string m_text;
    std::string m_expected;
    // The whole debug output of the parse.
    std::string m_log;
};

// The fixture has no set-up of its own; each instance gets one DescriptionCase from the
// instantiation below.
class DialogDescriptionTable : public ::testing::TestWithParam<DescriptionCase>
{};

TEST_P(DialogDescriptionTable, GivesTheRecordsAndLines)
{
    const DescriptionCase& c = GetParam();
    // Opened before the parse, so every line the parser logs must match m_log exactly, including
    // each "Got" line and its order.
    LogCapture log;
    EXPECT_EQ(Describe(ParseDialogDescription(c.m_text)), c.m_expected);
    EXPECT_EQ(log.Output(), c.m_log);
}

// The fields of a description with no disable_resize, text input, end_dialog or embed_data line:
// resizing is on unless disabled.
const char* const kPlain = " resize=1 input=0 return=[] embed=[]";

// Texts take the default colour `$ until set_default_color changes it, and <CR> becomes a newline.
// Commands match only exactly, so a different case, a trailing space or an extra letter is just
// logged. A button needs four fields, a spacer two, and a checkbox is unticked only by exactly
// "0". Maximum lengths are clamped to 1..255, with a non-number giving 1. A text input line turns
// input on even when too short to give an item. Only the first end_dialog counts, and it sets the
// return name. Each embed_data field gets a bar after it and each line a newline.
INSTANTIATE_TEST_SUITE_P(
    Lines, DialogDescriptionTable,
    ::testing::Values(
        DescriptionCase{"BigCentredLabel", "add_label|big|Hello|center", "label(big,center,`$Hello``);" + std::string(kPlain),
                        "Got add_label\n"},
        DescriptionCase{"DefaultColourAppliesToLaterLines", "add_textbox|A|left\nset_default_color|`w\nadd_textbox|Hi|left",
                        "textbox(left,`$A``);textbox(left,`wHi``);" + std::string(kPlain),
                        "Got add_textbox\nGot set_default_color\nGot add_textbox\n"},
        DescriptionCase{"LineBreakInATextBox", "add_textbox|a<CR>b|x", "textbox(left,`$a\nb``);" + std::string(kPlain),
                        "Got add_textbox\n"},
        DescriptionCase{"ButtonWithThreeFieldsIsSkippedSilently", "add_button|b1|Go", kPlain, "Got add_button\n"},
        DescriptionCase{"ButtonWithFourFields", "add_button|b1|Go|x", "button(b1,`$Go``);" + std::string(kPlain),
                        "Got add_button\n"},
        DescriptionCase{"SpacerAloneIsSkipped", "add_spacer", kPlain, "Got add_spacer\n"},
        DescriptionCase{"BigSpacer", "add_spacer|big", "spacer(big);" + std::string(kPlain), "Got add_spacer\n"},
        DescriptionCase{"EndWithoutCancel", "end_dialog|d||Close",
                        "end(d,,Close); resize=1 input=0 return=[d] embed=[]", "Got end_dialog\n"},
        DescriptionCase{"DisableResize", "disable_resize", " resize=0 input=0 return=[] embed=[]",
                        "Got disable_resize\n"},
        DescriptionCase{"CrLfEndings", "add_label|small|A|left\r\nadd_spacer|big\r\n",
                        "label(small,left,`$A``);spacer(big);" + std::string(kPlain),
                        "Got add_label\nGot add_spacer\n"},
        DescriptionCase{"EmptyLinesAndALineOfOnlyCr", "\n\r\n\nadd_spacer|x\n\n", "spacer(small);" + std::string(kPlain),
                        "Got add_spacer\n"},
        DescriptionCase{"TrailingBarGivesAnEmptyTickedField", "add_checkbox|n|l|",
                        "checkbox(n,`$l``,1);" + std::string(kPlain), "Got add_checkbox\n"},
        DescriptionCase{"CheckboxUntickedOnlyByZero", "add_checkbox|n|l|0\nadd_checkbox|m|k|00",
                        "checkbox(n,`$l``,0);checkbox(m,`$k``,1);" + std::string(kPlain),
                        "Got add_checkbox\nGot add_checkbox\n"},
        DescriptionCase{"UnknownAndUntrimmedCommands", "add_labels|big|x|y\nadd_label |big|x|y\nADD_LABEL|big|x|y",
                        kPlain, "Got add_labels\nGot add_label \nGot ADD_LABEL\n"},
        DescriptionCase{"ShortLabel", "add_label|big|x", kPlain, "Got add_label\nError with add_label parms\n"},
        DescriptionCase{"ShortIconLabel", "add_label_with_icon|big|x|left", kPlain,
                        "Got add_label_with_icon\nError with add_label parms\n"},
        DescriptionCase{"ShortTextBox", "add_textbox|x", kPlain, "Got add_textbox\nError with add_textbox parms\n"},
        DescriptionCase{"ShortPicker", "add_player_picker|p", kPlain,
                        "Got add_player_picker\nError with add_player_picker parms\n"},
        DescriptionCase{"ShortTextInput", "add_text_input|n|c|d", " resize=1 input=1 return=[] embed=[]",
                        "Got add_text_input\nError with add_text_input parms\n"},
        DescriptionCase{"ShortEnd", "end_dialog|d|c", kPlain, "Got end_dialog\nError with end_dialog parms\n"},
        DescriptionCase{"ShortCheckboxAndColourAreSilent", "add_checkbox|n|l\nset_default_color\nadd_label|s|t|l",
                        "label(small,left,`$t``);" + std::string(kPlain),
                        "Got add_checkbox\nGot set_default_color\nGot add_label\n"},
        DescriptionCase{"MaximumLengthsAreClamped",
                        "add_text_input|a||d|0\nadd_text_input|b||d|-5\nadd_text_input|c|Cap|d|99999\n"
                        "add_text_input|e||d|x\nadd_text_input|f||d|12",
                        "input(a,,d,1);input(b,,d,1);input(c,`$Cap``,d,255);input(e,,d,1);input(f,,d,12); "
                        "resize=1 input=1 return=[] embed=[]",
                        "Got add_text_input\nGot add_text_input\nGot add_text_input\nGot add_text_input\n"
                        "Got add_text_input\n"},
        DescriptionCase{"TheWordInALabelIsNoTextInput", "add_label|big|add_text_input|left",
                        "label(big,left,`$add_text_input``);" + std::string(kPlain), "Got add_label\n"},
        DescriptionCase{"SecondEndIsIgnored", "end_dialog|a|C|O\nend_dialog|b|X|Y",
                        "end(a,C,O); resize=1 input=0 return=[a] embed=[]",
                        "Got end_dialog\nGot end_dialog\nIgnoring a second end_dialog\n"},
        DescriptionCase{"EmbeddedDataInOrder", "embed_data|tilex|5\nembed_data\nembed_data|a||\nembed_data|tiley|7",
                        " resize=1 input=0 return=[] embed=[tilex|5|\n\na|||\ntiley|7|\n]",
                        "Got embed_data\nGot embed_data\nGot embed_data\nGot embed_data\n"},
        DescriptionCase{"IconLabelAndPickerAndExtraFields",
                        "add_label_with_icon|big|Shop|left|2|extra\nadd_player_picker|target|Give to...|more",
                        "label(big,left,`$Shop``,icon 2);picker(target,`$Give to...``);" + std::string(kPlain),
                        "Got add_label_with_icon\nGot add_player_picker\n"},
        DescriptionCase{"ServerTextIsNoFormat", "add_label|big|%s%n%s|center",
                        "label(big,center,`$%s%n%s``);" + std::string(kPlain), "Got add_label\n"}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.m_label); });

// One line of each command: the set_default_color at the top gives `o to every later text but the
// end_dialog's buttons. Fields past those a command uses, such as noflags, are dropped.
TEST(DialogDescription, AShopWithEveryKindOfItemReadsWhole)
{
    LogCapture log;
    const DialogDescription d = ParseDialogDescription("set_default_color|`o\n"
                                                       "add_label_with_icon|big|Shop|left|2\n"
                                                       "add_spacer|small\n"
                                                       "add_textbox|How many?<CR>Max 99.|left\n"
                                                       "add_text_input|amount|Amount:|1|2\n"
                                                       "add_checkbox|gift|Gift wrap|0\n"
                                                       "add_button|buy|Buy now|noflags\n"
                                                       "add_player_picker|target|Give to...\n"
                                                       "embed_data|tilex|5\n"
                                                       "embed_data|tiley|7\n"
                                                       "end_dialog|shop|Cancel|OK\n");
    // The input keeps its default value "1" and maximum length 2 uncoloured, and the two
    // embed_data lines keep their order.
    EXPECT_EQ(Describe(d), "label(big,left,`oShop``,icon 2);spacer(small);textbox(left,`oHow many?\nMax 99.``);"
                           "input(amount,`oAmount:``,1,2);checkbox(gift,`oGift wrap``,0);button(buy,`oBuy now``);"
                           "picker(target,`oGive to...``);end(shop,Cancel,OK); resize=1 input=1 return=[shop] "
                           "embed=[tilex|5|\ntiley|7|\n]");
}

TEST(DialogDescription, ALongTextIsCutAtTheCallsLimit)
{
    // The spacer line starts 10 bytes before the limit: only "add_spacer" of it is read, which is too short.
    std::string text(5110, '\n');
    text += "add_spacer|big\n";
    // The 24-byte label lines are appended until the text reaches at least 6000 bytes, all of them
    // past the cut.
    while (text.size() < 6000)
        text += "add_label|big|late|left\n";
    LogCapture log;
    const DialogDescription d = ParseDialogDescription(text);
    EXPECT_TRUE(d.m_items.empty());
    // The logged size is the whole text's, not the part read.
    EXPECT_TRUE(log.HasLine("Dialog description of " + std::to_string(text.size()) +
                            " bytes, reading only the first 5120"));
    // A single "Got" line shows that no label past the cut was looked at.
    EXPECT_EQ(log.Count("Got "), 1u);
    EXPECT_TRUE(log.HasLine("Got add_spacer"));

    // Exactly at the limit nothing is cut.
    std::string fits(5120 - 15, '\n');
    fits += "add_spacer|big\n";
    // 5105 newlines plus the 15-byte spacer line end exactly on byte 5120.
    ASSERT_EQ(fits.size(), 5120u);
    // The limit is inclusive: a 5120-byte text is read whole and its spacer kept.
    EXPECT_EQ(ParseDialogDescription(fits).m_items.size(), 1u);
}
}  // namespace
