// Fuzzes the key decoder and the UTF-8 decoder beneath it. Whatever bytes a
// terminal sends: every key that comes out is one the game knows, how the
// bytes were cut into reads changes no key, and a text decodes to characters
// that encode back to it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/terminal/key_decoder.h"
#include "console/text.h"

namespace snail {
namespace {

constexpr std::string_view kNulKeys[] = {
    keys::kUp,  keys::kDown,     keys::kLeft,   keys::kRight,  keys::kF1,   keys::kF2,
    keys::kF3,  keys::kF4,       keys::kF5,     keys::kF6,     keys::kF7,   keys::kF8,
    keys::kF9,  keys::kF10,      keys::kF11,    keys::kF12,    keys::kHome, keys::kPageUp,
    keys::kEnd, keys::kPageDown, keys::kInsert, keys::kDelete,
};

void Require(bool holds) {
  if (!holds) std::abort();
}

// A key text of the game: one ASCII character (Enter as CR, Backspace as BS,
// never NUL), a cursor, function or navigation key, or one UTF-8 character
// that is no control.
bool IsKeyOfTheGame(const std::string& key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  if (key.size() == 1) return lead != 0 && lead != '\n' && lead != 0x7F && lead < 0x80;
  if (lead == 0)
    return std::find(std::begin(kNulKeys), std::end(kNulKeys), key) != std::end(kNulKeys);
  const std::optional<char32_t> character = DecodeUtf8Sequence(key);
  return character && *character >= 0xA0;
}

// The keys of the bytes read in pieces of readSize; with quietBetween the
// escape delay passes after each read.
KeyDecoder::Keys Decode(std::string_view bytes, std::size_t readSize, bool quietBetween) {
  KeyDecoder decoder;
  KeyDecoder::Keys keys;
  for (std::size_t at = 0; at < bytes.size(); at += readSize) {
    decoder.Feed(bytes.substr(at, readSize), keys);
    if (quietBetween) decoder.Timeout(keys);
  }
  decoder.Timeout(keys);
  Require(!decoder.Pending());
  return keys;
}

void CheckKeys(std::string_view bytes, std::size_t readSize) {
  const KeyDecoder::Keys whole = Decode(bytes, bytes.size() + 1, false);
  Require(Decode(bytes, readSize, false) == whole);
  Require(whole.size() <= bytes.size());
  for (const std::string& key : whole) Require(IsKeyOfTheGame(key));
  const KeyDecoder::Keys quiet = Decode(bytes, readSize, true);
  Require(quiet.size() <= bytes.size());
  for (const std::string& key : quiet) Require(IsKeyOfTheGame(key));
}

void CheckText(std::string_view text) {
  const std::u32string characters = DecodeUtf8(text);
  Require(TextLength(text) == static_cast<int>(characters.size()));
  Require(characters.size() <= text.size());
  bool replaced = false;
  for (const char32_t c : characters) {
    Require(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
    replaced = replaced || c == 0xFFFD;
    IsSingleCell(c);
  }
  const std::string encoded = EncodeUtf8(characters);
  Require(DecodeUtf8(encoded) == characters);
  if (!replaced) Require(encoded == text);
  const std::string_view first = text.substr(0, 4);
  for (std::size_t length = 1; length <= first.size(); ++length) {
    if (const std::optional<char32_t> c = DecodeUtf8Sequence(first.substr(0, length)))
      Require(EncodeUtf8(*c) == first.substr(0, length));
  }
}

}  // namespace
}  // namespace snail

// The first byte sets how the rest is cut into reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  snail::CheckKeys(bytes, data[0] % 8 + 1);
  snail::CheckText(bytes);
  return 0;
}
