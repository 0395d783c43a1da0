// The fuzzer's bytes, as a source of choices. Once they are used up every choice is the first one.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace fuzz {

class Input {
 public:
  explicit Input(std::span<const uint8_t> bytes) : rest_(bytes) {}

  bool empty() const { return rest_.empty(); }

  uint32_t bytes(int count) {
    uint32_t value = 0;
    for (; count > 0 && !rest_.empty(); --count, rest_ = rest_.subspan(1)) value = value << 8 | rest_[0];
    return value;
  }

  uint32_t below(uint32_t limit) { return bytes(limit > 256 ? 2 : 1) % limit; }
  int between(int low, int high) { return low + static_cast<int>(below(high - low + 1)); }
  bool one_in(uint32_t chances) { return below(chances) == chances - 1; }

  // Whether to go beyond the usual values. Without tame stretches next to nothing would reach the screen.
  bool wild_one_in(uint32_t chances) { return one_in(chances) && !tame; }
  bool tame = false;

  template <class Choices>
  auto among(const Choices& choices) {
    return std::data(choices)[below(std::size(choices))];
  }

  template <class T>
  T among(std::initializer_list<T> choices) {
    return choices.begin()[below(choices.size())];
  }

 private:
  std::span<const uint8_t> rest_;
};

inline std::vector<uint8_t> random_bytes(unsigned seed, size_t count) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

}  // namespace fuzz
