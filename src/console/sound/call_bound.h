// A bound on a call into a library that may block in the system where it
// must not (a sound device or a file that never answers).
#pragma once

#include <chrono>

namespace snail {

// While one lives, a system call that is still waiting once the bound has
// passed is interrupted (it fails with EINTR), through a timer on a
// real-time signal of its own whose handler asks for no restart. What the
// library makes of that is its own affair; Expired tells that it happened.
// Where no timer can be made, calls go unbounded.
class CallBound {
 public:
  explicit CallBound(std::chrono::milliseconds bound);
  CallBound(const CallBound&) = delete;
  CallBound& operator=(const CallBound&) = delete;
  ~CallBound();

  bool Expired() const;

 private:
  bool armed_ = false;
};

}  // namespace snail
