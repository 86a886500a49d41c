#include "frontend/help_screen.h"

#include <span>
#include <string_view>

#include "console/keys.h"
#include "frontend/title_screen.h"
#include "game/poll_key.h"

namespace snail {
namespace {

// One row of a block: the key in yellow, blanks that line the descriptions
// up, the description in bright white.
struct HelpRow {
  int row;
  std::string_view key;
  std::string_view blanks;
  std::string_view description;
};

constexpr HelpRow kMainMenuRows[] = {
    {6, "<UP>", "       ", "Moves upwards"},
    {7, "<DOWN>", "     ", "Moves downwards"},
    {8, "<LEFT>", "     ", "Change value / Enter submenu"},
    {9, "<RIGHT>", "    ", "Change value"},
    {10, "<ENTER>", "    ", "Select item / Enter submenu"},
    {11, "<SPACE>", "    ", "Leave submenu"},
    {12, "Hotkey", "     ", "Select appropriate item"},
};

constexpr HelpRow kGameRows[] = {
    {14, "Q", "          ", "Accelerate (player 1)"},
    {15, "W", "          ", "Give up    (player 1)"},
    {16, "P", "          ", "Accelerate (player 2)"},
    {17, "O", "          ", "Give up    (player 2)"},
    {18, "<ESC>", "      ", "Abandon game"},
};

constexpr HelpRow kOptionsRows[] = {
    {6, "Game Speed", "      ", "A %age of normal"},
    {7, "Commentator", "     ", "Turn him on/off"},
    {8, "AI Smartness", "    ", "(1-player only)"},
    {9, "Change P1 Name", "  ", "...to YOUR name!"},
    {10, "Change P2 Name", "  ", "(2-player only)"},
};

// The advice and the footer, from row 20 on; the second line fills its row
// to column 80, which costs no extra row.
constexpr std::string_view kClosingLines[] = {
    "Don't hold down your accelerator key, as this can 'lock out' the other player.",
    "Instead, tap it repeatedly; this also makes the game a bit more manic! Have fun!",
    "",
    " Press space to return to main menu",
};

void DrawTitle(Console& console, int row, int column, std::string_view text) {
  console.SetColor(kCyan);
  console.Locate(row, column);
  console.Print(text);
}

void DrawBlock(Console& console, int keyColumn, std::span<const HelpRow> rows) {
  for (const HelpRow& row : rows) {
    console.SetColor(kYellow);
    console.Locate(row.row, keyColumn);
    console.PrintInline(row.key);
    console.SetColor(kBrightWhite);
    console.PrintInline(row.blanks);
    console.Print(row.description);
  }
}

}  // namespace

void ShowHelp(Game& game) {
  Console& console = game.console;
  console.ClearScreen();
  DrawTitleHeader(game);
  DrawTitle(console, 4, 38, "HELP");
  DrawTitle(console, 5, 38, "^^^^");
  DrawTitle(console, 5, 2, "MAIN MENU");
  DrawBlock(console, 4, kMainMenuRows);
  DrawTitle(console, 13, 2, "GAME");
  DrawBlock(console, 4, kGameRows);
  DrawTitle(console, 5, 46, "OPTIONS");
  DrawBlock(console, 48, kOptionsRows);
  console.SetColor(kBrightWhite);
  console.Locate(20, 2);
  for (std::string_view line : kClosingLines) console.Print(line);
  // Only Space leaves; every other key is read and dropped.
  while (PollKey(console) != keys::kSpace) {
  }
}

}  // namespace snail
