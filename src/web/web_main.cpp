#include "shell/play_game.h"
#include "web/web_console.h"

int main(int argc, char** argv) { return snail::RunInBrowser(argc, argv, snail::PlayGame); }
