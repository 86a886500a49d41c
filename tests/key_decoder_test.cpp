/*
 * Feeds terminal bytes to KeyDecoder and compares the key texts it appends to the caller's vector.
 * A table covers bytes that arrive together; the tests after it cover sequences split between
 * calls and what Pending says while an Escape is undecided. No clock is involved: the escape delay
 * has passed exactly when a test calls Timeout.
 */
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snail {
namespace {

using namespace std::string_literals;
using Keys = std::vector<std::string>;

// Cursor, function and navigation keys: NUL, then the key's scan code.
std::string Nul(char scanCode) { return std::string(1, '\0') + scanCode; }

const std::string kEsc = "\x1b";
const std::string kUp = Nul('H'), kDown = Nul('P'), kLeft = Nul('K'), kRight = Nul('M');
const std::string kF1 = Nul(';'), kF2 = Nul('<'), kF3 = Nul('='), kF4 = Nul('>'), kF5 = Nul('?');
const std::string kF6 = Nul('@'), kF7 = Nul('A'), kF8 = Nul('B'), kF9 = Nul('C'), kF10 = Nul('D');
const std::string kF11 = Nul('\x85'), kF12 = Nul('\x86');
const std::string kHome = Nul('G'), kPageUp = Nul('I'), kEnd = Nul('O'), kPageDown = Nul('Q');
const std::string kInsert = Nul('R'), kDelete = Nul('S');

// The keys that bytes arriving together make, once the escape delay passed.
Keys Decode(std::string_view bytes) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed(bytes, keys);
  // Feed holds back a final lone Escape, since more bytes could still make it a sequence. Without
  // this call the single byte 1b would give no key instead of kEsc.
  decoder.Timeout(keys);
  return keys;
}

struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

// Many rows end in a plain q, which must come out as a key: that shows the decoder dropped the
// sequence before it and nothing more. The NUL row needs its s suffix, or the text would end
// before the q. The key constants must stay defined above this table, because the rows copy them
// during initialisation, which runs in order of definition.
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
    {"F1 to F12",
     "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12}},
    {"F1 to F4 as older terminals send them",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
     {kF1, kF2, kF3, kF4}},
    {"F1 to F5 on the Linux console",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {kF1, kF2, kF3, kF4, kF5}},
    {"navigation keys",
     "\x1b[H\x1b[F\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {kHome, kEnd, kInsert, kDelete, kPageUp, kPageDown}},
    {"Home and End in their other forms",
     "\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {kHome, kEnd, kHome, kEnd, kHome, kEnd}},
    {"modified cursor keys", "\x1b[1;5A\x1b[1;2B\x1bOa\x1b[aq", {"q"}},
    {"cursor keys with their parameter spelt out",
     "\x1b[1A\x1b[1B\x1b[1D\x1b[1C",
     {kUp, kDown, kLeft, kRight}},
    {"modified function and navigation keys",
     "\x1b[1;2P\x1bO2Q\x1b[15;5~\x1b[24;3~\x1b[1;5H\x1b[3;2~q",
     {"q"}},
    {"unknown sequences", "\x1b[16~\x1b[99~\x1b[[F\x1bOZ\x1b[Zq", {"q"}},
    {"a pasted clear-screen is dropped whole", "\x1b[2Jq", {"q"}},
    {"a mouse report with a letter inside", "\x1b[M Q!q", {"q"}},
    {"Escape then a key that starts a terminal's answer string",
     "\x1bPq\x1b]q",
     {kEsc, "P", "q", kEsc, "]", "q"}},
    {"a sequence cut short by a key", "\x1b[1\rq", {"\r", "q"}},
};

TEST(KeyDecoderTest, TurnsTerminalBytesIntoKeyTexts) {
  for (const Case& c : kCases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoderTest, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder;
  Keys keys;
  // One byte per call and no Timeout, so each sequence has to be completed by its own last byte.
  // The modified key 1b[1;5S gives nothing, which makes q the first result.
  for (char byte : "\x1b[1;5Sq\x1bOB\x1b[[E\x1b[24~\xc3\xa9"s)
    decoder.Feed(std::string_view(&byte, 1), keys);
  // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(keys, (Keys{"q", kDown, kF5, kF12, "\xc3\xa9"}));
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
  // The p cannot continue a sequence, so it settles the held Escape, and both keys come out in the
  // order typed.
  decoder.Feed("p", keys);
  EXPECT_EQ(keys, (Keys{kEsc, "p"}));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, UnfinishedSequenceIsDroppedAtTheDelay) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed("\x1b[2", keys);
  // Drops 1b[2 and puts the decoder back at its start. A J fed before this call would have
  // completed 1b[2J, which the table expects to vanish whole.
  decoder.Timeout(keys);
  decoder.Feed("J", keys);
  EXPECT_EQ(keys, Keys{"J"});  // a key typed after the delay is a key again
}

}  // namespace
}  // namespace snail
