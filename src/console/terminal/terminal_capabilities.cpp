#include "console/terminal/terminal_capabilities.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "console/color_names.h"
#include "console/terminal/terminal_database.h"

namespace snail {
namespace {

// The bits of a terminal's list of attributes that cannot go with colours.
constexpr int kNoColorDim = 16;
constexpr int kNoColorBold = 32;
// A terminal takes a byte in this many bit times, as the terminal database counts.
constexpr long kBitsPerByte = 9;

std::string StringOf(const char* name) {
  const char* text = TerminalString(name);
  return text != nullptr ? text : "";
}

// A string that takes numbers, with them put in; empty where it takes
// anything else.
std::string WithNumbers(const char* name, int first, int second = 0) {
  const char* text = TerminalString(name);
  if (text == nullptr || !TakesOnlyNumbers(text)) return "";
  const char* result = WithParameters(text, first, second);
  return result != nullptr ? result : "";
}

// How the terminal shows a game colour: by its name, on black where the
// terminal has colours, with the attributes it can show.
TerminalLook GameLook(int color, bool colors, bool sixteen, const TerminalCapabilities& caps) {
  const NamedColor& named = kColorsByName[static_cast<std::size_t>(color)];
  TerminalLook look;
  look.foreground = static_cast<short>(named.base + (named.bright && sixteen ? 8 : 0));
  // With eight colours, the bright ones are the bold ones.
  look.bold = named.bright && !sixteen && !caps.bold.empty();
  // Grey as bold black is black on black where bold does not brighten:
  // dimmed white instead, or plain white where the terminal cannot dim.
  if (named.base == kTerminalBlack && !sixteen) {
    look.foreground = kTerminalWhite;
    look.bold = false;
    look.dim = !caps.dim.empty();
  }
  if (colors) {
    look.background = kTerminalBlack;
  } else {
    look.foreground = -1;
  }
  return look;
}

void ReadLooks(TerminalCapabilities& caps) {
  const char* setForeground = TerminalString("setaf");
  const int colorCount = TerminalNumber("colors");
  caps.black = WithNumbers("setab", kTerminalBlack);
  const bool colors = setForeground != nullptr && TakesOnlyNumbers(setForeground) &&
                      !caps.black.empty() && colorCount >= 8 && TerminalNumber("pairs") > 16;
  const bool sixteen = colors && colorCount >= 16;
  // Erasing paints the board's black only where the terminal erases in the
  // current background; without colours a blank is a blank.
  caps.erasesInLook = !colors || TerminalFlag("bce");
  caps.reset = StringOf("sgr0");
  // Attributes go on only where they can go off again, and with colours
  // only those that the terminal shows with colours.
  const int noColorVideo = colors ? std::max(0, TerminalNumber("ncv")) : 0;
  if (!caps.reset.empty() && (noColorVideo & kNoColorBold) == 0) caps.bold = StringOf("bold");
  if (!caps.reset.empty() && (noColorVideo & kNoColorDim) == 0) caps.dim = StringOf("dim");
  caps.plain = caps.reset;
  if (colors) {
    caps.plain += StringOf("op");
  } else {
    caps.black.clear();
  }
  for (int color = 0; color < 16; ++color) {
    const auto index = static_cast<std::size_t>(color);
    caps.looks[index] = GameLook(color, colors, sixteen, caps);
    if (colors) caps.foregroundOf[index] = WithNumbers("setaf", caps.looks[index].foreground);
  }
  caps.looks[kPlainLook] = TerminalLook{};
}

void ReadPadding(TerminalCapabilities& caps, int baudRate) {
  TerminalPadding& padding = caps.padding;
  padding.baudRate = baudRate;
  // Only a terminal without flow control that names a speed from which it
  // needs padding wants every delay; any other takes the bytes as fast as
  // they come, but for the delays marked mandatory.
  const int padFrom = TerminalNumber("pb");
  padding.everyDelay = !TerminalFlag("xon") && padFrom > 0 && baudRate >= padFrom;
  padding.takesPadBytes = !TerminalFlag("npc");
  const std::string pad = StringOf("pad");
  padding.padByte = pad.empty() ? '\0' : pad.front();
}

}  // namespace

std::optional<TerminalCapabilities> ReadTerminalCapabilities(bool anyCharacter, int baudRate) {
  TerminalCapabilities caps;
  caps.moveCursor = StringOf("cup");
  // A hard-copy or dumb terminal, or one whose entry would have a number
  // taken for text.
  if (caps.moveCursor.empty() || !TakesOnlyNumbers(caps.moveCursor)) return std::nullopt;
  caps.enterScreen = StringOf("smcup");
  caps.leaveScreen = StringOf("rmcup");
  caps.hideCursor = StringOf("civis");
  caps.showCursor = StringOf("cnorm");
  caps.clearScreen = StringOf("clear");
  caps.clearLine = StringOf("el");
  caps.insertBlank = StringOf("ich1");
  if (caps.insertBlank.empty()) caps.insertBlank = WithNumbers("ich", 1);
  if (TerminalString("rmir") != nullptr) {
    caps.enterInsert = StringOf("smir");
    caps.leaveInsert = StringOf("rmir");
  }
  const char* left = TerminalString("cub1");
  caps.cursorLeft = left != nullptr ? left : "\b";
  caps.autoWraps = TerminalFlag("am");
  caps.delaysWrap = TerminalFlag("xenl");
  caps.movesInLook = TerminalFlag("msgr");
  caps.anyCharacter = anyCharacter;
  caps.lines = TerminalNumber("lines") > 0 ? TerminalNumber("lines") : 24;
  caps.columns = TerminalNumber("cols") > 0 ? TerminalNumber("cols") : 80;
  ReadLooks(caps);
  ReadPadding(caps, baudRate);
  return caps;
}

// Walks the "%" codes: "%'c'" and "%{n}" are constants, "%p1", "%Pa" and
// "%ga" take an operand, and a printf-like "%[[:]flags][width[.precision]]"
// ends in its conversion, where "s" is a string, as "%l" takes one.
bool TakesOnlyNumbers(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || ++i >= text.size()) continue;
    const char code = text[i];
    if (code == '\'') {
      i += 2;
    } else if (code == '{') {
      i = text.find('}', i);
      if (i == std::string_view::npos) return true;
    } else if (code == 'p' || code == 'P' || code == 'g') {
      ++i;
    } else if (code == 'l' || code == 's') {
      return false;
    } else if (code == ':' || std::strchr("-+# .0123456789", code) != nullptr) {
      std::size_t end = i + (code == ':' ? 1 : 0);
      while (end < text.size() && std::strchr("-+# .0123456789", text[end]) != nullptr) ++end;
      if (end < text.size() && text[end] == 's') return false;
      i = end - 1;  // the conversion, or the next code, comes next
    }
  }
  return true;
}

