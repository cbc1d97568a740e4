// Wraps any file in a QVPACK container (zlib).
#include <cstdio>

#include "tools/common/ByteIO.h"
#include "tools/common/QVPackWriter.h"
#include "tools/common/ToolArgs.h"

int main(int argc, char** argv)
{
    ToolArgs args(argc, argv, {"level"});
    int level = 9;
    // The command needs exactly two positionals, input then output; --level defaults to 9 and must
    // be 0 to 9, else usage is printed with exit code 2.
    if (!args.Ok() || args.Positionals().size() != 2 || !args.IntValue("level", 9, &level) || level < 0 || level > 9)
    {
        std::fprintf(stderr, "usage: packtool [--level 0-9] input output\n");
        return 2;
    }
    std::string error;
    std::vector<uint8_t> input, packed;
    // The steps stop at the first failure, whose error message is printed with exit code 1.
    if (!ReadFileBytes(args.Positionals()[0], &input, &error) ||
        !BuildQVPack(input.data(), input.size(), &packed, &error, level) ||
        !WriteFileBytes(args.Positionals()[1], packed, &error))
    {
        std::fprintf(stderr, "packtool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
