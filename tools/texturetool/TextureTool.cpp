// PNG to .qvtex: 8 bits per channel RGB or RGBA, rows bottom first, optional mip chain, optional QVPACK.
#include <cstdio>

#include "tools/common/ImageFile.h"
#include "tools/common/QVPackWriter.h"
#include "tools/common/QVTexWriter.h"
#include "tools/common/ToolArgs.h"

namespace
{
// Exit status 2 marks a malformed command line; load, build and write failures return 1 instead.
int Usage()
{
    std::fprintf(stderr, "usage: texturetool [--mipmaps] [--rgb | --rgba] [--pack] input.png output.qvtex\n"
                         "  RGBA when the image has any alpha below 255 (or with --rgba), else RGB.\n"
                         "  Sides that are not powers of two are padded; the image sits in the top-left corner.\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    ToolArgs args(argc, argv, {});
    // Exactly two positionals, input then output; --rgb and --rgba together are refused, since
    // each would override the other below.
    if (!args.Ok() || args.Positionals().size() != 2 || (args.Has("rgb") && args.Has("rgba")))
        return Usage();
    const std::string& input = args.Positionals()[0];
    const std::string& output = args.Positionals()[1];

    std::string error;
    RasterImage image;
    if (!LoadImageFile(input, &image, &error))
    {
        std::fprintf(stderr, "texturetool: %s\n", error.c_str());
        return 1;
    }
    // The image's own alpha use picks the default, and either flag then overrides it; the check
    // above ensures at most one of them applies.
    bool alpha = ImageUsesAlpha(image);
    if (args.Has("rgb"))
        alpha = false;
    if (args.Has("rgba"))
        alpha = true;
    image = ConvertChannels(image, alpha ? 4 : 3);

    std::vector<uint8_t> container;
    // Build errors are prefixed with the input name, since they concern its content; load and
    // write errors are printed as they come.
    if (!BuildQVTex(image, args.Has("mipmaps"), &container, &error))
    {
        std::fprintf(stderr, "texturetool: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    if (!WriteAssetFile(output, container, args.Has("pack"), &error))
    {
        std::fprintf(stderr, "texturetool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
