#include "console/text.h"

#include <locale.h>
#include <wchar.h>

#include <array>
#include <utility>

namespace snail {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the sequence at text[i]; returns the character and its byte count.
std::pair<char32_t, std::size_t> DecodeOne(std::string_view text, std::size_t i) {
  const auto length =
      static_cast<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[i])));
  if (length == 0 || i + length > text.size()) return {kReplacement, 1};
  const std::optional<char32_t> character = DecodeUtf8Sequence(text.substr(i, length));
  if (!character) return {kReplacement, 1};
  return {*character, length};
}

// How many cells a terminal gives a character: the C library's width, which
// terminals go by, taken under a UTF-8 locale of our own so that neither the
// user's locale nor a test's changes the answer. Without that locale only
// printable ASCII counts as one cell.
int CellWidth(char32_t c) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (utf8 == locale_t{}) return c >= 0x20 && c < 0x7F ? 1 : -1;
  const locale_t previous = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(c));
  uselocale(previous);
  return width;
}

}  // namespace

int Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::optional<char32_t> DecodeUtf8Sequence(std::string_view sequence) {
  if (sequence.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(sequence.front());
  const int length = Utf8SequenceLength(lead);
  if (length == 0 || sequence.size() != static_cast<std::size_t>(length)) return std::nullopt;
  if (length == 1) return lead;
  char32_t value = lead & (0x7F >> length);
  for (const char c : sequence.substr(1)) {
    const auto next = static_cast<unsigned char>(c);
    if (!IsUtf8Continuation(next)) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  const bool overlong = value < kSmallest[static_cast<std::size_t>(length)];
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return std::nullopt;
  return value;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto [character, bytes] = DecodeOne(text, i);
    result.push_back(character);
    i += bytes;
  }
  return result;
}

int Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) out += EncodeUtf8(c);
  return out;
}

int TextLength(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) i += DecodeOne(text, i).second;
  return count;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IsSingleCell(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return true;               // printable ASCII, most of what is shown
  if (c == kReplacement || c > 0x10FFFF) return false;  // an undecodable byte, no character
  // Private use: no two fonts agree on what, or how wide, these are.
  if ((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000) return false;
  return CellWidth(c) == 1;  // controls are -1, combining marks 0, wide characters 2
}

char32_t ShowableCharacter(char32_t c, bool asciiOnly) {
  return IsSingleCell(c) && (!asciiOnly || c < 0x7F) ? c : U'?';
}

}  // namespace snail
