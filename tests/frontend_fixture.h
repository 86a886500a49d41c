// The front end's screens: a game whose tests end quickly once their keys run out.
#pragma once

#include <chrono>

#include "game_fixture.h"

namespace snail {

class FrontendTest : public GameTest {
 protected:
  FrontendTest() { console.SetIdleLimit(std::chrono::seconds(5)); }
};

}  // namespace snail
