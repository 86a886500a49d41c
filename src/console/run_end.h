// How a run of the game ends, caught in one place for every console: where
// a console hands control back to its caller, whatever the game threw.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "console/console.h"

namespace snail {

struct RunEnd {
  int status = 1;       // the exit status
  std::string failure;  // what stopped the game, when an error did; else empty
};

// Calls body and catches what ends a run: EndProgram's status, or status 1
// and the error's text. Empty when body returned.
template <typename Body>
std::optional<RunEnd> CatchRunEnd(Body&& body) {
  constexpr const char* kUnexpected = "stopped by an unexpected error";
  try {
    std::forward<Body>(body)();
  } catch (const ProgramEnd& end) {
    return RunEnd{end.status, {}};
  } catch (const std::exception& error) {
    return RunEnd{1, *error.what() != '\0' ? error.what() : kUnexpected};
  } catch (...) {
    return RunEnd{1, kUnexpected};
  }
  return std::nullopt;
}

}  // namespace snail
