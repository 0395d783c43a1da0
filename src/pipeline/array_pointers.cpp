// The commands that describe the client's vertex arrays.
#include <array>

#include "gl/context.h"
#include "gl/entry_points.h"
#include "pipeline/arrays.h"

namespace zephrel {
namespace {

using FetchFn = void (*)(const void* element);

// Through the active table, so that an element follows colour material and is recorded while a list is compiled.
template <auto Slot>
void fetch(const void* element) {
  [element]<class T>(void(APIENTRY * command)(const T*)) {
    command(static_cast<const T*>(element));
  }(current_context()->dispatch.active.*Slot);
}

constexpr size_t type_count = GL_DOUBLE - GL_BYTE + 1;
constexpr std::array<uint8_t, type_count> component_bytes = {1, 1, 2, 2, 4, 4, 4, 0, 0, 0, 8};

// By type and size; null where the array does not take the combination.
class ArrayElementTable {
 public:
  struct Row {
    GLenum type;
    int size;
    FetchFn fetch;
  };

  constexpr ArrayElementTable(std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
      entries_[row.type - GL_BYTE][row.size] = row.fetch;
      min_size_ = std::min(min_size_, row.size);
      max_size_ = std::max(max_size_, row.size);
    }
  }

  bool takes_size(int size) const { return size >= min_size_ && size <= max_size_; }
  FetchFn find(GLenum type, int size) const {
    return type - GL_BYTE < type_count ? entries_[type - GL_BYTE][size] : nullptr;
  }

 private:
  std::array<std::array<FetchFn, 5>, type_count> entries_{};
  int min_size_ = 4, max_size_ = 1;
};

// clang-format off
#define ROW(type, size, command) {type, size, fetch<&DispatchTable::command>}
#define COORDINATE_ROWS(stem, size) \
  ROW(GL_SHORT, size, stem##sv), ROW(GL_INT, size, stem##iv), ROW(GL_FLOAT, size, stem##fv), \
  ROW(GL_DOUBLE, size, stem##dv)
#define COLOR_ROWS(stem, size) \
  COORDINATE_ROWS(stem, size), ROW(GL_BYTE, size, stem##bv), ROW(GL_UNSIGNED_BYTE, size, stem##ubv), \
  ROW(GL_UNSIGNED_SHORT, size, stem##usv), ROW(GL_UNSIGNED_INT, size, stem##uiv)

constexpr ArrayElementTable vertex_fetches = {
    COORDINATE_ROWS(glVertex2, 2), COORDINATE_ROWS(glVertex3, 3), COORDINATE_ROWS(glVertex4, 4)};
constexpr ArrayElementTable texcoord_fetches = {
    COORDINATE_ROWS(glTexCoord1, 1), COORDINATE_ROWS(glTexCoord2, 2), COORDINATE_ROWS(glTexCoord3, 3),
    COORDINATE_ROWS(glTexCoord4, 4)};
constexpr ArrayElementTable color_fetches = {COLOR_ROWS(glColor3, 3), COLOR_ROWS(glColor4, 4)};
constexpr ArrayElementTable normal_fetches = {COORDINATE_ROWS(glNormal3, 3), ROW(GL_BYTE, 3, glNormal3bv)};
constexpr ArrayElementTable index_fetches = {COORDINATE_ROWS(glIndex, 1), ROW(GL_UNSIGNED_BYTE, 1, glIndexubv)};
constexpr ArrayElementTable fog_fetches = {ROW(GL_FLOAT, 1, glFogCoordfvEXT), ROW(GL_DOUBLE, 1, glFogCoorddvEXT)};
constexpr ArrayElementTable edge_fetches = {ROW(GL_UNSIGNED_BYTE, 1, glEdgeFlagv)};
// clang-format on

struct ArrayKind {
  VertexArrayState ClientArraySet::*state;
  ClientArray bit;
  const ArrayElementTable& fetches;
  int initial_size;
};

constexpr ArrayKind vertex_array{&ClientArraySet::vertex, ClientArray::vertex, vertex_fetches, 4};
constexpr ArrayKind color_array{&ClientArraySet::color, ClientArray::color, color_fetches, 4};
constexpr ArrayKind texcoord_array{&ClientArraySet::texcoord, ClientArray::texcoord, texcoord_fetches, 4};
constexpr ArrayKind normal_array{&ClientArraySet::normal, ClientArray::normal, normal_fetches, 3};
constexpr ArrayKind index_array{&ClientArraySet::index, ClientArray::index, index_fetches, 1};
constexpr ArrayKind fog_array{&ClientArraySet::fog_coord, ClientArray::fog_coord, fog_fetches, 1};
constexpr ArrayKind edge_array{&ClientArraySet::edge_flag, ClientArray::edge_flag, edge_fetches, 1};

// Only the extension's forms give a count.
void set_pointer(const ArrayKind& kind, GLint size, GLenum type, GLsizei stride, const void* pointer,
                 const GLsizei* count = nullptr) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (stride < 0 || (count && *count < 0) || !kind.fetches.takes_size(size)) return gl_record_error(GL_INVALID_VALUE);
  const FetchFn fetch = kind.fetches.find(type, size);
  if (!fetch) return gl_record_error(GL_INVALID_ENUM);

  VertexArrayState& array = gc->arrays.*kind.state;
  array = {.pointer = static_cast<const uint8_t*>(pointer),
           .size = size,
           .type = type,
           .stride = stride ? stride : size * component_bytes[type - GL_BYTE],
           .user_stride = stride,
           .count = count ? *count : array.count,
           .fetch = fetch};
  gc->arrays.changed |= kind.bit;
}

// The sizes of an element's parts, which lie in this order; 0 where there is none.
struct InterleavedFormat {
  uint8_t texcoord, color, normal, vertex;
  bool byte_color = false;
};

// From GL_V2F on.
constexpr InterleavedFormat interleaved_formats[] = {
    {0, 0, 0, 2}, {0, 0, 0, 3}, {0, 4, 0, 2, true}, {0, 4, 0, 3, true}, {0, 3, 0, 3}, {0, 0, 3, 3}, {0, 4, 3, 3},
    {2, 0, 0, 3}, {4, 0, 0, 4}, {2, 4, 0, 3, true}, {2, 3, 0, 3},       {2, 0, 3, 3}, {2, 4, 3, 3}, {4, 4, 3, 4},
};
static_assert(std::size(interleaved_formats) == GL_T4F_C4F_N3F_V4F - GL_V2F + 1);

}  // namespace

void reset_array_defaults(GLContext* gc) {
  for (const ArrayKind* kind :
       {&vertex_array, &color_array, &texcoord_array, &normal_array, &index_array, &fog_array, &edge_array}) {
    VertexArrayState& array = gc->arrays.*kind->state = {};
    array.size = kind->initial_size;
    array.type = GL_FLOAT;
    array.stride = array.size * int{sizeof(float)};
    array.fetch = noop;
  }
  mark_arrays_changed(gc);
}

void mark_arrays_changed(GLContext* gc) { gc->arrays.changed = ClientArray::all; }

void APIENTRY glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  set_pointer(vertex_array, size, type, stride, pointer);
}

void APIENTRY glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  set_pointer(color_array, size, type, stride, pointer);
}

void APIENTRY glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  set_pointer(texcoord_array, size, type, stride, pointer);
}

