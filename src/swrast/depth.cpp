// The depth buffer: what it keeps of a depth, and its tests.
#include <bit>

#include "base/rounding.h"
#include "gl/context.h"
#include "swrast/clear.h"
#include "swrast/compare.h"
#include "swrast/depth_format.h"
#include "swrast/swrast.h"

namespace zephrel {

namespace {

// Tests, writes, reads and converts depths in two forms, 16-bit whole numbers and 24-bit floats.
// depth_buffer_setup fixes the form first, since the other functions recognise it by the buffer's
// mask; pick_depth_proc then chooses the test for the current function and write flag. Between
// functions a depth travels as a 32-bit value, made by fragment_depth or a fetch, whose upper bits
// are what the buffer keeps. The plain tests take a value already in the chip's form and a pointer
// to the stored word, while the _at versions take that 32-bit value and a pixel.
constexpr DepthTestFn depth_never = depth_test<uint16_t, GL_NEVER, false>;
// Without writes, the outcome of GL_ALWAYS and GL_NEVER does not depend on the stored word, so one
// instance serves both word sizes. GL_NEVER needs no writing version either, as a failed test
// returns before the write.
constexpr DepthTestFn depth_always = depth_test<uint16_t, GL_ALWAYS, false>;
constexpr DepthTestFn depth16_less_write = depth_test<uint16_t, GL_LESS, true>;
constexpr DepthTestFn depth16_equal_write = depth_test<uint16_t, GL_EQUAL, true>;
constexpr DepthTestFn depth16_lequal_write = depth_test<uint16_t, GL_LEQUAL, true>;
constexpr DepthTestFn depth16_greater_write = depth_test<uint16_t, GL_GREATER, true>;
constexpr DepthTestFn depth16_notequal_write = depth_test<uint16_t, GL_NOTEQUAL, true>;
constexpr DepthTestFn depth16_gequal_write = depth_test<uint16_t, GL_GEQUAL, true>;
constexpr DepthTestFn depth16_always_write = depth_test<uint16_t, GL_ALWAYS, true>;
constexpr DepthTestFn depth16_less = depth_test<uint16_t, GL_LESS, false>;
constexpr DepthTestFn depth16_equal = depth_test<uint16_t, GL_EQUAL, false>;
constexpr DepthTestFn depth16_lequal = depth_test<uint16_t, GL_LEQUAL, false>;
constexpr DepthTestFn depth16_greater = depth_test<uint16_t, GL_GREATER, false>;
constexpr DepthTestFn depth16_notequal = depth_test<uint16_t, GL_NOTEQUAL, false>;
constexpr DepthTestFn depth16_gequal = depth_test<uint16_t, GL_GEQUAL, false>;
constexpr DepthTestFn depth32_less_write = depth_test<uint32_t, GL_LESS, true>;
constexpr DepthTestFn depth32_equal_write = depth_test<uint32_t, GL_EQUAL, true>;
constexpr DepthTestFn depth32_lequal_write = depth_test<uint32_t, GL_LEQUAL, true>;
constexpr DepthTestFn depth32_greater_write = depth_test<uint32_t, GL_GREATER, true>;
constexpr DepthTestFn depth32_notequal_write = depth_test<uint32_t, GL_NOTEQUAL, true>;
constexpr DepthTestFn depth32_gequal_write = depth_test<uint32_t, GL_GEQUAL, true>;
constexpr DepthTestFn depth32_always_write = depth_test<uint32_t, GL_ALWAYS, true>;
constexpr DepthTestFn depth32_less = depth_test<uint32_t, GL_LESS, false>;
constexpr DepthTestFn depth32_equal = depth_test<uint32_t, GL_EQUAL, false>;
constexpr DepthTestFn depth32_lequal = depth_test<uint32_t, GL_LEQUAL, false>;
constexpr DepthTestFn depth32_greater = depth_test<uint32_t, GL_GREATER, false>;
constexpr DepthTestFn depth32_notequal = depth_test<uint32_t, GL_NOTEQUAL, false>;
constexpr DepthTestFn depth32_gequal = depth_test<uint32_t, GL_GEQUAL, false>;

using DepthTestAtFn = decltype(DepthBufferObject::test);

// Brings the depth into the chip's form before the comparison, because the stored word is compared
// in that form. The pixel is not checked against the buffer's bounds.
template <class Word, GLenum Func, bool Write>
bool depth_test_at(DepthBufferObject* depth, int x, int y, uint32_t z) {
  return depth_test<Word, Func, Write>(depth_to_chip(depth, z), depth->address(x, y));
}

constexpr DepthTestAtFn depth_never_at = depth_test_at<uint16_t, GL_NEVER, false>;
constexpr DepthTestAtFn depth_always_at = depth_test_at<uint16_t, GL_ALWAYS, false>;
constexpr DepthTestAtFn depth16_less_write_at = depth_test_at<uint16_t, GL_LESS, true>;
constexpr DepthTestAtFn depth16_equal_write_at = depth_test_at<uint16_t, GL_EQUAL, true>;
constexpr DepthTestAtFn depth16_lequal_write_at = depth_test_at<uint16_t, GL_LEQUAL, true>;
constexpr DepthTestAtFn depth16_greater_write_at = depth_test_at<uint16_t, GL_GREATER, true>;
constexpr DepthTestAtFn depth16_notequal_write_at = depth_test_at<uint16_t, GL_NOTEQUAL, true>;
constexpr DepthTestAtFn depth16_gequal_write_at = depth_test_at<uint16_t, GL_GEQUAL, true>;
constexpr DepthTestAtFn depth16_always_write_at = depth_test_at<uint16_t, GL_ALWAYS, true>;
constexpr DepthTestAtFn depth16_less_test_at = depth_test_at<uint16_t, GL_LESS, false>;
constexpr DepthTestAtFn depth16_equal_test_at = depth_test_at<uint16_t, GL_EQUAL, false>;
constexpr DepthTestAtFn depth16_lequal_test_at = depth_test_at<uint16_t, GL_LEQUAL, false>;
constexpr DepthTestAtFn depth16_greater_test_at = depth_test_at<uint16_t, GL_GREATER, false>;
constexpr DepthTestAtFn depth16_notequal_test_at = depth_test_at<uint16_t, GL_NOTEQUAL, false>;
constexpr DepthTestAtFn depth16_gequal_test_at = depth_test_at<uint16_t, GL_GEQUAL, false>;
constexpr DepthTestAtFn depth32_less_write_at = depth_test_at<uint32_t, GL_LESS, true>;
constexpr DepthTestAtFn depth32_equal_write_at = depth_test_at<uint32_t, GL_EQUAL, true>;
constexpr DepthTestAtFn depth32_lequal_write_at = depth_test_at<uint32_t, GL_LEQUAL, true>;
constexpr DepthTestAtFn depth32_greater_write_at = depth_test_at<uint32_t, GL_GREATER, true>;
constexpr DepthTestAtFn depth32_notequal_write_at = depth_test_at<uint32_t, GL_NOTEQUAL, true>;
constexpr DepthTestAtFn depth32_gequal_write_at = depth_test_at<uint32_t, GL_GEQUAL, true>;
constexpr DepthTestAtFn depth32_always_write_at = depth_test_at<uint32_t, GL_ALWAYS, true>;
constexpr DepthTestAtFn depth32_less_test_at = depth_test_at<uint32_t, GL_LESS, false>;
constexpr DepthTestAtFn depth32_equal_test_at = depth_test_at<uint32_t, GL_EQUAL, false>;
constexpr DepthTestAtFn depth32_lequal_test_at = depth_test_at<uint32_t, GL_LEQUAL, false>;
constexpr DepthTestAtFn depth32_greater_test_at = depth_test_at<uint32_t, GL_GREATER, false>;
constexpr DepthTestAtFn depth32_notequal_test_at = depth_test_at<uint32_t, GL_NOTEQUAL, false>;
constexpr DepthTestAtFn depth32_gequal_test_at = depth_test_at<uint32_t, GL_GEQUAL, false>;

// The rows: 16 bits with writes and without, then 32 bits likewise.
template <class Fn>
using DepthTable = std::array<std::array<Fn, compare_function_count>, depth_test_rows>;
using DepthTestTable = DepthTable<DepthTestFn>;
using DepthTestAtTable = DepthTable<DepthTestAtFn>;

// Indexed by depth_test_row, then by the function's distance from GL_NEVER, so the columns must
// keep the order of the GL tokens. GL_LEQUAL on a 32-bit buffer without writes is row 3, column 3:
// depth32_lequal.
constexpr DepthTestTable depth_tests{
    {{depth_never, depth16_less_write, depth16_equal_write, depth16_lequal_write, depth16_greater_write,
      depth16_notequal_write, depth16_gequal_write, depth16_always_write},
     {depth_never, depth16_less, depth16_equal, depth16_lequal, depth16_greater, depth16_notequal, depth16_gequal,
      depth_always},
     {depth_never, depth32_less_write, depth32_equal_write, depth32_lequal_write, depth32_greater_write,
      depth32_notequal_write, depth32_gequal_write, depth32_always_write},
     {depth_never, depth32_less, depth32_equal, depth32_lequal, depth32_greater, depth32_notequal, depth32_gequal,
      depth_always}}};

// Must match depth_tests entry for entry, as pick_depth_proc uses one row and column for both.
constexpr DepthTestAtTable depth_tests_at{
    {{depth_never_at, depth16_less_write_at, depth16_equal_write_at, depth16_lequal_write_at, depth16_greater_write_at,
      depth16_notequal_write_at, depth16_gequal_write_at, depth16_always_write_at},
     {depth_never_at, depth16_less_test_at, depth16_equal_test_at, depth16_lequal_test_at, depth16_greater_test_at,
      depth16_notequal_test_at, depth16_gequal_test_at, depth_always_at},
     {depth_never_at, depth32_less_write_at, depth32_equal_write_at, depth32_lequal_write_at, depth32_greater_write_at,
      depth32_notequal_write_at, depth32_gequal_write_at, depth32_always_write_at},
     {depth_never_at, depth32_less_test_at, depth32_equal_test_at, depth32_lequal_test_at, depth32_greater_test_at,
      depth32_notequal_test_at, depth32_gequal_test_at, depth_always_at}}};

// Shifts the stored word up to the 32-bit form that the tests and window_depth take. For 32-bit
// words this also pushes out the top byte, which is no part of the depth: 0xAB3F8000 becomes
// 0x3F800000, the bits of 1.0.
template <class Word>
uint32_t depth_fetch_at(const DepthBufferObject* depth, int x, int y) {
  return uint32_t{*reinterpret_cast<const Word*>(depth->address(x, y))} << DepthFormat<Word>::shift;
}

constexpr auto depth16_fetch_at = depth_fetch_at<uint16_t>;
constexpr auto depth_read_pixel = depth_fetch_at<uint32_t>;

// The mask set here is what holds_floats later goes by. The test is only a starting value, GL_LESS
// with writes as in GL's initial state, until pick_depth_proc replaces it.
template <class Word, DepthTestAtFn Test, auto Fetch>
void depth_init(DepthBufferObject* depth) {
  using Format = DepthFormat<Word>;
  depth->element_size = sizeof(Word);
  depth->full_scale = Format::full_scale;
  depth->shift = Format::shift;
  depth->mask = Format::mask;
  depth->clear = depth_clear;
  depth->test = Test;
  depth->fetch = Fetch;
}

constexpr auto depth16_init = depth_init<uint16_t, depth16_less_write_at, depth16_fetch_at>;
constexpr auto depth32_init = depth_init<uint32_t, depth32_less_write_at, depth_read_pixel>;

}  // namespace

// Any visual with more than 16 depth bits gets the floating-point form.
void depth_buffer_setup(GLContext* gc, DepthBufferObject* depth) {
  depth->gc = gc;
  (gc->visual.depth_bits > 16 ? depth32_init : depth16_init)(depth);
}

// Needs depth_buffer_setup to have run, since the form is read from the buffer's mask.
int depth_test_row(const GLContext* gc) {
  return (holds_floats(gc->buffers.depth) ? 2 : 0) + (gc->depth.write ? 0 : 1);
}

// Has to run again whenever the depth function or the write flag changes, or both procs go on
// using the old state. The function must be one of the eight GL tokens: the column is not checked.
void pick_depth_proc(GLContext* gc) {
  const int row = depth_test_row(gc);
  const GLenum column = gc->depth.func - GL_NEVER;
  gc->sw.depth_test = depth_tests[row][column];
  gc->buffers.depth.test = depth_tests_at[row][column];
}

// The product is taken in double, which holds it exactly; in single precision it could round up
// across a step. For 0.5 it is 0x7FFF8000, whose upper half, 0x7FFF, is 32767.5 truncated. Floats
// need no scaling: from 0 to 1 their bits sort as their values do, so integer comparison works on
// them.
uint32_t fragment_depth(const DepthBufferObject* depth, float window_z) {
  const float z = clamp01(window_z);
  return holds_floats(*depth) ? std::bit_cast<uint32_t>(z) : truncate_to_uint(double{z} * depth->full_scale);
}

float window_depth(const DepthBufferObject* depth, uint32_t z) {
  // The bits are the number itself, so nothing needs raising here.
  if (holds_floats(*depth)) return clamp01(std::bit_cast<float>(z));
  // Depths are stored by truncation, so the quotient is raised by more than rounding it to a float can take away.
  constexpr double step = (1 + 0x1p-23) / DepthFormat<uint16_t>::mask;
  // A stored 32767 comes back as about 32767.004 / 65535, so fragment_depth truncates it to 32767
  // again and not to 32766. The clamp takes off the excess at 65535, which would otherwise pass 1.
  return clamp01(static_cast<float>(depth_to_chip(depth, z) * step));
}

// Gives a distance that is sure to change the stored depth of anything no deeper than `deepest`.
// Whole-number steps are equally wide everywhere, but those of floats widen with the value, so the
// deepest point decides.
float resolvable_depth_step(const DepthBufferObject* depth, float deepest) {
  // A step, and a little more, so that rounding the moved depth to single precision cannot leave it short of one.
  constexpr float margin = 1 + 0x1p-7f;
  if (!holds_floats(*depth)) return margin / DepthFormat<uint16_t>::mask;
  // One unit of the stored 24 bits is 256 units of the float's own bits.
  const uint32_t step = 1u << DepthFormat<uint32_t>::shift;
  // Clearing the low 8 bits gives the value the buffer would keep, and adding a step gives the
  // next one. From 1.0 that distance is 2^-15, from 0.75 it is 2^-16.
  const uint32_t stored = std::bit_cast<uint32_t>(clamp01(deepest)) & ~(step - 1);
  return margin * (std::bit_cast<float>(stored + step) - std::bit_cast<float>(stored));
}

}  // namespace zephrel
