#include "key_walk.h"

#include <string_view>

#include "console/text.h"

namespace snail {
namespace {

using namespace std::string_view_literals;

// The keys the menus and the race act on, as terminals send them.
constexpr std::string_view kMenuKeys[] = {
    "S",      "s",      "P",      "p",      "O",      "o",      "H",      "h",       "C",
    "c",      "A",      "a",      "N",      "n",      "M",      "m",      "D",       "d",
    "W",      "w",      " ",      " ",      " ",      "\r",     "\r",     "\n",      "\x1b[A",
    "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD", "\x1b[1A", "\x1b",
};
constexpr std::string_view kTappingKeys[] = {"q", "q", "q", "q", "Q", "p", "P"};

// Function and navigation keys in the forms of xterm, the Linux console and rxvt.
constexpr std::string_view kFunctionKeys[] = {
    "\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[11~", "\x1b[12~", "\x1b[13~",
    "\x1b[14~", "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~",
    "\x1b[23~", "\x1b[24~", "\x1b[[A",  "\x1b[[B",  "\x1b[[C",  "\x1b[[D",  "\x1b[[E",
    "\x1b[H",   "\x1b[F",   "\x1bOH",   "\x1bOF",   "\x1b[1~",  "\x1b[2~",  "\x1b[3~",
    "\x1b[4~",  "\x1b[5~",  "\x1b[6~",  "\x1b[7~",  "\x1b[8~",
};

// Sequences that are no key of the game: modifiers, answers, pastes, screen codes.
constexpr std::string_view kOtherSequences[] = {
    "\x1b[1;5A",
    "\x1b[1;2B",
    "\x1b[15;2~",
    "\x1b[1;3P",
    "\x1b[80;6u",
    "\x1b[2J",
    "\x1bO2P",
    "\x1b[200~",
    "\x1b[201~",
    "\x1b[?1;2c",
    "\x1b[99999999999999999999A",
    "\x1b[",
    "\x1bO",
    "\x1b[[",
    "\x1bP",
    "\x1b]0;title\x07",
};

constexpr std::string_view kControls[] = {
    "\r", "\n", "\x7f", "\b", "\t", "\0"sv, "\x01", "\x03", "\x04", "\x0c", "\x1a", "\x1c", "\x1f",
};

// Characters of every width: accented, combining, wide, emoji, invisible,
// C1 controls, private use, the replacement character itself.
constexpr std::string_view kCharacters[] = {
    "\u00e9", "\u00d1", "\u00df", "\u0301", "\u4e2d", "\U0001f600", "\u00ad",
    "\u0085", "\ufffd", "\u200b", "\ue000", "\u00a0", "\uff21",     "\U0010ffff",
};

// Bytes that are no UTF-8: stray, overlong, surrogates, beyond U+10FFFF, cut short.
constexpr std::string_view kNoCharacters[] = {
    "\xff",     "\xfe",         "\xc0\x80",     "\xc1\xbf",
    "\x80",     "\xbf",         "\xed\xa0\x80", "\xf4\x90\x80\x80",
    "\xe2\x82", "\xf0\x9f\x98", "\xc3",         "\xe0\x80\xaf",
};

constexpr std::string_view kCommandTails[] = {"", "", "", "/GLOWBEETLES", "/GLOWBEETLES ", "X"};

}  // namespace

std::string KeyWalk::Burst(std::optional<Place> place) {
  if (mood_ != Mood::kRacing && Chance(0.01)) return Paste();
  std::string bytes = Key(place);
  if (Chance(0.2)) {
    for (std::size_t keys = 1 + Below(7); keys > 0; --keys) bytes += Key(place);
  }
  return bytes;
}

std::string KeyWalk::Line() {
  std::string line;
  for (std::size_t keys = Below(32); keys > 0; --keys) {
    if (Chance(0.85)) {
      line += static_cast<char>(' ' + Below(95));
    } else if (Chance(0.5)) {
      line += Character();
    } else {
      line += Chance(0.5) ? "\x7f" : AnyKey();
    }
  }
  return line;
}

std::string KeyWalk::CommandTail() { return Pick(kCommandTails); }

std::string KeyWalk::Key(std::optional<Place> place) {
  if (--moodLeft_ <= 0) ChangeMood();
  switch (mood_) {
    case Mood::kMenus:
      return Chance(0.8) ? MenuKey() : AnyKey();
    case Mood::kRacing:
      return Chance(0.998) ? RacingKey(place) : AnyKey();
    case Mood::kNoise:
      return AnyKey();
  }
  return {};
}

// Q quits from the main menu: rarer here, so that a game lasts a while.
std::string KeyWalk::MenuKey() { return Chance(0.02) ? "Q" : Pick(kMenuKeys); }

// Straight to a race and tapping to its finish; then back for the next one.
std::string KeyWalk::RacingKey(std::optional<Place> place) {
  if (place == Place::kRace) return Pick(kTappingKeys);
  if (place == Place::kMenu) return Chance(0.9) ? "S" : "P";
  return " ";  // leaves an outcome, the options and the help
}

std::string KeyWalk::AnyKey() {
  switch (Below(9)) {
    case 0:
      return std::string(1, static_cast<char>(' ' + Below(95)));
    case 1:
      return Pick(kControls);
    case 2:
      return Pick(kFunctionKeys);
    case 3:
      return Pick(kOtherSequences);
    case 4:
      return MouseReport();
    case 5:
      return Character();
    case 6:
      return NoCharacter();
    case 7:
      return "\x1b" + MenuKey();  // Escape, and a key right behind it
    default:
      return std::string(1, static_cast<char>(Below(256)));
  }
}

std::string KeyWalk::Character() {
  if (Chance(0.5)) return Pick(kCharacters);
  char32_t c = static_cast<char32_t>(0xA0 + Below(0x10FFFF - 0xA0 + 1));
  if (c >= 0xD800 && c <= 0xDFFF) c = 0xE9;
  return EncodeUtf8(c);
}

std::string KeyWalk::NoCharacter() { return Pick(kNoCharacters); }

std::string KeyWalk::MouseReport() {
  std::string report = "\x1b[M";
  for (int i = 0; i < 3; ++i) report += static_cast<char>(0x20 + Below(0xE0));
  return report;
}

// A name pasted in one go, longer than the prompt takes.
std::string KeyWalk::Paste() {
  std::string text;
  for (std::size_t n = 20 + Below(40); n > 0; --n) text += static_cast<char>('a' + Below(26));
  return text;
}

void KeyWalk::ChangeMood() {
  const std::size_t pick = Below(10);
  mood_ = pick < 5 ? Mood::kMenus : pick < 8 ? Mood::kRacing : Mood::kNoise;
  moodLeft_ = static_cast<int>(mood_ == Mood::kRacing ? 2000 + Below(6000) : 20 + Below(400));
}

}  // namespace snail
