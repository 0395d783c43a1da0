// Finding, capturing and drawing a list's primitives.
#include "dlist/primitive.h"

#include <atomic>
#include <optional>

#include "dlist/command.h"
#include "gl/memory.h"
#include "pipeline/attribute_forms.h"
#include "pipeline/stored_primitive.h"

namespace zephrel {

// At the start of the block that holds the arrays.
struct alignas(32) CapturedArrays {
  // What the allocator returned, which may lie before this struct because of the alignment;
  // freeing goes by this pointer.
  void* raw;
  StoredPrimitive primitive;
};

namespace {

// Works on the code ranges of ListOpcode. Empty for whatever sets no attribute, which makes
// dlist_find_primitive give the primitive up.
std::optional<ListAttribute> attribute_set_by(ListOpcode code) {
  using enum ListOpcode;
  if (is_between(code, glColor3b, glColor4us)) return list_color;
  if (is_between(code, glNormal3b, glNormal3s)) return list_normal;
  if (is_between(code, glTexCoord1d, glTexCoord4s)) return list_texcoord;
  if (is_between(code, glIndexd, glIndexs) || code == glIndexub) return list_index;
  if (code == glEdgeFlag) return list_edge_flag;
  return {};
}

template <int N, class T>
Vec4 read_position(const void* data, Flags<BatchFormat>& format) {
  format |= position_format(N);
  return with_components<N, T>(data, [](auto... components) { return make_coordinates(components...); });
}

// In the order of the vertex opcodes.
constexpr Vec4 (*position_readers[])(const void*, Flags<BatchFormat>&) = {
    read_position<2, GLdouble>, read_position<2, GLfloat>, read_position<2, GLint>, read_position<2, GLshort>,
    read_position<3, GLdouble>, read_position<3, GLfloat>, read_position<3, GLint>, read_position<3, GLshort>,
    read_position<4, GLdouble>, read_position<4, GLfloat>, read_position<4, GLint>, read_position<4, GLshort>,
};

// Calls visit(attribute, its array, its current value) for each attribute that is captured, the most aligned first.
template <class Primitive, class Visit>
void for_each_array(Primitive& primitive, const CurrentAttributes& current, Visit visit) {
  // Carver adds no padding, so an array of smaller elements placed earlier could leave a later one
  // misaligned.
  visit(list_texcoord, primitive.texcoords, current.texcoord);
  visit(list_normal, primitive.normals, current.normal);
  visit(list_color, primitive.colors, current.packed_color);
  visit(list_edge_flag, primitive.edges, current.edge_flag);
}

// Hands out consecutive arrays of a block.
class Carver {
 public:
  explicit Carver(void* block) : next_(static_cast<uint8_t*>(block)) {}

  template <class T>
  T* take(int count) {
    return reinterpret_cast<T*>(std::exchange(next_, next_ + count * sizeof(T)));
  }

