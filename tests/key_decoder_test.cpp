#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace snail {
namespace {

using namespace std::string_literals;
using Keys = std::vector<std::string>;

const std::string kEsc(keys::kEscape);
const std::string kUp(keys::kUp);
const std::string kDown(keys::kDown);
const std::string kLeft(keys::kLeft);
const std::string kRight(keys::kRight);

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
    {"a non-ASCII character", "\xc3\xa9\xe2\x82\xac", {"\xc3\xa9", "\xe2\x82\xac"}},
    {"broken and overlong UTF-8", "\xff\xc3q\xc0\xaf\xed\xa0\x80\xc2\x85q", {"q", "q"}},
    {"a NUL", "\0q"s, {"q"}},

    {"a lone Escape", "\x1b", {kEsc}},
    {"Escape then a letter", "\x1bp", {kEsc, "p"}},
    {"Escape twice", "\x1b\x1b", {kEsc, kEsc}},
    {"Escape then Up", "\x1b\x1b[A", {kEsc, kUp}},
    {"Escape then Enter", "\x1b\r", {kEsc, "\r"}},
    {"Escape then a non-ASCII character", "\x1b\xc3\xa9", {kEsc, "\xc3\xa9"}},

    {"cursor keys", "\x1b[A\x1b[B\x1b[D\x1b[C", {kUp, kDown, kLeft, kRight}},
    {"cursor keys in application mode", "\x1bOA\x1bOB\x1bOD\x1bOC", {kUp, kDown, kLeft, kRight}},
    {"function keys", "\x1bOP\x1b[15~\x1b[1;2S\x1b[[Aq", {"q"}},
    {"Home and End", "\x1b[H\x1b[F\x1b[1~q", {"q"}},
    {"modified cursor keys", "\x1b[1;5A\x1b[1;2B\x1bOa\x1b[aq", {"q"}},
    {"a pasted clear-screen is dropped whole", "\x1b[2Jq", {"q"}},
    {"a mouse report with a letter inside", "\x1b[M Q!q", {"q"}},
    {"answers from the terminal", "\x1b]11;rgb:0000/0000/0000\x07\x1bP1$r0m\x1b\\q", {"q"}},
    {"an Escape typed into an answer", "\x1b]11;rgb\x1bq", {kEsc, "q"}},
    {"a sequence cut short by a key", "\x1b[1\rq", {"\r", "q"}},
};

TEST(KeyDecoderTest, TurnsTerminalBytesIntoKeyTexts) {
  for (const Case& c : kCases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoderTest, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder;
  Keys keys;
  for (char byte : "\x1b[1;5Sq\x1bOB\xc3\xa9"s) decoder.Feed(std::string_view(&byte, 1), keys);
  EXPECT_EQ(keys, (Keys{"q", kDown, "\xc3\xa9"}));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, EscapeWaitsForTheDelayThenCounts) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.Pending());
  decoder.Timeout(keys);
  EXPECT_EQ(keys, Keys{kEsc});
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, EscapeWithAKeyBehindItNeedsNoDelay) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed("\x1b", keys);
  decoder.Feed("p", keys);
  EXPECT_EQ(keys, (Keys{kEsc, "p"}));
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
