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

}  // namespace snail::keys
