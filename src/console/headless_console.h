// A console without a terminal, for tests: scripted keys and random numbers,
// recorded tones, and a virtual clock so that waits take no real time.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_base.h"

namespace snail {

struct ToneRecord {
  double frequency;
  double ticks;
  bool operator==(const ToneRecord&) const = default;
};

// Thrown when the script has run out and the game has waited for input for
// longer than the idle limit: a test ends instead of hanging.
struct ScriptExhausted {};

class HeadlessConsole : public ConsoleBase {
 public:
  explicit HeadlessConsole(std::string commandTail = {});

  // Keys typed before the n-th ReadKey call (counting from 1) reaches them;
  // by default they are typed at once. Each text is one key text.
  void Type(std::initializer_list<std::string_view> keyTexts, std::size_t atRead = 0);
  // Every character of the text as its own key, then Enter.
  void TypeLine(std::string_view line, std::size_t atRead = 0);
  // Keys typed at that moment of the virtual clock, counted from its start:
  // a wait ends when they arrive.
  void TypeAt(std::chrono::nanoseconds at, std::initializer_list<std::string_view> keyTexts);
  // The virtual clock moves on without a wait, as when the process is stopped
  // or starved.
  void Stall(std::chrono::nanoseconds span) { now_ += span; }
  // Random() returns these first, then the seeded generator's numbers.
  void ScriptRandom(std::initializer_list<double> numbers);
  // Once the scripted numbers are used up, Random() returns this one.
  void SetDefaultRandom(double number) { defaultRandom_ = number; }
  void SetIdleLimit(std::chrono::seconds limit) { idleLimit_ = limit; }
  void SetSecondsSinceMidnight(double seconds) { secondsSinceMidnight_ = seconds; }

  const std::vector<ToneRecord>& tones() const { return tones_; }
  std::size_t randomDraws() const { return randomDraws_; }
  int clears() const { return clears_; }
  bool textMode() const { return textMode_; }
  bool ended() const { return ended_; }
  std::chrono::nanoseconds elapsed() const { return now_ - MonotonicTime{}; }
  // How often the game waited for input.
  std::size_t waits() const { return waits_; }
  // The pauses asked for, in seconds, in order.
  const std::vector<double>& pauses() const { return pauses_; }

  std::string ReadKey() override;
  void SetTextMode() override { textMode_ = true; }
  void ClearScreen() override {
    ++clears_;
    ConsoleBase::ClearScreen();
  }
  void Tone(double frequency, double ticks) override { tones_.push_back({frequency, ticks}); }
  void Pause(double seconds) override;
  double Random() override;
  double SecondsSinceMidnight() override { return secondsSinceMidnight_; }
  MonotonicTime Now() override { return now_; }
  void WaitForInput(MonotonicTime deadline) override;

 protected:
  void Poll() override;
  void PrepareEnd() override { ended_ = true; }

 private:
  struct Scripted {
    std::string key;
    std::size_t atRead;
  };
  struct Timed {
    std::string key;
    MonotonicTime at;
  };

  std::deque<Scripted> script_;
  std::deque<Timed> timed_;  // in the order of their moments
  std::deque<double> randoms_;
  std::vector<ToneRecord> tones_;
  std::vector<double> pauses_;
  std::size_t keyReads_ = 0;
  std::size_t waits_ = 0;
  std::size_t randomDraws_ = 0;
  std::optional<double> defaultRandom_;
  int clears_ = 0;
  MonotonicTime now_{};
  MonotonicTime lastInput_{};
  std::chrono::seconds idleLimit_{120};
  double secondsSinceMidnight_ = 43200.0;
  bool textMode_ = false;
  bool ended_ = false;
};

}  // namespace snail
