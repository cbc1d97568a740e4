/*
 * Builds the about screen's strings and rows: the title line with the version, the introduction,
 * the credits, the two link rows and the file URL a row opens. The rows and credits are
 * function-local statics built on their first call, so the references returned stay valid for the
 * program's life and callers may keep pointers into them.
 */
#include "source/gui/AboutContent.h"

#include <cstdio>

std::string MakeAboutTitleLine(const std::string& appTitle, const std::string& version)
{
    return appTitle + "`w " + version + " ``";
}

std::string MakeAboutIntroText(const std::string& appTitle, const std::string& version)
{
    return MakeAboutTitleLine(appTitle, version) +
           "\nA development build: it talks only to the server you point it at.\n\n"
           "Quillmoor is a sandbox of worlds made of tiles. Punch tiles out of the ground and place new ones, plant "
           "seeds and harvest the trees that grow from them, and chat with the other players of a world.";
}

const std::vector<AboutRow>& GetAboutRows()
{
    static const std::vector<AboutRow> rows = {
        {"about_game", "Quillmoor, the game: its client, its screens and its local test server.",
         "Open the game's page in your browser?", "game.html"},
        {"about_framework", "Vantor, the 2D framework the game runs on.", "Open the framework's page in your browser?",
         "framework.html"},
    };
    return rows;
}

const std::string& GetAboutCredits()
{
    static const std::string credits =
        "Art, sounds and music are made at build time by the project's own tools; the letters come from free fonts. "
        "Thanks to the authors of the free libraries this program is built on.";
    return credits;
}

std::string MakeAboutPageUrl(const std::string& programDir, const std::string& page)
{
    std::string path = programDir;
    // An empty programDir gives "/about/" + page, and a directory already ending in a slash gets
    // no second one.
    if (path.empty() || path.back() != '/')
        path += '/';
    path += "about/" + page;
    std::string url = "file://";
    // Reading each byte as unsigned char keeps bytes above 127 from sign-extending, so a UTF-8
    // byte such as 0xC3 prints as "%C3" and fits the buffer.
    for (unsigned char c : path)
    {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || c == '/';
        if (keep)
        {
            url += static_cast<char>(c);
            continue;
        }
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        url += escaped;
    }
    return url;
}
