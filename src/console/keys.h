// Key texts as the game reads them from Console::ReadKey.
#pragma once

#include <string_view>

namespace snail::keys {

using namespace std::string_view_literals;

inline constexpr std::string_view kUp = "\0H"sv;
inline constexpr std::string_view kDown = "\0P"sv;
inline constexpr std::string_view kLeft = "\0K"sv;
inline constexpr std::string_view kRight = "\0M"sv;
inline constexpr std::string_view kEnter = "\r"sv;
inline constexpr std::string_view kEscape = "\x1b"sv;
inline constexpr std::string_view kSpace = " "sv;
inline constexpr std::string_view kBackspace = "\b"sv;

// No screen binds these, but each is a key that closes a race's outcome.
// Like the cursor keys: NUL, then the key's scan code as one byte.
inline constexpr std::string_view kF1 = "\0;"sv;
inline constexpr std::string_view kF2 = "\0<"sv;
inline constexpr std::string_view kF3 = "\0="sv;
inline constexpr std::string_view kF4 = "\0>"sv;
inline constexpr std::string_view kF5 = "\0?"sv;
inline constexpr std::string_view kF6 = "\0@"sv;
inline constexpr std::string_view kF7 = "\0A"sv;
inline constexpr std::string_view kF8 = "\0B"sv;
inline constexpr std::string_view kF9 = "\0C"sv;
inline constexpr std::string_view kF10 = "\0D"sv;
inline constexpr std::string_view kF11 = "\0\x85"sv;
inline constexpr std::string_view kF12 = "\0\x86"sv;
inline constexpr std::string_view kHome = "\0G"sv;
inline constexpr std::string_view kPageUp = "\0I"sv;
inline constexpr std::string_view kEnd = "\0O"sv;
inline constexpr std::string_view kPageDown = "\0Q"sv;
inline constexpr std::string_view kInsert = "\0R"sv;
inline constexpr std::string_view kDelete = "\0S"sv;

}  // namespace snail::keys
