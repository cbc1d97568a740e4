#pragma once

// The game's key-value texts: lines of a key, "|" and a value, separated by "\n" ("\r" also ends a value).
// Keys are looked up with their "|" ("netID|") and match anywhere in the text, not only at a line start.

#include <cstdint>
#include <string>

#include "vantor/core/MathTypes.h"

// The value after the occurrence-th (1-based) appearance of key; false and out unchanged when there is none.
bool GetTextValue(const std::string& text, const std::string& key, std::string& out, int32_t occurrence = 1);
// The value's leading decimal number (optional sign; 0 when none), clamped to the int32 range; out unchanged
// when the key is missing.
bool GetTextValueInt(const std::string& text, const std::string& key, int32_t& out);
// Two numbers separated by "|". With only one, out[1] is 0, a warning goes to the console and it is false.
bool GetTextValueFloatPair(const std::string& text, const std::string& key, float out[2]);
// Four numbers separated by "|" as (left, top, right, bottom); fewer give an all-zero rectangle and false.
bool GetTextValueRect(const std::string& text, const std::string& key, Rect& out);

// One of the 33 words of the default player names, picked by rand().
std::string RandomNameWord();
// Removes the chat faces ":)", ">:(", ":(", ":O", ":P", ":o" and ":p"; ">:(" goes whole.
void StripEmoticons(std::string& text);
