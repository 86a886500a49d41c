// UTF-8 texts as the screen sees them: one cell per character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace snail {

// Characters of a UTF-8 text; a byte that starts no valid sequence counts as
// one character (shown as U+FFFD).
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(char32_t character);
std::string EncodeUtf8(std::u32string_view text);
// Bytes of the character's UTF-8 sequence, 1 to 4.
int Utf8Length(char32_t character);

// One UTF-8 sequence at a time, for input that comes byte by byte.
// Utf8SequenceLength is how many bytes a lead byte's sequence takes: 1 for
// ASCII, 2 to 4, or 0 for a byte that starts none.
int Utf8SequenceLength(unsigned char lead);
bool IsUtf8Continuation(unsigned char byte);
// The character of one whole sequence, or nothing when it is broken, overlong,
// a surrogate or beyond U+10FFFF.
std::optional<char32_t> DecodeUtf8Sequence(std::string_view sequence);

// Number of characters, which is the number of cells the text takes.
int TextLength(std::string_view text);

// Only the letters a..z and A..Z change; everything else stays as it is.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// A character that the terminal library draws in exactly one cell, by the C
// library's width: no control character, no combining mark or other
// zero-width character, no double-width character; nor a private-use
// character, nor the replacement character that stands for an undecodable
// byte.
bool IsSingleCell(char32_t character);
// What an output shows for a screen cell's character: the character, or "?"
// where it is no single cell or, with asciiOnly, beyond ASCII.
char32_t ShowableCharacter(char32_t character, bool asciiOnly = false);

}  // namespace snail
