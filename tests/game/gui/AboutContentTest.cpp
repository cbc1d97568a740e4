/*
 * Checks the About screen's text helpers. The title line puts the version in white colour codes
 * and opens the intro text. The row table holds two entries with their keys, pages and questions.
 * Page URLs become file URLs under the folder's about directory, with reserved and non-ASCII bytes
 * percent-encoded.
 */
#include <gtest/gtest.h>

#include <string>

#include "source/gui/AboutContent.h"

TEST(AboutContent, TitleLineShowsTheVersionInWhite)
{
    EXPECT_EQ(MakeAboutTitleLine("Quillmoor", "V0.01"), "Quillmoor`w V0.01 ``");
    const std::string intro = MakeAboutIntroText("Quillmoor", "V0.01");
    EXPECT_EQ(
        intro.rfind("Quillmoor`w V0.01 ``\nA development build: it talks only to the server you point it at.\n", 0),
        0u);
}

TEST(AboutContent, RowsLinkToShippedPages)
{
    ASSERT_EQ(GetAboutRows().size(), 2u);
    EXPECT_EQ(GetAboutRows()[0].m_key, "about_game");
    EXPECT_EQ(GetAboutRows()[0].m_page, "game.html");
    EXPECT_EQ(GetAboutRows()[1].m_key, "about_framework");
    EXPECT_EQ(GetAboutRows()[1].m_question, "Open the framework's page in your browser?");
}

TEST(AboutContent, PageUrlsArePercentEncodedFileUrls)
{
    EXPECT_EQ(MakeAboutPageUrl("/opt/quill moor/bin/", "game.html"), "file:///opt/quill%20moor/bin/about/game.html");
    // A folder without a trailing slash still gets one before "about/", and #, ? and % become %23,
    // %3F and %25.
    EXPECT_EQ(MakeAboutPageUrl("/tmp/a#b?c%d", "framework.html"), "file:///tmp/a%23b%3Fc%25d/about/framework.html");
    // Each byte of a UTF-8 character is encoded on its own in upper-case hex: é gives %C3%A9.
    EXPECT_EQ(MakeAboutPageUrl("/h/\xc3\xa9/", "game.html"), "file:///h/%C3%A9/about/game.html");
}
