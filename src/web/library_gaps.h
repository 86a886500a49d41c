// What the C++ library of the browser build (Emscripten's libc++ 13) lacks
// of C++20 and the game uses; included before every source of that build.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
