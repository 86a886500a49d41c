#include "console/terminal/key_decoder.h"

#include <optional>

#include "console/keys.h"
#include "console/text.h"

namespace snail {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr std::size_t kSequenceLimit = 16;  // longer ones are no key anyway
constexpr int kMouseReportBytes = 3;

bool IsFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsCsiParameterByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsSs3ParameterByte(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }

// Each key with the sequences, after ESC, that terminals send for it: xterm,
// older terminals, the Linux console and rxvt differ for some.
struct SequenceKey {
  std::string_view key;
  std::string_view sequences[4];
};
constexpr SequenceKey kSequenceKeys[] = {
    {keys::kUp, {"[A", "OA"}},
    {keys::kDown, {"[B", "OB"}},
    {keys::kRight, {"[C", "OC"}},
    {keys::kLeft, {"[D", "OD"}},
    {keys::kF1, {"OP", "[11~", "[[A"}},
    {keys::kF2, {"OQ", "[12~", "[[B"}},
    {keys::kF3, {"OR", "[13~", "[[C"}},
    {keys::kF4, {"OS", "[14~", "[[D"}},
    {keys::kF5, {"[15~", "[[E"}},
    {keys::kF6, {"[17~"}},
    {keys::kF7, {"[18~"}},
    {keys::kF8, {"[19~"}},
    {keys::kF9, {"[20~"}},
    {keys::kF10, {"[21~"}},
    {keys::kF11, {"[23~"}},
    {keys::kF12, {"[24~"}},
    {keys::kHome, {"[H", "OH", "[1~", "[7~"}},
    {keys::kEnd, {"[F", "OF", "[4~", "[8~"}},
    {keys::kInsert, {"[2~"}},
    {keys::kDelete, {"[3~"}},
    {keys::kPageUp, {"[5~"}},
    {keys::kPageDown, {"[6~"}},
};

// The key of a whole sequence, empty for a sequence that is no key.
std::string_view KeyOfSequence(std::string_view sequence) {
  for (const SequenceKey& known : kSequenceKeys)
    for (const std::string_view form : known.sequences)
      if (form == sequence) return known.key;
  return {};
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, Keys& keys) {
  for (const char c : bytes) Step(static_cast<unsigned char>(c), keys);
}

void KeyDecoder::Timeout(Keys& keys) {
  if (state_ == State::kEscape) keys.emplace_back(keys::kEscape);
  Reset();
}

void KeyDecoder::Step(unsigned char byte, Keys& keys) {
  switch (state_) {
    case State::kGround:
      return Ground(byte, keys);
    case State::kEscape:
      return Escape(byte, keys);
    case State::kCsi:
      return Csi(byte, keys);
    case State::kLinuxFunction:
      return LinuxFunction(byte, keys);
    case State::kSs3:
      return Ss3(byte, keys);
    case State::kMouse:
      return Mouse();
    case State::kCharacter:
      return Character(byte, keys);
  }
}

void KeyDecoder::Ground(unsigned char byte, Keys& keys) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte < 0x80) {
    Control(byte, keys);
  } else {
    StartCharacter(byte);
  }
}

// After ESC: a CSI or SS3 sequence, or else ESC was the Escape key and the
// byte is the next key.
void KeyDecoder::Escape(unsigned char byte, Keys& keys) {
  if (byte == '[' || byte == 'O') return StartSequence(byte);
  keys.emplace_back(keys::kEscape);
  Reset();
  Ground(byte, keys);
}

void KeyDecoder::Csi(unsigned char byte, Keys& keys) {
  if (IsCsiParameterByte(byte)) {
    AddToSequence(byte);
  } else if (!IsFinalByte(byte)) {
    CutShort(byte, keys);
  } else if (sequence_ == "[" && byte == '[') {
    AddToSequence(byte);
    state_ = State::kLinuxFunction;
  } else if (sequence_ == "[" && byte == 'M') {
    state_ = State::kMouse;
    bytesLeft_ = kMouseReportBytes;
  } else {
    FinishSequence(byte, keys);
  }
}

void KeyDecoder::LinuxFunction(unsigned char byte, Keys& keys) {
  if (IsFinalByte(byte)) {
    FinishSequence(byte, keys);
  } else {
    CutShort(byte, keys);
  }
}

void KeyDecoder::Ss3(unsigned char byte, Keys& keys) {
  if (IsSs3ParameterByte(byte)) {
    AddToSequence(byte);
  } else if (IsFinalByte(byte)) {
    FinishSequence(byte, keys);
  } else {
    CutShort(byte, keys);
  }
}

void KeyDecoder::Mouse() {
  if (--bytesLeft_ == 0) Reset();
}

void KeyDecoder::Character(unsigned char byte, Keys& keys) {
  if (!IsUtf8Continuation(byte)) return CutShort(byte, keys);
  character_.push_back(static_cast<char>(byte));
  if (character_.size() < CharacterLength()) return;
  const std::optional<char32_t> character = DecodeUtf8Sequence(character_);
  const bool valid = character && *character >= 0xA0;  // C1 controls are no key
  if (valid) keys.push_back(character_);
  Reset();
}

void KeyDecoder::Control(unsigned char byte, Keys& keys) {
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

void KeyDecoder::StartSequence(unsigned char introducer) {
  sequence_.assign(1, static_cast<char>(introducer));
  state_ = introducer == '[' ? State::kCsi : State::kSs3;
}

void KeyDecoder::AddToSequence(unsigned char byte) {
  if (sequence_.size() < kSequenceLimit) sequence_.push_back(static_cast<char>(byte));
}

void KeyDecoder::FinishSequence(unsigned char final, Keys& keys) {
  // ESC [ 1 A is ESC [ A with its parameter spelt out (ESC [ 1 ~ is Home).
  // With Shift, Ctrl or Alt (ESC [ 1 ; 5 A, ESC [ 15 ; 2 ~) a key is dropped.
  if (final != '~' && sequence_.size() == 2 && sequence_[1] == '1') sequence_.pop_back();
  sequence_.push_back(static_cast<char>(final));
  const std::string_view key = KeyOfSequence(sequence_);
  if (!key.empty()) keys.emplace_back(key);
  Reset();
}

// A byte that cannot go on the sequence or character being read: that was
// cut short and is dropped, and the byte counts on its own.
void KeyDecoder::CutShort(unsigned char byte, Keys& keys) {
  Reset();
  Ground(byte, keys);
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

void KeyDecoder::Reset() {
  state_ = State::kGround;
  sequence_.clear();
  bytesLeft_ = 0;
  character_.clear();
}

}  // namespace snail