// "$<" starts a delay only with a number behind it and a ">" to close it:
// "$<5>", "$<2.5*>", "$<20/>" ("/": mandatory). Anything else is text.
void AppendPadded(std::string& out, std::string_view text, const TerminalPadding& padding,
                  int& budgetMs, int affectedLines) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool delay =
        text[i] == '$' && i + 2 < text.size() && text[i + 1] == '<' &&
        (std::isdigit(static_cast<unsigned char>(text[i + 2])) != 0 || text[i + 2] == '.') &&
        text.find('>', i) != std::string_view::npos;
    if (!delay) {
      out += text[i];
      continue;
    }
    const std::size_t end = text.find('>', i);
    auto digit = [&](std::size_t at) {
      return at < end && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
    };
    std::size_t j = i + 2;
    long tenths = 0;  // of a millisecond
    for (; digit(j); ++j) tenths = std::min(tenths * 10 + (text[j] - '0'), 100'000'000L);
    tenths *= 10;
    if (j < end && text[j] == '.') {
      if (digit(++j)) tenths += text[j] - '0';
      while (digit(j)) ++j;
    }
    bool mandatory = false;
    for (; j < end; ++j) {
      if (text[j] == '*') tenths *= std::max(1, affectedLines);
      if (text[j] == '/') mandatory = true;
    }
    i = end;
    if (!mandatory && !padding.everyDelay) continue;
    if (!padding.takesPadBytes) continue;  // it would need a pause, which a flush never makes
    const long ms = std::min({tenths / 10, static_cast<long>(kLongestDelayMs),
                              static_cast<long>(std::max(0, budgetMs))});
    budgetMs -= static_cast<int>(ms);
    out.append(static_cast<std::size_t>(ms * padding.baudRate / (kBitsPerByte * 1000)),
               padding.padByte);
  }
}

}  // namespace snail
