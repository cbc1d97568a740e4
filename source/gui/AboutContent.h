#pragma once

// What the about screen shows: its title line, texts and link rows. The links are file URLs of pages shipped
// in the program directory's "about/" folder; no internet address is built in.

#include <string>
#include <vector>

struct AboutRow
{
    // The picture button's name; its image is "interface/" + key + ".qvtex".
    std::string m_key;
    std::string m_text;
    // Asked in the confirm pop-up before the page opens.
    std::string m_question;
    // File name under "about/".
    std::string m_page;
};

// The app title followed by the version in white: title + "`w " + version + " ``".
std::string MakeAboutTitleLine(const std::string& appTitle, const std::string& version);
// The title line, a line break, the notice line and the introduction.
std::string MakeAboutIntroText(const std::string& appTitle, const std::string& version);
const std::vector<AboutRow>& GetAboutRows();
const std::string& GetAboutCredits();

// "file://" + the percent-encoded absolute path of programDir + "about/" + page. Letters, digits, "-", ".",
// "_", "~" and "/" stay as they are; every other byte becomes "%XX".
std::string MakeAboutPageUrl(const std::string& programDir, const std::string& page);
