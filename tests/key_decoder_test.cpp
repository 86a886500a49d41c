#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace snail {
namespace {

using namespace std::string_literals;
using Keys = std::vector<std::string>;

// The keys that bytes arriving together make, once the escape delay passed.
Keys Decode(std::string_view bytes) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed(bytes, keys);
  decoder.Timeout(keys);
  return keys;
}

struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

const Case kCases[] = {
    {"letters in the case typed", "qQ", {"q", "Q"}},
    {"Enter as CR or LF", "\r\n", {"\r", "\r"}},
    {"Backspace as DEL or BS", "\x7f\b", {"\b", "\b"}},
    {"Space and Tab", " \t", {" ", "\t"}},
    {"a lone Escape", "\x1b", {"\x1b"}},
    {"cursor keys",
     "\x1b[A\x1b[B\x1b[D\x1b[C",
     {std::string(keys::kUp), std::string(keys::kDown), std::string(keys::kLeft),
      std::string(keys::kRight)}},
    {"cursor keys in application mode",
     "\x1bOA\x1bOB",
     {std::string(keys::kUp), std::string(keys::kDown)}},
    {"a non-ASCII character", "\xc3\xa9\xe2\x82\xac", {"\xc3\xa9", "\xe2\x82\xac"}},
    {"a pasted clear-screen is dropped whole", "\x1b[2Jq", {"q"}},
    {"function keys", "\x1bOP\x1b[15~\x1b[1;2S\x1b[[Aq", {"q"}},
    {"Home and End", "\x1b[H\x1b[F\x1b[1~q", {"q"}},
    {"modified cursor keys", "\x1b[1;5A\x1b[1;2B\x1bOa\x1b[aq", {"q"}},
    {"Alt with a letter, Enter, a character", "\x1bs\x1b\r\x1b\xc3\xa9q", {"q"}},
    {"Alt with a cursor key", "\x1b\x1b[Aq", {"q"}},
    {"a mouse report with a letter inside", "\x1b[M Q!q", {"q"}},
    {"an answer from the terminal", "\x1b]11;rgb:0000/0000/0000\x07\x1bP1$r0m\x1b\\q", {"q"}},
    {"a sequence cut short by a key", "\x1b[1\rq", {"\r", "q"}},
    {"broken and overlong UTF-8", "\xff\xc3q\xc0\xaf\xed\xa0\x80\xc2\x85q", {"q", "q"}},
    {"a NUL", std::string("\0q", 2), {"q"}},
};

TEST(KeyDecoderTest, TurnsTerminalBytesIntoKeyTexts) {
  for (const Case& c : kCases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoderTest, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder;
  Keys keys;
  for (char byte : "\x1b[1;5Sq\x1bOB\xc3\xa9"s) decoder.Feed(std::string_view(&byte, 1), keys);
  EXPECT_EQ(keys, (Keys{"q", std::string(keys::kDown), "\xc3\xa9"}));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, EscapeWaitsForTheDelayThenCounts) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.Pending());
  decoder.Timeout(keys);
  EXPECT_EQ(keys, Keys{"\x1b"});
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, UnfinishedSequenceIsDroppedAtTheDelay) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed("\x1b[2", keys);
  decoder.Timeout(keys);
  decoder.Feed("J", keys);
  EXPECT_EQ(keys, Keys{"J"});  // a key typed after the delay is a key again
}

}  // namespace
}  // namespace snail
