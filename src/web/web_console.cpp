// The web console: ConsoleBase's screen model and key queue, with the page
// (page.h) for drawing, sound, time and waiting. Keys arrive through
// snail_browser_key while the game waits; nothing runs between waits unless
// a key, a deadline or the sound asks for it.
#include "web/web_console.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "console/console_base.h"
#include "console/run_end.h"
#include "console/text.h"
#include "console/tone_synth.h"
#include "web/browser_keys.h"
#include "web/page.h"
#include "web/palette.h"
#include "web/screen_on_page.h"
#include "web/screen_reading.h"

namespace snail {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// Sound is handed to the page this far ahead of what plays, in pieces of at
// most a quarter second; a wait wakes to hand over more only while a tone is
// longer than that.
constexpr double kSoundAheadSeconds = 1.0;
constexpr double kSoundPieceSeconds = 0.25;
constexpr double kSoundRefillSeconds = 0.5;
// The synthesis's rate when the page has no audio: nothing is rendered.
constexpr int kSilentSampleRate = 48000;

class WebConsole final : public ConsoleBase {
 public:
  explicit WebConsole(std::string commandTail);

  // A key from the page; true when the game takes it (the page then keeps
  // the browser from acting on it too).
  bool TakeBrowserKey(std::string_view name, unsigned modifiers);
  // A tap in a player's zone during a race, as the key of that name.
  bool TakeRaceTap(std::string_view name);

  void SetTextMode() override { shown_.Forget(); }
  void Tone(double frequency, double ticks) override;
  MonotonicTime Now() override;
  void WaitForInput(MonotonicTime deadline) override;
  // The board as the game left it, to the page.
  void Flush();

 protected:
  // Keys come in through TakeBrowserKey during the waits; a race tap joins
  // them only when no key is waiting.
  void Poll() override;
  void SetLineInput(bool active) override { lineInput_ = active; }
  void PrepareEnd() override { Flush(); }

 private:
  void FlushCursor();
  void HandOverSound();
  double WakeTime(MonotonicTime deadline);