void APIENTRY glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
  set_pointer(normal_array, 3, type, stride, pointer);
}

void APIENTRY glIndexPointer(GLenum type, GLsizei stride, const void* pointer) {
  set_pointer(index_array, 1, type, stride, pointer);
}

void APIENTRY glFogCoordPointerEXT_impl(GLenum type, GLsizei stride, const void* pointer) {
  set_pointer(fog_array, 1, type, stride, pointer);
}

void APIENTRY glEdgeFlagPointer(GLsizei stride, const void* pointer) {
  set_pointer(edge_array, 1, GL_UNSIGNED_BYTE, stride, pointer);
}

void APIENTRY glVertexPointerEXT_impl(GLint size, GLenum type, GLsizei stride, GLsizei count, const void* pointer) {
  set_pointer(vertex_array, size, type, stride, pointer, &count);
}

void APIENTRY glColorPointerEXT_impl(GLint size, GLenum type, GLsizei stride, GLsizei count, const void* pointer) {
  set_pointer(color_array, size, type, stride, pointer, &count);
}

void APIENTRY glTexCoordPointerEXT_impl(GLint size, GLenum type, GLsizei stride, GLsizei count, const void* pointer) {
  set_pointer(texcoord_array, size, type, stride, pointer, &count);
}

void APIENTRY glNormalPointerEXT_impl(GLenum type, GLsizei stride, GLsizei count, const void* pointer) {
  set_pointer(normal_array, 3, type, stride, pointer, &count);
}

void APIENTRY glIndexPointerEXT_impl(GLenum type, GLsizei stride, GLsizei count, const void* pointer) {
  set_pointer(index_array, 1, type, stride, pointer, &count);
}

void APIENTRY glEdgeFlagPointerEXT_impl(GLsizei stride, GLsizei count, const GLboolean* pointer) {
  set_pointer(edge_array, 1, GL_UNSIGNED_BYTE, stride, pointer, &count);
}

void APIENTRY glInterleavedArrays(GLenum format, GLsizei stride, const void* pointer) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (stride < 0) return gl_record_error(GL_INVALID_VALUE);
  if (format - GL_V2F >= std::size(interleaved_formats)) return gl_record_error(GL_INVALID_ENUM);

  const InterleavedFormat& sizes = interleaved_formats[format - GL_V2F];
  const GLenum color_type = sizes.byte_color ? GL_UNSIGNED_BYTE : GL_FLOAT;
  auto bytes = [](int size, GLenum type) { return size * component_bytes[type - GL_BYTE]; };
  if (stride == 0)
    stride = bytes(sizes.texcoord + sizes.normal + sizes.vertex, GL_FLOAT) + bytes(sizes.color, color_type);

  auto address = reinterpret_cast<uintptr_t>(pointer);
  auto place = [&](const ArrayKind& kind, int size, GLenum type) {
    gc->arrays.enabled.set(kind.bit, size > 0);
    if (size > 0) set_pointer(kind, size, type, stride, reinterpret_cast<const void*>(address));
    address += bytes(size, type);
  };
  gc->arrays.enabled.clear(ClientArray::edge_flag | ClientArray::index);
  place(texcoord_array, sizes.texcoord, GL_FLOAT);
  place(color_array, sizes.color, color_type);
  place(normal_array, sizes.normal, GL_FLOAT);
  place(vertex_array, sizes.vertex, GL_FLOAT);
  mark_arrays_changed(gc);
}

}  // namespace zephrel
