// What stages are made of: walking over the run in SpanInfo, and killing some of its fragments.
#pragma once

#include "base/rounding.h"
#include "gl/context.h"

namespace zephrel {

inline constexpr int fixed_fraction_bits = 32;
inline constexpr Fixed fixed_one = Fixed{1} << fixed_fraction_bits;

// Never below the value, so that a sum of steps that should just reach a whole number does. The value must fit.
inline Fixed to_fixed(double value) { return static_cast<Fixed>(value * fixed_one) + 1; }
constexpr int whole_part(Fixed value) { return static_cast<int>(value >> fixed_fraction_bits); }

// A walk gives the place of each fragment in turn, and its element in one buffer.
class RowWalk {
 public:
  RowWalk(const SpanInfo& span, const BufferObject& buffer)
      : first_x_(span.x), y_(span.y), first_(buffer.address(span.x, span.y)) {}

  int x() const { return first_x_ + index_; }
  int y() const { return y_; }
  template <class Word>
  Word& element() const {
    return reinterpret_cast<Word*>(first_)[index_];
  }
  void advance() { ++index_; }

 private:
  int first_x_, y_;
  uint8_t* first_;
  int index_ = 0;
};

class LineWalk {
 public:
  LineWalk(const SpanInfo& span, const BufferObject& buffer) : path_(span.path), buffer_(buffer) {}

  int x() const { return whole_part(path_.x); }
  int y() const { return whole_part(path_.y); }
  template <class Word>
  Word& element() const {
    return *reinterpret_cast<Word*>(buffer_.address(x(), y()));
  }
  void advance() {
    path_.x += path_.x_step;
    path_.y += path_.y_step;
  }

 private:
  LinePath path_;
  const BufferObject& buffer_;
};

inline constexpr unsigned mask_word_bits = 32;
inline constexpr uint32_t first_fragment_bit = 1u << (mask_word_bits - 1);

inline uint32_t fragment_bit(unsigned i) { return first_fragment_bit >> i % mask_word_bits; }
inline bool is_alive(const SpanInfo& span, unsigned i) { return span.mask[i / mask_word_bits] & fragment_bit(i); }

// The words of the mask that the run uses.
inline std::span<uint32_t> mask_words(SpanInfo& span) {
  return std::span(span.mask).first((span.count + mask_word_bits - 1) / mask_word_bits);
}

// Calls visit(i) for each fragment that is alive, and advances the walks past every fragment.
template <bool Masked, class Visit, class... Walks>
void for_each_fragment(const SpanInfo& span, Visit visit, Walks&... walks) {
  for (int i = 0, count = span.count; i < count; ++i) {
    if (!Masked || is_alive(span, i)) visit(i);
    (walks.advance(), ...);
  }
}

// The same, and kills those for which passes(i) is false. A plain run has no mask until the first of them dies.
template <bool Masked, class Test, class... Walks>
void filter_fragments(SpanInfo& span, Test passes, Walks&... walks) {
  int dead = 0;
  for (int i = 0, count = span.count; i < count; ++i) {
    if ((Masked && !is_alive(span, i)) || !passes(i)) {
      if (dead++ == 0 && !Masked) std::ranges::fill(mask_words(span), ~0u);
      span.mask[i / mask_word_bits] &= ~fragment_bit(i);
    }
    (walks.advance(), ...);
  }
  span.survivors = dead == 0 ? Survivors::all : dead < span.count ? Survivors::some : Survivors::none;
}

// A stage is written once, as a class with `template <bool Masked> static void run(GLContext*)`.
template <class Procedure>
inline constexpr Stage stage_of{Procedure::template run<false>, Procedure::template run<true>};

inline constexpr Stage no_stage{noop, noop};

inline void run_stage(GLContext* gc, const Stage& stage) {
  const Survivors survivors = gc->sw.span.survivors;
  if (survivors != Survivors::none) (survivors == Survivors::all ? stage.plain : stage.masked)(gc);
}

inline void run_store(GLContext* gc, const Stage& store, ColorSurface* surface) {
  gc->sw.span.surface = surface;
  run_stage(gc, store);
}

// A store leaves the run as it found it, so the second buffer gets the same fragments as the first.
inline void run_store_both_buffers(GLContext* gc, const Stage& store) {
  for (ColorSurface* surface : {&gc->buffers.front, &gc->buffers.back}) run_store(gc, store, surface);
}

}  // namespace zephrel
