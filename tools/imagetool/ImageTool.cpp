// Draws the source images of the game's art as PNG files; the generators live beside this file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/common/ImageFile.h"
#include "tools/common/ToolArgs.h"
#include "tools/imagetool/AvatarArt.h"
#include "tools/imagetool/DialogArt.h"
#include "tools/imagetool/HudImages.h"
#include "tools/imagetool/InterfaceArt.h"
#include "tools/imagetool/MenuArt.h"
#include "tools/imagetool/SkyArt.h"
#include "tools/imagetool/WorldArt.h"

int main(int argc, char** argv)
{
    // No options are declared, so only positionals matter: the first is the mode, and the last is
    // always the output path.
    ToolArgs args(argc, argv, {});
    const std::vector<std::string>& positionals = args.Positionals();
    const std::string mode = positionals.empty() ? std::string() : positionals[0];
    // worldsheet <kind> [tint rrggbb] output.png
    if (args.Ok() && mode == "worldsheet" && (positionals.size() == 3 || positionals.size() == 4))
    {
        // The tint is only read when four positionals are given, parsed as hexadecimal from the
        // third; text that is not hex yields 0. With three positionals the default 0x9A7050 is
        // used.
        unsigned tint = positionals.size() == 4
                            ? static_cast<unsigned>(std::strtoul(positionals[2].c_str(), nullptr, 16))
                            : 0x9A7050u;
        RasterImage sheet;
        std::string error;
        // This path returns early with its own exit codes: 2 for an unknown sheet kind, 1 for a
        // write failure, 0 on success.
        if (!DrawWorldSheet(positionals[1], tint, &sheet))
        {
            std::fprintf(stderr, "imagetool: unknown world sheet %s\n", positionals[1].c_str());
            return 2;
        }
        if (!SavePngFile(positionals.back(), sheet, &error))
        {
            std::fprintf(stderr, "imagetool: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // image stays default-constructed unless a branch below matches, and that default is what
    // signals a usage error.
    RasterImage image;
    // Each branch needs both the mode and the exact positional count. The sky, avatar and flag
    // drawers fill image themselves, and on failure the image is reset so the usage message
    // follows. "title" takes an optional metrics argument in third place and otherwise passes an
    // empty string.
    if (args.Ok() && positionals.size() == 3 && mode == "box" &&
        (positionals[1] == "white" || positionals[1] == "upwhite" || positionals[1] == "dark"))
        image = DrawBorderImage(positionals[1]);
    else if (args.Ok() && positionals.size() == 2 && mode == "itembox")
        image = DrawItemBoxSheet();
    else if (args.Ok() && positionals.size() == 2 && mode == "checkbox")
        image = DrawCheckbox();
    else if (args.Ok() && positionals.size() == 2 && mode == "scrollcaps")
        image = DrawScrollBarCaps();
    else if (args.Ok() && positionals.size() == 2 && mode == "sliderknob")
        image = DrawSliderKnob();
    else if (args.Ok() && positionals.size() == 2 && mode == "genericmenu")
        image = DrawGenericMenu();
    else if (args.Ok() && positionals.size() == 2 && mode == "network")
        image = DrawNetworkIcon();
    else if (args.Ok() && (positionals.size() == 3 || positionals.size() == 4) && mode == "title")
        image = DrawTitlePlaque(positionals[1], positionals.size() == 4 ? positionals[2] : std::string());
    else if (args.Ok() && positionals.size() == 2 && mode == "popupbg")
        image = DrawPopupBackground();
    else if (args.Ok() && positionals.size() == 2 && mode == "popupbutton")
        image = DrawPopupButton();
    else if (args.Ok() && positionals.size() == 2 && mode == "aboutgame")
        image = DrawAboutGame();
    else if (args.Ok() && positionals.size() == 2 && mode == "aboutframework")
        image = DrawAboutFramework();
    else if (args.Ok() && positionals.size() == 3 && mode == "sky" && !DrawSkyImage(positionals[1], &image))
        image = RasterImage();
    else if (args.Ok() && positionals.size() == 2 && mode == "skinmarker")
        image = DrawSkinSelectedMarker();
    else if (args.Ok() && positionals.size() == 3 && mode == "hud")
        image = DrawHudImage(positionals[1]);
    else if (args.Ok() && positionals.size() == 3 && mode == "avatar" && !DrawAvatarImage(positionals[1], &image))
        image = RasterImage();
    else if (args.Ok() && positionals.size() == 3 && mode == "flag" && !DrawFlagImage(positionals[1], &image))
        image = RasterImage();
    // A wrong mode, a wrong argument count, an unknown kind or a drawer that fails all reach this
    // usage message, which exits with 2.
    if (!image.IsValid())
    {
        std::fprintf(stderr,
                     "usage: imagetool itembox|checkbox|scrollcaps|sliderknob|genericmenu|network|popupbg|popupbutton|"
                     "aboutgame|aboutframework output.png\n"
                     "       imagetool box white|upwhite|dark output.png\n"
                     "       imagetool hud <kind> output.png\n"
                     "       imagetool title font [metrics] output.png\n"
                     "       imagetool worldsheet <kind> [tint rrggbb] output.png\n"
                     "       imagetool sky sun|hills1|hills2|hills3|cloud|particles output.png\n"
                     "       imagetool avatar head|arm|puncharm|extraleg|hair|shirt|pants|faceitem|feet|handitem|face|"
                     "overlay output.png\n"
                     "       imagetool flag us|de|fr output.png\n");
        return 2;
    }
    std::string error;
    // A write failure exits with 1, so callers can tell it apart from the usage exit code of 2.
    if (!SavePngFile(positionals.back(), image, &error))
    {
        std::fprintf(stderr, "imagetool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