  std::optional<ToneSynth> synth_;     // from the first tone on
  int sampleRate_ = 0;                 // of the page's audio; 0: it has none
  ShownScreen shown_{false};           // what the page's board shows, colours of blanks too
  std::vector<std::int32_t> cells_;    // cells for the page that differ, reused
  std::vector<std::int16_t> samples_;  // the next piece of sound, reused
  bool lineInput_ = false;             // ReadLine is reading: the cursor shows
  // Race taps, held back so that the game takes them one at a time as it
  // reads keys: two players' taps can come together, and a tap left waiting
  // when the race ends would close its outcome at once. They are dropped
  // when the screen is no longer the race.
  std::deque<std::string> taps_;
  std::array<int, 3> cursorShown_{};  // row (0: hidden), column, colour, as last sent
};

WebConsole* theConsole = nullptr;   // the one the page's keys go to, while the game runs
const Screen* theScreen = nullptr;  // its screen, for the page to read, until the run is over

WebConsole::WebConsole(std::string commandTail) : ConsoleBase(std::move(commandTail)) {
  std::array<std::uint32_t, 16> colors{};
  for (int color = 0; color < 16; ++color)
    colors[static_cast<std::size_t>(color)] = PageColor(color);
  snail_set_palette(colors.data());
}

bool WebConsole::TakeBrowserKey(std::string_view name, unsigned modifiers) {
  std::optional<std::string> text = KeyTextOfBrowserKey(name, modifiers);
  // Tab is the game's only at the renaming prompt; elsewhere it moves the
  // focus, as on any page.
  if (!text || (*text == kTabKey && !lineInput_)) return false;
  Enqueue(std::move(*text));
  return true;
}

bool WebConsole::TakeRaceTap(std::string_view name) {
  std::optional<std::string> text = KeyTextOfBrowserKey(name, kNoModifier);
  if (!text) return false;
  taps_.push_back(std::move(*text));
  return true;
}

void WebConsole::Poll() {
  if (taps_.empty() || KeyPending()) return;
  if (KindOfScreen(screen()) != ScreenKind::kRace) return taps_.clear();
  Enqueue(std::move(taps_.front()));
  taps_.pop_front();
}

void WebConsole::Tone(double frequency, double ticks) {
  snail_note_tone(frequency, ticks);
  if (!synth_) {  // the page's audio starts with the first key, so ask only now
    sampleRate_ = snail_audio_rate();
    synth_.emplace(sampleRate_ > 0 ? sampleRate_ : kSilentSampleRate);
  }
  synth_->Queue(frequency, ticks);
  HandOverSound();
}

void WebConsole::HandOverSound() {
  if (!synth_) return;
  if (sampleRate_ == 0) return synth_->Clear();
  const auto piece = static_cast<std::int64_t>(kSoundPieceSeconds * sampleRate_);
  while (synth_->PendingSamples() > 0 && snail_audio_ahead() < kSoundAheadSeconds) {
    samples_.resize(static_cast<std::size_t>(std::min(synth_->PendingSamples(), piece)));
    const std::size_t count = synth_->Render(samples_);
    snail_play_samples(samples_.data(), static_cast<int>(count));
  }
}

// The page's clock: performance.now(), milliseconds since the page began
// loading.
MonotonicTime PageTime(double milliseconds) {
  return MonotonicTime{
      std::chrono::duration_cast<MonotonicTime::duration>(Milliseconds(milliseconds))};
}

double PageMilliseconds(MonotonicTime time) {
  return Milliseconds(time.time_since_epoch()).count();
}

MonotonicTime WebConsole::Now() { return PageTime(emscripten_get_now()); }

// The page hands back its clock's reading with every wake, so that a turn of
// this loop crosses to the page only once.
void WebConsole::WaitForInput(MonotonicTime deadline) {
  Flush();
  const bool timed = deadline != MonotonicTime::max();
  for (;;) {
    HandOverSound();
    if (KeyPending() || !taps_.empty()) return;
    const double now = snail_wait_until(WakeTime(deadline));
    if (timed && now >= PageMilliseconds(deadline)) return;
  }
}

// When the page is to wake the game: at the deadline (never, for the
// longest one), or sooner when more sound is due.
double WebConsole::WakeTime(MonotonicTime deadline) {
  double time = deadline == MonotonicTime::max() ? -1 : PageMilliseconds(deadline);
  if (synth_ && synth_->PendingSamples() > 0) {
    const double refill = std::max(0.0, snail_audio_ahead() - kSoundRefillSeconds) * 1000;
    const double refillTime = PageMilliseconds(Now()) + refill;
    time = time < 0 ? refillTime : std::min(time, refillTime);
  }
  return time;
}

void WebConsole::Flush() {
  shown_.Differences(screen(), 1, Screen::kRows, [this](int row, int column, const Cell& cell) {
    cells_.push_back((row - 1) * Screen::kColumns + (column - 1));
    cells_.push_back(static_cast<std::int32_t>(ShowableCharacter(cell.character)));
    cells_.push_back(cell.color);
    return true;
  });
  if (!cells_.empty()) snail_show_cells(cells_.data(), static_cast<int>(cells_.size() / 3));
  cells_.clear();
  FlushCursor();
}

void WebConsole::FlushCursor() {
  const std::array<int, 3> cursor =
      lineInput_
          ? std::array<int, 3>{screen().CursorRow(), screen().CursorColumn(), screen().Color()}
          : std::array<int, 3>{};
  if (cursor == cursorShown_) return;
  cursorShown_ = cursor;
  snail_show_cursor(cursor[0], cursor[1], cursor[2]);
}

// Plays on the console; returns the exit status. An unexpected error ends
// the run with a message in the browser's console, the board left standing.
int Play(WebConsole& console, void (*play)(Console&)) {
  const RunEnd end = CatchRunEnd([&] { play(console); }).value_or(RunEnd{});
  if (end.failure.empty()) return end.status;
  std::fprintf(stderr, "snail: %s\n", end.failure.c_str());
  console.Flush();
  return end.status;
}

}  // namespace

int RunInBrowser(int argc, const char* const* argv, void (*play)(Console&)) {
  WebConsole console(MakeCommandTail(argc, argv));
  theConsole = &console;
  theScreen = &console.screen();
  snail_begin();
  const int status = Play(console, play);
  theConsole = nullptr;
  snail_end(status);  // the page reads the last screen once more
  theScreen = nullptr;
  return status;
}

const Screen* ScreenOnPage() { return theScreen; }

}  // namespace snail

// A key event from the page, by its name (KeyboardEvent.key) and the
// BrowserModifier bits held; 1 when the game takes the key.
extern "C" EMSCRIPTEN_KEEPALIVE int snail_browser_key(const char* name, unsigned modifiers) {
  return snail::theConsole != nullptr && snail::theConsole->TakeBrowserKey(name, modifiers) ? 1 : 0;
}

// A tap in a player's zone during a race, by the name of the key it stands
// for; 1 when the game takes it.
extern "C" EMSCRIPTEN_KEEPALIVE int snail_race_tap(const char* name) {
  return snail::theConsole != nullptr && snail::theConsole->TakeRaceTap(name) ? 1 : 0;
}
