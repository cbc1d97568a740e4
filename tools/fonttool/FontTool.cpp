// TrueType/OpenType/Type 1 to .qvfont with FreeType.
#include <cstdio>

#include "tools/common/FontBuilder.h"
#include "tools/common/FontColorTable.h"
#include "tools/common/QVPackWriter.h"
#include "tools/common/ToolArgs.h"

namespace
{
int Usage()
{
    // Exit code 2 marks bad arguments; build and write failures return 1.
    std::fprintf(stderr, "usage: fonttool --size PIXELS [--first CODE] [--end CODE] [--metrics FILE] [--pack]\n"
                         "                input-font output.qvfont\n"
                         "  Codes from --first (default 32) up to --end (exclusive, default 127).\n"
                         "  --metrics attaches a metrics file (the kerning of a Type 1 font).\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    // Only these four options take a value; --pack is a flag, and any other --name is stored as a
    // flag and never read.
    ToolArgs args(argc, argv, {"size", "first", "end", "metrics"});
    FontBuildOptions options;
    // --size is required despite IntValue's fallback; the IntValue calls run in order and stop at
    // the first bad number, whose message is printed below.
    if (!args.Ok() || args.Positionals().size() != 2 || !args.Has("size") ||
        !args.IntValue("size", 16, &options.pixelSize) || !args.IntValue("first", 32, &options.firstChar) ||
        !args.IntValue("end", 127, &options.endChar))
    {
        if (!args.Ok())
            std::fprintf(stderr, "fonttool: %s\n", args.Error().c_str());
        return Usage();
    }
    options.fontPath = args.Positionals()[0];
    options.metricsPath = args.Value("metrics");
    const std::string& output = args.Positionals()[1];

    std::string error;
    QVFontData font;
    std::vector<uint8_t> file;
    // BuildQVFont runs only after BuildFontData succeeds, and a failure in either is reported
    // against the input font path.
    if (!BuildFontData(options, DefaultFontColorTable(), &font, &error) || !BuildQVFont(font, &file, &error))
    {
        std::fprintf(stderr, "fonttool: %s: %s\n", options.fontPath.c_str(), error.c_str());
        return 1;
    }
    // With --pack the finished .qvfont is wrapped in QVPACK before writing.
    if (!WriteAssetFile(output, file, args.Has("pack"), &error))
    {
        std::fprintf(stderr, "fonttool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
