/*
 * Runs the game directly on the terminal console, without the run-time module.
 */
#include "console/terminal/terminal_console.h"
#include "shell/play_game.h"

int main(int argc, char** argv) { return snail::RunOnTerminal(argc, argv, snail::PlayGame); }
