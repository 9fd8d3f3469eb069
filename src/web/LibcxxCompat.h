// Fills two gaps of the older libc++ that the WebAssembly compiler of this
// system ships: the core is C++20 and uses both, and the web build
// force-includes this header so that the core itself stays unchanged. With
// a newer libc++ the header adds nothing.
#pragma once

#include <compare>
#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 16000
namespace std {

// The array form the core uses: storage the caller fills at once.
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t size) {
  return unique_ptr<T>(new remove_extent_t<T>[size]);
}

// Three-way comparison of views, by code units as compare() orders them.
template <class CharT, class Traits>
constexpr strong_ordering operator<=>(basic_string_view<CharT, Traits> a,
                                      basic_string_view<CharT, Traits> b) noexcept {
  return a.compare(b) <=> 0;
}

}  // namespace std
#endif
