#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace snail {
namespace {

std::string Blank(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(Screen, TextPastColumn80WrapsIntoTheNextRow) {
  Screen screen;
  screen.Locate(3, 78);
  screen.Write("abcde");
  EXPECT_EQ(screen.Row(3), Blank(77) + "abc");
  EXPECT_EQ(screen.Row(4), "de" + Blank(78));
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.CursorColumn(), 3);
}

TEST(Screen, PrintEndingInColumn80MovesOneRowOnly) {
  Screen screen;
  screen.Locate(21, 1);
  screen.WriteLine(std::string(80, 'x'));
  EXPECT_EQ(screen.CursorRow(), 22);
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.WriteLine("");
  screen.WriteLine("next");
  EXPECT_EQ(screen.Row(23), "next" + Blank(76));
}

TEST(Screen, WritingPastRow25ScrollsUpOneRow) {
  Screen screen;
  screen.Locate(1, 1);
  screen.Write("top");
  screen.Locate(25, 1);
  screen.WriteLine("bottom");
  EXPECT_EQ(screen.Row(1), Blank(80)) << "row 1 scrolled away";
  EXPECT_EQ(screen.Row(24), "bottom" + Blank(74));
  EXPECT_EQ(screen.Row(25), Blank(80));
  EXPECT_EQ(screen.CursorRow(), 25);
}

TEST(Screen, CellsKeepTheColourTheyWereWrittenIn) {
  Screen screen;
  screen.SetColor(12);
  screen.Locate(2, 5);
  screen.Write("é!");
  EXPECT_EQ(screen.At(2, 5), (Cell{U'é', 12}));
  EXPECT_EQ(screen.At(2, 6), (Cell{U'!', 12}));
  EXPECT_EQ(screen.CursorColumn(), 7) << "one cell per character, not per byte";
}

TEST(Screen, ReportsOnlyChangedCells) {
  Screen screen;
  screen.TakeChanges([](int, int, const Cell&) {});
  screen.Locate(5, 10);
  screen.Write("ab");
  screen.Locate(5, 10);
  screen.Write("a");  // the same cell again: no change
  int changes = 0;
  screen.TakeChanges([&](int row, int column, const Cell&) {
    ++changes;
    EXPECT_EQ(row, 5);
    EXPECT_TRUE(column == 10 || column == 11);
  });
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(screen.HasChanges());
}

}  // namespace
}  // namespace snail
