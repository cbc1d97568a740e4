// Key-value texts (LineScanner, fields) and the length-prefixed text forms of files and buffers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vantor/core/BinaryIO.h"
#include "vantor/core/LineScanner.h"
#include "vantor/core/TextUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    LineScanner scanner(text);
    scanner.FindValue("server", 1, "|");
    scanner.FindValue("", 0, "|");
    for (uint32_t line = 0; line < scanner.GetLineCount() && line < 8; line++)
        scanner.SplitLine(line, "|");
    ExtractField(text, 2, '|');
    ExtractField(text, -1, '=');
    SplitText(text, "|");
    ParseIntText(text);
    RemoveColorCodes(text);
    KeepPrintableChars(text, true);

    std::vector<uint8_t> buffer(data, data + size);
    int32_t offset = 0;
    std::string piece;
    while (CopyShortText(piece, buffer.data(), static_cast<int32_t>(buffer.size()), &offset, false))
    {}
    uint8_t block[16];
    offset = size > 0 ? data[0] : 0;
    CopyBlockAtOffset(block, buffer.data(), sizeof block, static_cast<int32_t>(buffer.size()), &offset, false);

    if (size > 0)
    {
        if (FILE* file = fmemopen(buffer.data(), buffer.size(), "rb"))
        {
            while (ReadLengthPrefixedText(piece, file))
            {}
            fclose(file);
        }
    }
    return 0;
}
