#include "console/key_decoder.h"

#include <optional>

#include "console/keys.h"
#include "console/text.h"

namespace snail {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;
constexpr std::size_t kParameterLimit = 16;  // longer ones are no cursor key anyway

bool IsFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsParameterByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }

// The cursor keys by the final byte of their sequence, ESC [ A or ESC O A.
struct CursorKey {
  char final;
  std::string_view key;
};
constexpr CursorKey kCursorKeys[] = {
    {'A', keys::kUp}, {'B', keys::kDown}, {'C', keys::kRight}, {'D', keys::kLeft}};

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<std::string>& keys) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::kGround:
        Ground(byte, keys);
        break;
      case State::kEscape:
        Escape(byte);
        break;
      case State::kCsi:
        if (IsParameterByte(byte)) {
          if (parameters_.size() < kParameterLimit) parameters_.push_back(c);
        } else if (IsFinalByte(byte) && parameters_.empty() && byte == '[') {
          state_ = State::kLinuxFunction;
        } else if (IsFinalByte(byte) && parameters_.empty() && byte == 'M') {
          state_ = State::kMouse;
          bytesLeft_ = 3;
        } else if (IsFinalByte(byte)) {
          FinishSequence(c, keys);
        } else {  // not part of a sequence: the sequence was cut short
          Reset();
          Ground(byte, keys);
        }
        break;
      case State::kSs3:
        if (byte >= 0x30 && byte <= 0x3F) {
          if (parameters_.size() < kParameterLimit) parameters_.push_back(c);
        } else if (IsFinalByte(byte)) {
          FinishSequence(c, keys);
        } else {
          Reset();
          Ground(byte, keys);
        }
        break;
      case State::kLinuxFunction:
        Reset();
        if (!IsFinalByte(byte)) Ground(byte, keys);
        break;
      case State::kString:
        if (byte == kBel || byte == 0x18 || byte == 0x1A) {
          Reset();
        } else if (byte == kEsc) {
          state_ = State::kStringEscape;
        }
        break;
      case State::kStringEscape:
        if (byte == '\\') {
          Reset();
        } else {  // an ESC that ends the string and starts something new
          Reset();
          state_ = State::kEscape;
          Escape(byte);
        }
        break;
      case State::kMouse:
        if (--bytesLeft_ == 0) Reset();
        break;
      case State::kCharacter:
        if (!IsUtf8Continuation(byte)) {  // a broken character: drop it, keep the byte
          Reset();
          Ground(byte, keys);
          break;
        }
        character_.push_back(c);
        if (character_.size() < CharacterLength()) break;
        {
          const std::optional<char32_t> character = DecodeUtf8Sequence(character_);
          const bool valid = character && *character >= 0xA0;  // C1 controls are no key
          if (valid && !drop_) keys.push_back(character_);
        }
        Reset();
        break;
    }
  }
}

void KeyDecoder::Timeout(std::vector<std::string>& keys) {
  if (state_ == State::kEscape && !drop_) keys.emplace_back(keys::kEscape);
  Reset();
}

void KeyDecoder::Ground(unsigned char byte, std::vector<std::string>& keys) {
  if (byte == kEsc) {
    state_ = State::kEscape;
    drop_ = false;
  } else if (byte < 0x80) {
    Control(byte, keys);
  } else {
    StartCharacter(byte);
  }
}

void KeyDecoder::Escape(unsigned char byte) {
  switch (byte) {
    case '[':
      state_ = State::kCsi;
      parameters_.clear();
      return;
    case 'O':
      state_ = State::kSs3;
      parameters_.clear();
      return;
    case ']':  // operating system command
    case 'P':  // device control string
    case 'X':
    case '^':
    case '_':
      state_ = State::kString;
      return;
    case kEsc:  // Alt with a key that itself starts with ESC: drop both
      drop_ = true;
      return;
    default:
      break;
  }
  if (byte >= 0x80) {  // Alt with a non-ASCII character: drop the whole character
    drop_ = true;
    StartCharacter(byte);
    return;
  }
  Reset();  // Alt with an ASCII key
}

void KeyDecoder::Control(unsigned char byte, std::vector<std::string>& keys) {
  switch (byte) {
    case '\r':
    case '\n':
      keys.emplace_back(keys::kEnter);
      return;
    case 0x7F:
    case 0x08:
      keys.emplace_back(keys::kBackspace);
      return;
    case 0x00:  // Ctrl+Space: no key of the game, and a NUL would read as a cursor key
      return;
    default:
      keys.emplace_back(1, static_cast<char>(byte));
  }
}

void KeyDecoder::StartCharacter(unsigned char lead) {
  if (Utf8SequenceLength(lead) < 2) {  // a byte that starts no character
    Reset();
    return;
  }
  character_.assign(1, static_cast<char>(lead));
  state_ = State::kCharacter;
}

std::size_t KeyDecoder::CharacterLength() const {
  return static_cast<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(character_[0])));
}

void KeyDecoder::FinishSequence(char final, std::vector<std::string>& keys) {
  // Only the plain cursor keys count; with Shift, Ctrl or Alt they are dropped.
  if (!drop_ && (parameters_.empty() || parameters_ == "1")) {
    for (const CursorKey& cursor : kCursorKeys)
      if (cursor.final == final) keys.emplace_back(cursor.key);
  }
  Reset();
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  drop_ = false;
  parameters_.clear();
  bytesLeft_ = 0;
}

}  // namespace snail
