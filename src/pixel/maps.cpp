// The pixel maps and their queries.
#include <bit>
#include <limits>

#include "base/rounding.h"
#include "base/unaligned.h"
#include "gl/entry_points.h"
#include "gl/memory.h"
#include "pixel/span.h"

namespace zephrel {
namespace {

// Sets and returns the pixel maps, whose entries hold either an index or a value between 0 and 1,
// depending on the map's name. Setting checks the name, then the size, then gets the table, and
// only then writes, so an error leaves the old map whole. Once the entries have changed, the
// lookup tables in the context's scratch are invalidated. The entry points differ only in the
// client's number type.
constexpr bool holds_indices(GLenum name) { return name <= GL_PIXEL_MAP_S_TO_S; }
constexpr bool takes_indices(GLenum name) { return name <= GL_PIXEL_MAP_I_TO_A; }

// Null after an error.
PixelMap* find_map(GLContext* gc, GLenum name) {
  if (!gc) return nullptr;
  // Unsigned, so a name below the first map wraps to a huge number and fails the same comparison.
  const GLenum index = name - GL_PIXEL_MAP_I_TO_I;
  if (index < gc->pixel.maps.size()) return &gc->pixel.maps[index];
  gl_record_error(GL_INVALID_ENUM);
  return nullptr;
}

bool is_map_size(GLenum name, GLsizei size) {
  if (size < 1 || size > limits::pixel_map_size) return false;
  // look_up masks with size - 1, which reaches every entry only for powers of two.
  return !takes_indices(name) || std::has_single_bit(unsigned(size));
}

// On failure the map stays as it was.
bool resize_map(GLContext* gc, PixelMap* map, int size) {
  // The table is reused at the same size; set_pixel_map then overwrites all of its entries.
  if (map->table && map->size == size) return true;
  const PixelMap resized{size, allocate<PixelMapEntry>(gc, size)};
  if (!resized.table) return false;
  deallocate(gc, map->table);
  *map = resized;
  return true;
}

template <class T>
PixelMapEntry to_entry(GLenum name, T value) {
  if (!holds_indices(name)) return {.value = clamp01(to_unit(value))};
  return {.index = std::is_integral_v<T> ? static_cast<int32_t>(value) : round_away(value)};
}

template <class T>
T from_entry(GLenum name, PixelMapEntry entry) {
  if (holds_indices(name)) return static_cast<T>(entry.index);
  if constexpr (std::is_integral_v<T>) {
    // Adding 0.5 rounds to nearest: for GLushort, 0.5 becomes 32767.5 + 0.5 = 32768, and 1.0 stays
    // at 65535. In double, since a float cannot hold the largest GLuint.
    return static_cast<T>(truncate_to_uint(double{entry.value} * std::numeric_limits<T>::max() + 0.5));
  } else {
    return entry.value;
  }
}

template <class T>
void set_pixel_map(GLenum name, GLsizei size, const T* values) {
  GLContext* gc = context_outside_begin();
  PixelMap* map = find_map(gc, name);
  if (!map) return;
  if (!is_map_size(name, size)) return gl_record_error(GL_INVALID_VALUE);
  if (!resize_map(gc, map, size)) return gl_record_error(GL_OUT_OF_MEMORY);
  for (int i = 0; i < size; ++i) map->table[i] = to_entry(name, load_unaligned<T>(values, i));
  gc->pixel.scratch->lookup.invalidate();
}

template <class T>
void get_pixel_map(GLenum name, T* values) {
  const PixelMap* map = find_map(context_outside_begin(), name);
  if (!map) return;
  for (int i = 0; i < map->size; ++i) store_unaligned(values, i, from_entry<T>(name, map->entries()[i]));
}

}  // namespace

void APIENTRY glPixelMapfv(GLenum map, GLsizei size, const GLfloat* values) { set_pixel_map(map, size, values); }
void APIENTRY glPixelMapuiv(GLenum map, GLsizei size, const GLuint* values) { set_pixel_map(map, size, values); }
void APIENTRY glPixelMapusv(GLenum map, GLsizei size, const GLushort* values) { set_pixel_map(map, size, values); }

void APIENTRY glGetPixelMapfv(GLenum map, GLfloat* values) { get_pixel_map(map, values); }
void APIENTRY glGetPixelMapuiv(GLenum map, GLuint* values) { get_pixel_map(map, values); }
void APIENTRY glGetPixelMapusv(GLenum map, GLushort* values) { get_pixel_map(map, values); }

}  // namespace zephrel
