#pragma once

// The game's readers of texts from outside (the server-address reply, control texts, the key-value strings of
// remote calls, world lists, dialog descriptions, chat) and the shapes of text that cost a line or field splitter
// most, made at any size. For the test that holds each reader to its budget at 16 MiB and the benchmark that
// prints what each shape costs.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "source/gui/DialogDescription.h"
#include "source/gui/WorldList.h"
#include "source/net/KeyValueText.h"
#include "source/net/ServerAddressReply.h"

namespace outside_texts
{
// The pattern repeated up to size bytes (the last copy cut).
inline std::string Repeat(const std::string& pattern, size_t size)
{
    std::string text;
    text.reserve(size);
    while (text.size() + pattern.size() <= size)
        text += pattern;
    text.append(pattern, 0, size - text.size());
    return text;
}

// head, then the pattern repeated up to size bytes in all.
inline std::string Led(const std::string& head, const std::string& pattern, size_t size)
{
    return head + Repeat(pattern, size > head.size() ? size - head.size() : 0);
}

struct Shape
{
    const char* name;
    // The text of size bytes for a reader whose texts start with head and whose lines are found by key.
    std::function<std::string(const std::string& head, const std::string& key, size_t size)> make;
};

// The reference, ordinary text with no line or field in it, comes first.
inline std::vector<Shape> Shapes()
{
    using S = const std::string&;
    return {
        {"plain text", [](S head, S, size_t n) { return Led(head, "abcdefghijklmnopqrstuvwxyz", n); }},
        {"all newlines", [](S head, S, size_t n) { return Led(head, "\n", n); }},
        {"all bars", [](S head, S, size_t n) { return Led(head, "|", n); }},
        {"all returns", [](S head, S, size_t n) { return Led(head, "\r", n); }},
        {"all CR LF", [](S head, S, size_t n) { return Led(head, "\r\n", n); }},
        {"bar lines", [](S head, S, size_t n) { return Led(head, "|\n", n); }},
        {"one long value", [](S head, S key, size_t n) { return Led(head + key + "|", "x", n); }},
        {"one long value of bars", [](S head, S key, size_t n) { return Led(head + key + "|", "|", n); }},
        {"one long value of digits", [](S head, S key, size_t n) { return Led(head + key + "|", "7", n); }},
        {"many keys", [](S head, S key, size_t n) { return Led(head, key + "|1\n", n); }},
        {"keys without a separator", [](S head, S key, size_t n) { return Led(head, key, n); }},
    };
}

struct Reader
{
    const char* name;
    // What its texts start with, and the key its lines are looked up by.
    std::string head;
    std::string key;
    std::function<void(const std::string&)> read;
};

// The readers that need nothing but the text.
inline std::vector<Reader> Readers()
{
    return {
        {"address reply", "", "server", [](const std::string& text) { ParseServerAddressReply(text); }},
        {"control text values", "action|play_sfx\n", "file",
         [](const std::string& text) {
             std::string value;
             int32_t number = 0;
             GetTextValue(text, "action|", value);
             GetTextValue(text, "file|", value);
             GetTextValueInt(text, "delayMS|", number);
         }},
        {"remote call values", "spawn|avatar\n", "colrect",
         [](const std::string& text) {
             std::string value;
             int32_t number = 0;
             float pair[2];
             Rect rect;
             GetTextValue(text, "netID|", value);
             GetTextValue(text, "name|", value);
             GetTextValueInt(text, "userID|", number);
             GetTextValueFloatPair(text, "colrect|", pair);
             GetTextValueRect(text, "colrect|", rect);
         }},
        {"world list", "", "add_floater", [](const std::string& text) { ParseWorldList(text); }},
        {"dialog description", "", "add_label", [](const std::string& text) { ParseDialogDescription(text); }},
        {"chat faces", "", ":)",
         [](const std::string& text) {
             std::string chat = text;
             StripEmoticons(chat);
         }},
    };
}
}  // namespace outside_texts
