#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string Vector2ToText(float x, float y);
std::string Vector3ToText(float x, float y, float z);
std::string RectToText(float left, float top, float right, float bottom);

// Decimal value like strtol, clamped to the int32 range; 0 when no digits.
int32_t ParseIntText(const std::string& text);

bool ContainsText(const std::string& text, const std::string& part);
bool StartsWithText(const std::string& text, const std::string& start);
std::string LowerCased(const std::string& text);
// Whether the two are equal with ASCII letters compared without regard to case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// strict: keeps "-", ".", digits and ASCII letters; otherwise bytes 32 to 126.
std::string KeepPrintableChars(const std::string& text, bool strict);

// Cuts the text to its first length characters when it is longer.
void TruncateText(std::string& text, int32_t length);

// Text up to and including the last slash or backslash; the whole text when there is none (a separator in
// the first position does not count).
std::string DirectoryPartOf(const std::string& path);

// Replaces every occurrence of pattern in text; inserted replacements are not searched again. An empty
// pattern changes nothing.
void ReplaceAll(const std::string& pattern, const std::string& replacement, std::string& text);

// Drops each back-quote together with the character after it.
std::string RemoveColorCodes(const std::string& text);

// Parts between separators, empty parts kept; an empty text gives an empty list.
std::vector<std::string> SplitText(const std::string& text, const std::string& separator);

// The same parts one at a time, without splitting the rest of the text (so work and memory do not grow with the
// number of separators): field number index, false when the text has fewer fields; whether field 0 equals key;
// the first fields (at most maxFields) into fields, returning how many there are up to maxFields.
bool FieldOfText(std::string_view text, size_t index, std::string_view separator, std::string_view& field);
bool FirstFieldEquals(std::string_view text, std::string_view key, std::string_view separator);
size_t LeadingFields(std::string_view text, std::string_view separator, std::string_view* fields, size_t maxFields);

// Field number index (0-based) of the text; false / "" when the text has fewer fields.
bool ExtractFieldRaw(const std::string& text, int32_t index, char separator, std::string& field);
std::string ExtractField(const std::string& text, int32_t index, char separator);

void ReverseTextInPlace(char* text);

// Writes the absolute value grouped by thousands with decimals (0 to 9) digits after the point (dropped, not
// rounded, beyond the nine-decimal print) into output, cut to fit outputSize bytes including the terminator;
// returns output.
char* FormatWithCommas(double value, char* output, int32_t outputSize, int32_t decimals);
std::string FormatNumberWithCommas(float value, int32_t decimals);

// Short form "m:ss"; long form "1 day, 1 hour, 1 min, 1 secs", "None" for 0 or less, "Now!" under a second.
std::string FormatDurationText(int32_t milliseconds, bool longForm);

std::string GetCountryCode();
std::string AdjustFileNameForDevice(const std::string& fileName);
std::string SwapMusicExtensionForPlatform(const std::string& fileName);
