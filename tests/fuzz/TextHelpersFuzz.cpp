// Key-value texts (LineScanner, LineReader read whole and a few bytes at a time, fields) and the length-prefixed
// text forms of files and buffers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/core/BinaryIO.h"
#include "vantor/core/LineReader.h"
#include "vantor/core/LineScanner.h"
#include "vantor/core/TextUtils.h"

// Each stage meets the same input: key-value lines, line reading whole against sliced, field
// helpers, then the buffer and FILE text forms, with traps where the ways of reading must agree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 1 MiB (1 << 20 bytes) end the run at once.
    if (size > 1 << 20)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    LineScanner scanner(text);
    scanner.FindValue("server", 1, "|");
    scanner.FindValue("", 0, "|");
    for (uint32_t line = 0; line < 8; line++)
        scanner.SplitLine(line, "|");
    // The key list holds an empty key and "server" twice, so the check below can demand that slot
    // 3 carries the same value as slot 0.
    scanner.StartSearch({"server", "port", "", "server"}, 1, "|");
    // Search returns true once the search is finished; the work given per call is 1 to 7, from
    // size % 7, so a search stopped and taken up again is covered.
    while (!scanner.Search(1 + size % 7))
    {}
    // The same search with values cut short: each the first bytes of the whole one, cut when that was longer.
    LineScanner cutting(text);
    // The cap on value length, 0 to 7 from the second byte: a byte of 0x0B gives 3, so a value
    // "abcdef" must come back as "abc" with WasCut set.
    const size_t most = size > 1 ? data[1] % 8 : 0;
    cutting.StartSearch({"server", "port", "", "server"}, 1, "|", most);
    while (!cutting.Search(1 + size % 5))
    {}
    for (size_t i = 0; i < 4; i++)
    {
        const std::string& value = scanner.Value(i);
        // Found flags must agree, the capped value must be the first most bytes of the whole one,
        // WasCut must hold exactly when the whole value was longer than most, and the repeated key
        // must match slot 0.
        if (cutting.Found(i) != scanner.Found(i) || cutting.Value(i) != value.substr(0, most) ||
            cutting.WasCut(i) != (value.size() > most) || scanner.Value(i) != scanner.Value(i == 3 ? 0 : i))
            __builtin_trap();
    }

    std::vector<std::string> whole;
    LineReader lines(text);
    std::string_view line;
    while (lines.Next(line))
        whole.emplace_back(line);
    LineReader sliced(text);
    // Bytes per call, 1 to 16 from the first byte, so one long line spans several calls.
    const size_t slice = size > 0 ? 1 + data[0] % 16 : 1;
    size_t count = 0;
    while (!sliced.AtEnd())
    {
        size_t budget = slice;
        // A false return with AtEnd still false means the line is not finished yet; the loop calls
        // again until it is.
        if (!sliced.Next(line, budget))
            continue;
        if (count >= whole.size() || line != whole[count])
            __builtin_trap();
        count++;
    }
    if (count != whole.size())
        __builtin_trap();
    std::string_view fields[4];
    LeadingFields(text, "|", fields, 4);
    std::string_view field;
    FieldOfText(text, 3, "|", field);
    FirstFieldEquals(text, "server", "|");
    ExtractField(text, 2, '|');
    ExtractField(text, -1, '=');
    SplitText(text, "|");
    ParseIntText(text);
    RemoveColorCodes(text);
    KeepPrintableChars(text, true);

    std::vector<uint8_t> buffer(data, data + size);
    int32_t offset = 0;
    std::string piece;
    // Called until it returns false, which advances through the buffer with offset.
    while (CopyShortText(piece, buffer.data(), static_cast<int32_t>(buffer.size()), &offset, false))
    {}
    uint8_t block[16];
    // The start offset comes from the first byte (0 to 255), so it can lie past the end of a short
    // buffer.
    offset = size > 0 ? data[0] : 0;
    CopyBlockAtOffset(block, buffer.data(), sizeof block, static_cast<int32_t>(buffer.size()), &offset, false);

    if (size > 0)
    {
        // fmemopen is only tried on non-empty input; the loop reads length-prefixed texts from the
        // stream until one read returns false.
        if (FILE* file = fmemopen(buffer.data(), buffer.size(), "rb"))
        {
            while (ReadLengthPrefixedText(piece, file))
            {}
            fclose(file);
        }
    }
    return 0;
}
