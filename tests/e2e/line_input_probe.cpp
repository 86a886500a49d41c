// The terminal console under a tiny program of its own, for line input,
// which no screen of the game reaches yet: a prompt, ReadLine, the line read.
#include <chrono>
#include <string>

#include "console/terminal_console.h"

namespace {

void AskName(snail::Console& console) {
  console.SetTextMode();
  console.SetColor(snail::kBrightWhite);
  console.Locate(21, 20);
  console.PrintInline("Name: ");
  const std::string line = console.ReadLine(10);
  console.Locate(22, 20);
  console.Print("[" + line + "]");
  while (console.ReadKey().empty())
    console.WaitForInput(console.Now() + std::chrono::milliseconds(10));
  console.EndProgram();
}

}  // namespace

int main(int argc, char** argv) { return snail::RunOnTerminal(argc, argv, AskName); }
