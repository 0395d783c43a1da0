// Joining indexed triangles into strips, so that each costs one vertex rather than three.
#pragma once

#include "base/unaligned.h"
#include "gl/context.h"

namespace zephrel {

// Calls draw(list, length) for each strip of the triangles for which keep(a, b, c) holds. Every triangle keeps its
// winding and its provoking vertex. The indices are 32-bit words at any address.
template <class Keep, class Draw>
void for_each_strip(GLContext* gc, const void* indices, int count, Keep keep, Draw draw) {
  auto& strip = gc->arrays.strip_indices;
  size_t length = 0;
  auto finish = [&] {
    if (length > 0) draw(IndexList{strip.data()}, static_cast<int>(length));
    length = 0;
  };

  for (size_t i = 0; i + 3 <= size_t(count); i += 3) {
    const auto [a, b, c] = load_unaligned<std::array<VertexIndex, 3>>(indices, i / 3);
    if (!keep(a, b, c)) {
      finish();
      continue;
    }
    const size_t odd = length & 1;
    if (length == 0 || length == strip.size() || a != strip[length - 2 + odd] || b != strip[length - 1 - odd]) {
      finish();
      strip[length++] = a;
      strip[length++] = b;
    }
    strip[length++] = c;
  }
  finish();
}

}  // namespace zephrel
