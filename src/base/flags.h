// A set of named bits.
#pragma once

#include <type_traits>

namespace zephrel {

// Wraps the underlying word of an enumeration so that its enumerators act as bit masks and combine
// without casts. An enumerator converts implicitly to a set of its own bits, so the operations
// accept either, and those that change a set build a new one and assign it.
template <class Bit>
class Flags {
 public:
  using Word = std::underlying_type_t<Bit>;

  constexpr Flags() = default;
  constexpr Flags(Bit bit) : word_(static_cast<Word>(bit)) {}

  static constexpr Flags from_word(Word word) { return static_cast<Bit>(word); }
  constexpr Word word() const { return word_; }

  constexpr bool any() const { return word_ != 0; }
  // With an empty argument this is false, whereas all() is true.
  constexpr bool any(Flags bits) const { return (word_ & bits.word_) != 0; }
  constexpr bool all(Flags bits) const { return (word_ & bits.word_) == bits.word_; }
  constexpr bool none(Flags bits) const { return !any(bits); }
  constexpr bool has(Bit bit) const { return any(bit); }

  constexpr void set(Flags bits, bool on = true) { *this = on ? *this | bits : without(bits); }
  constexpr void clear(Flags bits) { *this = without(bits); }
  constexpr Flags without(Flags bits) const { return from_word(word_ & ~bits.word_); }

  // Takes the bits of `mask` from `source` and keeps the others.
  constexpr void assign(Flags mask, Flags source) { *this = without(mask) | (source & mask); }

  constexpr Flags& operator|=(Flags bits) { return *this = *this | bits; }
  friend constexpr Flags operator|(Flags a, Flags b) { return from_word(a.word_ | b.word_); }
  friend constexpr Flags operator&(Flags a, Flags b) { return from_word(a.word_ & b.word_); }
  friend constexpr bool operator==(Flags a, Flags b) = default;

 private:
  Word word_ = 0;
};

// Two enumerators of a scoped enumeration over an unsigned word combine into a set.
template <class Bit>
requires std::is_enum_v<Bit> && std::is_unsigned_v<std::underlying_type_t<Bit>> &&
    (!std::is_convertible_v<Bit, int>)constexpr Flags<Bit>
    operator|(Bit a, Bit b) {
  // Converting one operand first selects the friend operator of Flags. With two bare enumerators
  // the expression would call this function again without end.
  return Flags<Bit>(a) | b;
}

}  // namespace zephrel
