// Turns the bytes a terminal sends for key presses into the game's key texts.
// The one place that knows what terminals send; the game sees only key texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace snail {

// Bytes come in as they arrive; keys come out as soon as they are whole.
// Ordinary keys become one-character texts (Enter "\r", Backspace "\b"),
// other characters their UTF-8 text, the cursor keys the NUL texts of
// keys.h. Every other escape sequence (function keys, Home, Alt+key, mouse
// reports, anything unknown) is dropped whole, never handed on as characters.
class KeyDecoder {
 public:
  // Appends the keys that the bytes complete to keys.
  void Feed(std::string_view bytes, std::vector<std::string>& keys);
  // No byte came for the escape delay: a lone ESC was the Escape key, and
  // whatever else is unfinished is dropped.
  void Timeout(std::vector<std::string>& keys);
  // Part of a key or sequence waits for the rest of its bytes.
  bool Pending() const { return state_ != State::kGround; }

 private:
  enum class State {
    kGround,
    kEscape,         // after ESC
    kCsi,            // after ESC [ : parameters up to a final byte
    kLinuxFunction,  // after ESC [ [ : one more byte (the Linux console's F1..F5)
    kSs3,            // after ESC O
    kString,         // after ESC ] , ESC P and the like: up to BEL or ESC backslash
    kStringEscape,   // ESC inside such a string
    kMouse,          // after ESC [ M : three raw bytes
    kCharacter,      // inside a multi-byte UTF-8 character
  };

  void Ground(unsigned char byte, std::vector<std::string>& keys);
  void Escape(unsigned char byte);
  void Control(unsigned char byte, std::vector<std::string>& keys);
  void StartCharacter(unsigned char lead);
  std::size_t CharacterLength() const;
  void FinishSequence(char final, std::vector<std::string>& keys);
  void Reset();

  State state_ = State::kGround;
  bool drop_ = false;       // the key being read is dropped when whole (Alt+key)
  std::string parameters_;  // of the sequence being read, capped
  int bytesLeft_ = 0;       // of a mouse report
  std::string character_;   // bytes of the UTF-8 character read so far
};

}  // namespace snail
