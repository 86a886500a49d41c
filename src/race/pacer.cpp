#include "race/pacer.h"

namespace snail {

Pacer::Pacer(Console& console) : console_(console), nextBatch_(console.Now()) {}

void Pacer::BeforePass() {
  if (passesLeft_ > 0) {
    --passesLeft_;
    return;
  }
  nextBatch_ += kBatchPeriod;
  const MonotonicTime now = console_.Now();
  // Behind by more than a batch (the process was stopped or starved):
  // schedule from now rather than run a burst of catch-up passes.
  if (nextBatch_ + kBatchPeriod < now) nextBatch_ = now;
  if (now < nextBatch_) console_.WaitForInput(nextBatch_);
  passesLeft_ = kPassesPerBatch - 1;
}

}  // namespace snail
