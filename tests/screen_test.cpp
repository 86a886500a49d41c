/*
 * Checks the screen model: where text lands, when it wraps or scrolls, and which colour each cell
 * keeps. The last test pairs a Screen with a ShownScreen, which remembers what an output was
 * handed and reports only the cells that differ since.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"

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

// The full row already brings the cursor to row 22, and the line end must not add another row. The
// empty line then moves it to 23.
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

// The line end in row 25 scrolls the text up to row 24, while the cursor stays in 25.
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

// What an output is handed: the cells where it differs from the model,
// once; a write that leaves a cell as it was counts no change at all.
TEST(Screen, OutputIsHandedOnlyTheCellsThatDiffer) {
  Screen screen;
  ShownScreen shown(true);
  std::vector<std::pair<int, int>> handed;
  // Collects the cells reported in one pass; each pass also updates shown, so the next one starts
  // from there.
  auto flush = [&] {
    handed.clear();
    shown.Differences(screen, 1, Screen::kRows, [&](int row, int column, const Cell&) {
      handed.emplace_back(row, column);
      return true;
    });
  };
  flush();
  EXPECT_EQ(handed.size(), std::size_t{Screen::kRows * Screen::kColumns}) << "nothing is known";
  screen.Locate(5, 10);
  screen.Write("_@/");
  screen.Locate(5, 11);
  screen.Write(" ");  // a racer's step: its body blanked, then drawn again
  screen.Locate(5, 11);
  screen.Write("@");
  screen.SetColor(kYellow);
  screen.Locate(7, 1);
  screen.Write(" ");  // a blank in another colour shows the same
  flush();
  // Column 11 was written three times but is handed over once, and the yellow blank in row 7 is
  // left out.
  EXPECT_EQ(handed, (std::vector<std::pair<int, int>>{{5, 10}, {5, 11}, {5, 12}}));

  const std::uint64_t revision = screen.Revision();
  screen.Locate(5, 10);
  // Back to the colour the racer was first written in, before yellow was set; another colour would
  // change its cells and the revision.
  screen.SetColor(kWhite);
  screen.Write("_@/");
  EXPECT_EQ(screen.Revision(), revision) << "the same cells again";
  EXPECT_TRUE(shown.UpToDate(screen, 1));
  flush();
  EXPECT_TRUE(handed.empty());
}

}  // namespace
}  // namespace snail
