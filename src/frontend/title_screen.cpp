#include "frontend/title_screen.h"

#include <span>
#include <string_view>

namespace snail {
namespace {

// One piece of title art: written at (row, column) with Locate and Print.
struct Piece {
  int row;
  int column;
  std::string_view text;
};

// KESTRAVIAN in letters five rows tall, written from column 9 of rows 1 to 5.
// Raw strings, so that every backslash is one backslash on the screen.
constexpr int kBannerColumn = 9;
constexpr int kBannerWidth = 62;
constexpr std::string_view kBanner[] = {
    R"(        ____  ____ _____  ___   ___           ___  ___        )",
    R"( |  /  |     /       |   |   \ /   \ \      /  |  /   \ |\   |)",
    R"( |_/   |___  \___    |   |___/ |___|  \    /   |  |___| | \  |)",
    R"( | \   |         \   |   |  \  |   |   \  /    |  |   | |  \ |)",
    R"( |  \  |____ ____/   |   |   \ |   |    \/    _|_ |   | |   \|)",
};
static_assert([] {
  for (std::string_view line : kBanner)
    if (line.size() != kBannerWidth) return false;
  return true;
}());

constexpr Piece kSubtitle = {6, 29, "K U B R O     S N A I L"};
constexpr Piece kSecretSubtitle = {6, 29, " C A T E R P I L L A R "};

// "Racing" in joined script letters, between the two creatures.
// clang-format off
constexpr Piece kScript[] = {
    {7, 27,  R"(  _ __                    )"},
    {8, 27,  R"( ' )  )                   )"},
    {9, 27,  R"(  /--' __.  _. o ____  _, )"},
    {10, 27, R"( /  \_(_/|_(__<_/ / <_(_)_)"},
    {11, 27, R"(                       /| )"},
    {12, 27, R"(                      |/  )"},
};
// clang-format on

// The snails: shells first, then heads, necks and speed marks over them, so
// that on row 11 the left snail's speed mark and the right snail's neck run
// into their shells.
constexpr Piece kSnailShells[] = {
    {8, 10, "   __"}, {9, 10, R"( /'  '\)"},  {10, 10, "(  (___)"}, {11, 10, R"( \,__/)"},
    {8, 62, "   __"}, {9, 62, R"( /'  '\ )"}, {10, 62, "(___)  )"}, {11, 62, R"(  \__,/)"},
};
constexpr Piece kSnailHeads[] = {
    {9, 19, "\""}, {10, 18, "//"},    {11, 9, "-="},       {11, 16, "__/"},
    {9, 60, "\""}, {10, 60, R"(\\)"}, {11, 60, R"( \__)"}, {11, 69, "=-"},
};

// The caterpillars: bodies from columns 9 and 64, heads touching them.
constexpr Piece kCaterpillarBodies[] = {
    {9, 9, ",--,--,"},   {9, 64, ",--,--,"}, {10, 9, "|  |  |"},
    {10, 64, "|  |  |"}, {11, 9, "'UU'UU'"}, {11, 64, "'UU'UU'"},
};
constexpr Piece kCaterpillarHeads[] = {
    {8, 16, " __"}, {9, 16, R"(/ .\)"}, {10, 16, "__\"\""}, {11, 16, "  \"\""},
    {8, 60, " __"}, {9, 60, R"(/. \)"}, {10, 60, "\"\"__"}, {11, 60, "\"\""},
};

void DrawPieces(Console& console, int color, std::span<const Piece> pieces) {
  console.SetColor(color);
  for (const Piece& piece : pieces) {
    console.Locate(piece.row, piece.column);
    console.Print(piece.text);
  }
}

void DrawCaterpillars(Game& game) {
  // The first secret showing stands a moment with only banner and script; a
  // key ends the wait and stays queued for the menu.
  if (game.settings.firstTitle == 1) game.console.Pause(1);
  game.settings.firstTitle = 0;
  DrawPieces(game.console, kGreen, kCaterpillarBodies);
  DrawPieces(game.console, kLightGreen, kCaterpillarHeads);
  DrawPieces(game.console, kLightGreen, {&kSecretSubtitle, 1});
}

}  // namespace

void DrawTitleScreen(Game& game) {
  Console& console = game.console;
  console.ClearScreen();
  console.SetColor(kMagenta);
  for (int i = 0; i < static_cast<int>(std::size(kBanner)); ++i) {
    console.Locate(1 + i, kBannerColumn);
    console.Print(kBanner[i]);
  }
  console.SetColor(kYellow);
  if (game.settings.secretMode == 0) DrawPieces(console, kYellow, {&kSubtitle, 1});
  DrawPieces(console, kLightRed, kScript);
  if (game.settings.secretMode == 0) {
    DrawPieces(console, kYellow, kSnailShells);
    DrawPieces(console, kCyan, kSnailHeads);
  } else {
    DrawCaterpillars(game);
  }
}

void DrawTitleHeader(Game& game) {
  const bool secret = game.settings.secretMode != 0;
  const Piece kestravian[] = {{1, 24, "KESTRAVIAN"}, {2, 24, "^^^^^^^^^^"}};
  const Piece creature[] = {{1, 36, secret ? "CATERPILLAR" : "KUBRO SNAIL"},
                            {2, 36, secret ? "^^^^^^^^^^^" : "^^^^^ ^^^^^"}};
  const Piece racing[] = {{1, 49, "RACING"}, {2, 49, "^^^^^^"}};
  DrawPieces(game.console, kMagenta, kestravian);
  DrawPieces(game.console, secret ? kLightGreen : kYellow, creature);
  DrawPieces(game.console, kLightRed, racing);  // leaves light red set
}

}  // namespace snail
