// Turns the bytes a terminal sends for key presses into the game's key texts.
// The one place that knows what terminals send; the game sees only key texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace snail {

// Bytes come in as they arrive; keys come out as soon as they are whole, in
// the order typed. Ordinary keys become one-character texts (Enter "\r",
// Backspace "\b"), other characters their UTF-8 text, the cursor, function
// and navigation keys the NUL texts of keys.h. Only ESC [ and ESC O start a
// sequence: any other ESC is the Escape key and the byte after it the next
// key, since the game binds no Alt key and a key typed right after Escape
// must not be lost (nor the keys after it: the game asks the terminal
// nothing, so no answer string is ever waited for). Every sequence that is no
// key of the game (keys with Shift, Ctrl or Alt, mouse reports, anything
// unknown) is dropped whole, never handed on as characters.
class KeyDecoder {
 public:
  using Keys = std::vector<std::string>;

  // Appends the keys that the bytes complete to keys.
  void Feed(std::string_view bytes, Keys& keys);
  // No byte came for the escape delay: a lone ESC was the Escape key, and
  // whatever else is unfinished is dropped.
  void Timeout(Keys& keys);
  // Part of a key or sequence waits for the rest of its bytes.
  bool Pending() const { return state_ != State::kGround; }

 private:
  enum class State {
    kGround,
    kEscape,         // after ESC
    kCsi,            // after ESC [ : parameters up to a final byte
    kLinuxFunction,  // after ESC [ [ : one more byte (the Linux console's F1..F5)
    kSs3,            // after ESC O
    kMouse,          // after ESC [ M : three raw bytes
    kCharacter,      // inside a multi-byte UTF-8 character
  };

  // One member per state: each takes the next byte in that state.
  void Step(unsigned char byte, Keys& keys);
  void Ground(unsigned char byte, Keys& keys);
  void Escape(unsigned char byte, Keys& keys);
  void Csi(unsigned char byte, Keys& keys);
  void LinuxFunction(unsigned char byte, Keys& keys);
  void Ss3(unsigned char byte, Keys& keys);
  void Mouse();
  void Character(unsigned char byte, Keys& keys);

  void Control(unsigned char byte, Keys& keys);
  void StartSequence(unsigned char introducer);
  void AddToSequence(unsigned char byte);
  void FinishSequence(unsigned char final, Keys& keys);
  void CutShort(unsigned char byte, Keys& keys);
  void StartCharacter(unsigned char lead);
  std::size_t CharacterLength() const;
  void Reset();

  State state_ = State::kGround;
  std::string sequence_;   // the bytes after ESC of the sequence being read, capped
  int bytesLeft_ = 0;      // of a mouse report
  std::string character_;  // bytes of the UTF-8 character read so far
};

}  // namespace snail