 private:
  uint8_t* next_;
};

CapturedArrays* dlist_primitive_alloc_arrays(GLContext* gc, const PrimitiveRecord& record) {
  StoredPrimitive primitive{};
  uint64_t bytes_per_vertex = sizeof(Vec4);
  // An attribute first set behind the last vertex, or not at all, has `leading` equal to `count`
  // and gets no array.
  const auto is_captured = [&](ListAttribute attribute) { return record.leading[attribute] < record.count; };
  for_each_array(primitive, gc->current, [&](ListAttribute attribute, auto&, const auto& value) {
    if (is_captured(attribute)) bytes_per_vertex += sizeof(value);
  });

  // Worked out in 64 bits, so that a huge vertex count fails the limit below instead of wrapping
  // to a small block.
  const uint64_t bytes = sizeof(CapturedArrays) + bytes_per_vertex * record.count;
  void* raw = nullptr;
  auto* arrays = static_cast<CapturedArrays*>(bytes <= INT32_MAX ? alloc_aligned32(gc, static_cast<size_t>(bytes), &raw)
                                                                 : nullptr);
  if (!arrays) return nullptr;

  Carver block(arrays + 1);
  primitive.mode = std::get<0>(Command<&DispatchTable::glBegin>::arguments_of(*record.begin));
  primitive.count = record.count;
  primitive.positions = block.take<Vec4>(record.count);
  for_each_array(primitive, gc->current, [&]<class T>(ListAttribute attribute, const T*& array, const T&) {
    if (is_captured(attribute)) array = block.take<T>(record.count);
  });
  *arrays = {raw, primitive};
  return arrays;
}

// Lets the attribute commands themselves convert their arguments, so that the arrays hold just what they would latch.
void capture(GLContext* gc, const PrimitiveRecord& record, StoredPrimitive& primitive) {
  // The arrays outlive this run, so its current values must not get into them. The commands work
  // on a scoped, cleared set, and with_leading_attributes fills in the real values later.
  ScopedValue current{gc->current, {}};
  int vertex = 0;
  // Stops at the last vertex: attributes set behind it belong to no vertex, and
  // dlist_batch_draw_primitive runs them through last_set.
  for (const StreamOp* op = record.begin->next(); vertex < record.count; op = op->next()) {
    if (!is_vertex(op->opcode)) {
      op->execute(gc, *op);
      continue;
    }
    const auto read = position_readers[static_cast<int>(op->opcode) - static_cast<int>(ListOpcode::glVertex2d)];
    const_cast<Vec4*>(primitive.positions)[vertex] = read(op->data(), primitive.format);
    for_each_array(primitive, gc->current, [&]<class T>(ListAttribute, const T* array, const T& value) {
      if (array) const_cast<T*>(array)[vertex] = value;
    });
    if (gc->current.texcoord.w != 1) primitive.format |= BatchFormat::texcoord4;
    ++vertex;
  }
}

// Of two threads that capture at once, the second takes the first one's arrays.
const CapturedArrays* captured_arrays(GLContext* gc, PrimitiveRecord& record) {
  const std::atomic_ref published(record.arrays);
  // Acquire pairs with the exchange below, so a thread that sees the pointer also sees the filled
  // arrays.
  CapturedArrays* known = published.load(std::memory_order_acquire);
  if (known) return known;
  CapturedArrays* fresh = dlist_primitive_alloc_arrays(gc, record);
  if (!fresh) return nullptr;
  capture(gc, record, fresh->primitive);
  // Publishes only after capture has filled the arrays. When another thread was first, the
  // exchange fails and puts that thread's pointer in `known`, and the block made here is freed.
  if (published.compare_exchange_strong(known, fresh)) return fresh;
  gc->services.free(gc, fresh->raw);
  return known;
}

// Grows only, and does not keep the old contents. After a failed allocation the size is 0, so the
// next call that needs bytes tries again.
bool reserve_scratch(GLContext* gc, size_t bytes) {
  ListState& lists = gc->lists;
  if (bytes <= lists.scratch_size) return true;
  deallocate(gc, lists.scratch);
  lists.scratch = allocate<uint8_t>(gc, bytes);
  lists.scratch_size = lists.scratch ? bytes : 0;
  return lists.scratch != nullptr;
}

// Vertices that come before the primitive's own first setting of an attribute take the current value. The captured
// arrays are shared, so that goes into a copy of the primitive, `refreshed`. Returns the primitive to draw, or null
// when the memory for the copy's arrays is not there.
const StoredPrimitive* with_leading_attributes(GLContext* gc, const PrimitiveRecord& record,
                                               const StoredPrimitive& captured, StoredPrimitive& refreshed) {
  // Room for whole arrays, not just the leading part, since a primitive has one pointer for each
  // attribute.
  size_t bytes = 0;
  for_each_array(captured, gc->current, [&](ListAttribute attribute, const auto* array, const auto& value) {
    if (array && record.leading[attribute] > 0) bytes += record.count * sizeof(value);
  });
  if (bytes == 0) return &captured;
  if (!reserve_scratch(gc, bytes)) return nullptr;

  refreshed = captured;
  Carver scratch(gc->lists.scratch);
  for_each_array(refreshed, gc->current, [&]<class T>(ListAttribute attribute, const T*& array, const T& value) {
    const int leading = record.leading[attribute];
    if (!array || leading == 0) return;
    T* copy = scratch.take<T>(record.count);
    // With 4 vertices and 2 leading, entries 0 and 1 get the current value, and entries 2 and 3
    // come from the captured array.
    std::copy(array + leading, array + record.count, std::fill_n(copy, leading, value));
    array = copy;
  });
  if (record.leading[list_texcoord] > 0 && gc->current.texcoord.w != 1) refreshed.format |= BatchFormat::texcoord4;
  return &refreshed;
}

bool batching_allowed(const GLContext* gc, const PrimitiveRecord& record) {
  // glBegin inside a glBegin is an error, which is left to the ops when they run one by one.
  if (gc->begin_state == BeginState::inside) return false;
  if (gc->enables.texture.any(TextureEnable::gen_s | TextureEnable::gen_t)) return false;
  // With colour material on, each colour also changes the material, which the arrays do not carry.
  return !record.last_set[list_color] || !gc->enables.has(Enable::color_material);
}

}  // namespace

// Walks the ops once, up to glEnd. It gives up at a command that is neither vertex nor attribute,
// at the end of the stream, and on a primitive without vertices; `record` is then left partly
// filled.
bool dlist_find_primitive(const StreamOp* begin, const StreamOp* stream_end, PrimitiveRecord* record) {
  *record = {};
  record->begin = begin;
  for (const StreamOp* op = begin->next(); op != stream_end; op = op->next()) {
    if (op->opcode == ListOpcode::glEnd) {
      record->end = op->next();
      return record->count > 0;
    }
    if (is_vertex(op->opcode)) {
      ++record->count;
      // Counts up until the attribute is set for the first time: a colour first set between the
      // second and third vertex leaves 2.
      for (int i = 0; i < list_attribute_count; ++i) record->leading[i] += !record->last_set[i];
    } else if (const auto attribute = attribute_set_by(op->opcode)) {
      record->last_set[*attribute] = op;
    } else {
      return false;
    }
  }
  return false;
}

bool dlist_batch_draw_primitive(GLContext* gc, PrimitiveRecord& record) {
  const CapturedArrays* arrays = batching_allowed(gc, record) ? captured_arrays(gc, record) : nullptr;
  if (!arrays) return false;
  StoredPrimitive refreshed;
  const StoredPrimitive* primitive = with_leading_attributes(gc, record, arrays->primitive, refreshed);
  if (!primitive || !draw_stored_primitive(gc, *primitive)) return false;
  // Comes after the drawing, since leading vertices take the values from before the primitive.
  // Rerunning the last setting of each attribute, colour index included, leaves the current values
  // as the single ops would.
  for (const StreamOp* op : record.last_set) {
    if (op) op->execute(gc, *op);
  }
  return true;
}

void dlist_primitive_free_arrays(GLContext* gc, PrimitiveRecord& record) {
  if (record.arrays) gc->services.free(gc, record.arrays->raw);
}

}  // namespace zephrel
