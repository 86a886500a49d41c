// UTF-8 texts as the screen sees them: one cell per character.
#pragma once

#include <string>
#include <string_view>

namespace snail {

// Characters of a UTF-8 text; a byte that starts no valid sequence counts as
// one character (shown as U+FFFD).
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(char32_t character);
std::string EncodeUtf8(std::u32string_view text);

// Number of characters, which is the number of cells the text takes.
int TextLength(std::string_view text);

// Only the letters a..z and A..Z change; everything else stays as it is.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// A character that takes exactly one cell and moves the cursor by one:
// no control character, no combining mark, no double-width character.
bool IsSingleCell(char32_t character);

}  // namespace snail
