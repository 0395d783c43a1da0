// The emitters of triangle runs, the hot path of all drawing by the chip: one routine for each vertex layout and each
// way of fetching vertices, so that none tests anything for a vertex.
#include <array>
#include <cstring>

#include "base/calls.h"
#include "base/copy_words.h"
#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "chip/emit.h"
#include "chip/registers.h"
#include "chip/vertex_packet.h"
#include "pipeline/simd/pair.h"
#include "pipeline/simd/sse.h"

namespace zephrel {
namespace {

// The arrays of one layout, held apart from the vertex buffer so that they can stay in registers. The content is the
// low four bits of a vertex format, where the fog bit stands for the whole specular word.
//
// A run walks the arrays, which leaves the most registers for the copies: its vertex is always the first. A list
// indexes them.
template <uint32_t Content>
struct Layout {
  static constexpr auto format = VertexFormatBits::from_word(Content);
  static constexpr Omitted omitted = VertexPacket::unused_by(format);
  static constexpr size_t words = VertexPacket::vertex_words(omitted);
  static constexpr bool one_color = format.has(VertexFormat::constant_color);

  explicit Layout(const VertexBuffer& vb)
      : positions(vb.window_positions),
        colors(vb.front_colors),
        secondary(vb.front_secondary),
        texcoords(vb.unit_texcoords),
        texcoord_distance(reinterpret_cast<uintptr_t>(texcoords) - reinterpret_cast<uintptr_t>(positions)),
        constant_color(vb.constant_color),
        constant_secondary(vb.constant_secondary) {}

  void write_colors(size_t vertex, uint32_t* out) const {
    out[4] = one_color ? constant_color : colors[vertex];
    if (omitted.has(Omit::specular)) return;
    out[5] = one_color ? (secondary[vertex] & ~rgb_bits) | constant_secondary : secondary[vertex];
  }

  // The same through the x87, which spares a general register, where only a colour is copied. Not between MMX
  // instructions, whose registers are the x87's.
  void copy_colors(size_t vertex, uint32_t* out) const {
    if constexpr (one_color || !omitted.has(Omit::specular)) return write_colors(vertex, out);
    copy_words(reinterpret_cast<PackedColor*>(out + 4), &colors[vertex]);
  }

  // Texture coordinates of four floats lie as far apart as the positions, so that one register walks both.
  const float* texcoord(size_t vertex) const {
    if constexpr (!texcoords_beside_positions) return texcoords + vertex * texcoord_floats;
    return reinterpret_cast<const float*>(reinterpret_cast<uintptr_t>(positions + vertex) + texcoord_distance);
  }

  void skip(size_t vertices) {
    positions += vertices;
    colors += one_color ? 0 : vertices;
    secondary += omitted.has(Omit::specular) ? 0 : vertices;
    texcoords += omitted.has(Omit::texcoords) || texcoords_beside_positions ? 0 : vertices * texcoord_floats;
  }

  static size_t vertex(VertexIndex, size_t ahead = 0) { return ahead; }
  static size_t vertex(IndexList list, size_t ahead = 0) { return list[ahead]; }
  void start(VertexIndex first) { skip(first); }
  void start(IndexList) {}
  void advance(VertexIndex&, size_t vertices = 1) { skip(vertices); }
  void advance(IndexList& list, size_t vertices = 1) { list += vertices; }

  static constexpr size_t texcoord_floats = format.has(VertexFormat::texcoords2) ? 2 : 4;
  static constexpr bool texcoords_beside_positions = texcoord_floats == 4;

  const Vec4* positions;
  const PackedColor *colors, *secondary;
  const float* texcoords;
  uintptr_t texcoord_distance;
  PackedColor constant_color, constant_secondary;
};

// Moves the vertices by blocks of eight, whose words lie at fixed offsets, so that each array's pointer moves once a
// block, then by one block of four where that many are left, as in a quad; one walk for each kind of moves, which the
// compiler must be allowed to inline.
#define DEFINE_VERTEX_WALK(name, ATTRIBUTES)                                                                        \
  template <class Layout, class Vertices, class Move>                                                               \
  ATTRIBUTES void name(Layout& layout, Vertices vertices, size_t count, uint32_t* out, Move move) {                 \
    constexpr size_t words = Layout::words, block = 8, half = block / 2;                                            \
    layout.start(vertices);                                                                                         \
    for (uint32_t* const end = out + count / block * block * words; out != end;                                     \
         out += block * words, layout.advance(vertices, block)) {                                                   \
      _Pragma("GCC unroll 8") for (size_t i = 0; i < block; ++i) move(layout.vertex(vertices, i), out + i * words); \
    }                                                                                                               \
    if (count & half) {                                                                                             \
      _Pragma("GCC unroll 4") for (size_t i = 0; i < half; ++i) move(layout.vertex(vertices, i), out + i * words);  \
      out += half * words, layout.advance(vertices, half);                                                          \
    }                                                                                                               \
    for (uint32_t* const end = out + count % half * words; out != end; out += words, layout.advance(vertices)) {    \
      move(layout.vertex(vertices), out);                                                                           \
    }                                                                                                               \
  }
DEFINE_VERTEX_WALK(walk_vertices, [[gnu::always_inline]] inline)
DEFINE_VERTEX_WALK(walk_vertices_3dnow, PAIR_INLINE)
DEFINE_VERTEX_WALK(walk_vertices_sse, SSE_INLINE)
#undef DEFINE_VERTEX_WALK

template <uint32_t Content, class Vertices>
void write_vertices(const VertexBuffer& vb, Vertices vertices, size_t count, uint32_t* out) {
  Layout<Content> layout{vb};
  walk_vertices(layout, vertices, count, out, [&layout](size_t vertex, uint32_t* out) INLINE_LAMBDA {
    copy_words(reinterpret_cast<Vec4*>(out), &layout.positions[vertex]);
    layout.copy_colors(vertex, out);
    if (!layout.omitted.has(Omit::texcoords)) {
      copy_words(reinterpret_cast<Vec2*>(out + layout.words - 2),
                 reinterpret_cast<const Vec2*>(layout.texcoord(vertex)));
    }
  });
}

// A lone colour moves through an MMX register too, which spares a general register.
template <uint32_t Content>
PAIR_INLINE void copy_colors_3dnow(const Layout<Content>& layout, size_t vertex, uint32_t* out) {
  using Of = Layout<Content>;
  if constexpr (Of::one_color || !Of::omitted.has(Omit::specular)) return layout.write_colors(vertex, out);
  pair::store_low(out + 4, pair::load_low(&layout.colors[vertex]));
}

// Moves two words at a time through the MMX registers.
template <uint32_t Content, class Vertices>
PAIR_ROUTINE void write_vertices_3dnow(const VertexBuffer& vb, Vertices vertices, size_t count, uint32_t* out) {
  Layout<Content> layout{vb};
  walk_vertices_3dnow(layout, vertices, count, out, [&layout](size_t vertex, uint32_t* out) PAIR_LAMBDA {
    pair::store(out, pair::load(&layout.positions[vertex].x));
    pair::store(out + 2, pair::load(&layout.positions[vertex].z));
    copy_colors_3dnow(layout, vertex, out);
    if (!layout.omitted.has(Omit::texcoords)) pair::store(out + layout.words - 2, pair::load(layout.texcoord(vertex)));
  });
  pair::emms();
}

// The compiler, tuned for the Pentium III, would store it in two halves.
SSE_INLINE void store_vector(uint32_t* out, __m128 v) {
  asm("movups %1, %0" : "=m"(*reinterpret_cast<uint32_t(*)[4]>(out)) : "x"(v));
}

// Moves the position in one through an SSE register.
template <uint32_t Content, class Vertices>
SSE_ROUTINE void write_vertices_sse(const VertexBuffer& vb, Vertices vertices, size_t count, uint32_t* out) {
  Layout<Content> layout{vb};
  walk_vertices_sse(layout, vertices, count, out, [&layout](size_t vertex, uint32_t* out) SSE_LAMBDA {
    store_vector(out, _mm_load_ps(&layout.positions[vertex].x));
    layout.copy_colors(vertex, out);
    if (!layout.omitted.has(Omit::texcoords)) {
      copy_words(reinterpret_cast<Vec2*>(out + layout.words - 2),
                 reinterpret_cast<const Vec2*>(layout.texcoord(vertex)));
    }
  });
}

template <class Vertices>
void write_full_vertices(const VertexBuffer& vb, Vertices vertices, size_t count, uint32_t* out) {
  for (size_t i = 0; i < count; ++i) store_unaligned(out, i, chip_vertex(vb, vertex_at(vertices, i)));
}

// A long run is cut into packets, and the chip is told so in one of two ways.
enum class Marked { later_packets, earlier_packets };

// The chip takes a packet with the continuation bit that comes straight after a full packet as part of that one's run,
// whichever way the run was marked. So a run whose first packet has the bit must not follow an open run.
void begin_marked_run(GLContext* gc) {
  const CommandBuffer& commands = gc->device.commands;
  if (commands.write == commands.open_run) cmd_buffer_write(gc, std::array{no_operation});
}

template <auto write, class Vertices>
void emit_packets(GLContext* gc, TriangleOrder order, Vertices vertices, int count, Omitted omitted, Marked marked) {
  for (int done = 0; done < count; done += VertexPacket::max_vertices) {
    const int length = std::min(count - done, VertexPacket::max_vertices);
    const size_t words = 1 + length * VertexPacket::vertex_words(omitted);
    const bool continuation = marked == Marked::later_packets ? done > 0 : done + length < count;
    if (done == 0 && continuation) begin_marked_run(gc);
    uint32_t* out = cmd_buffer_reserve(gc, words);
    out[0] = VertexPacket::header(order, length, omitted, continuation);
    write(gc->vb, vertices + done, length, out + 1);
    cmd_buffer_advance(gc, words);
    if (length == VertexPacket::max_vertices) gc->device.commands.open_run = gc->device.commands.write;
  }
}

// How the words of a vertex move: by the x87 on any processor, by MMX with 3DNow!, by SSE.
enum class Moves { words, block, vector };

template <uint32_t Content, class Vertices, Moves How>
void emit_vertices(GLContext* gc, TriangleOrder order, Vertices vertices, int count) {
  constexpr auto write = How == Moves::block    ? write_vertices_3dnow<Content, Vertices>
                         : How == Moves::vector ? write_vertices_sse<Content, Vertices>
                                                : write_vertices<Content, Vertices>;
  emit_packets<write>(gc, order, vertices, count, Layout<Content>::omitted, Marked::later_packets);
}

struct Emitters {
  RasterProcs by_word;
  RasterProcs by_block;
  RasterProcs by_vector;
};

#define DEFINE_EMITTERS(name, content)                                                              \
  constexpr auto emit_vertices_##name = emit_vertices<content, VertexIndex, Moves::words>;          \
  constexpr auto emit_vertices_##name##_idx = emit_vertices<content, IndexList, Moves::words>;      \
  constexpr auto emit_vertices_##name##_blk = emit_vertices<content, VertexIndex, Moves::block>;    \
  constexpr auto emit_vertices_##name##_idx_blk = emit_vertices<content, IndexList, Moves::block>;  \
  constexpr auto emit_vertices_##name##_vec = emit_vertices<content, VertexIndex, Moves::vector>;   \
  constexpr auto emit_vertices_##name##_idx_vec = emit_vertices<content, IndexList, Moves::vector>; \
  constexpr Emitters name{{emit_vertices_##name, emit_vertices_##name##_idx},                       \
                          {emit_vertices_##name##_blk, emit_vertices_##name##_idx_blk},             \
                          {emit_vertices_##name##_vec, emit_vertices_##name##_idx_vec}};
DEFINE_EMITTERS(c, 0)
DEFINE_EMITTERS(ct, 1)
DEFINE_EMITTERS(flat, 2)
DEFINE_EMITTERS(flat_t, 3)
DEFINE_EMITTERS(cs, 4)
DEFINE_EMITTERS(cst, 5)
DEFINE_EMITTERS(flat_s, 6)
DEFINE_EMITTERS(flat_st, 7)
DEFINE_EMITTERS(ct2, 9)
DEFINE_EMITTERS(flat_t2, 11)
DEFINE_EMITTERS(cst2, 13)
DEFINE_EMITTERS(flat_st2, 15)
#undef DEFINE_EMITTERS

using VertexEmitterTable = std::array<Emitters, 16>;
constexpr VertexEmitterTable vertex_emitters = {c, ct,  flat, flat_t,  cs, cst,  flat_s, flat_st,
                                                c, ct2, flat, flat_t2, cs, cst2, flat_s, flat_st2};

template <class Vertices>
void draw_in_each_rect(GLContext* gc, GLenum mode, Vertices vertices, int count) {
  const Drawable& drawable = *gc->drawable;
  for (int i = 0; i < drawable.clip_rect_count; ++i) {
    emit_clip_rect_scissor(gc, drawable.clip_rects[i]);
    gc->vb.saved_draw(gc, mode, vertices, count);
  }
  emit_scissor(gc);
}

}  // namespace

ChipVertex chip_vertex(const VertexBuffer& vb, size_t vertex) {
  Vec4 position = vb.window_positions[vertex];
  Vec4 texcoord = vb.format_bits.has(VertexFormat::texcoords) ? vb.texcoord_of(vertex) : Vec4{};
  if (vb.projective()) divide_by_q(texcoord, position.w);
  const PackedColor specular = vb.has_secondary() ? vb.secondary_of(vertex) : ChipVertex::no_specular;
  return {position, vb.color_of(vertex), specular, {texcoord.x, texcoord.y}};
}

RasterProcs find_vertex_emitters(VertexFormatBits format, DriverFlags processor) {
  if (format.has(VertexFormat::separate_specular)) format |= VertexFormat::fog;
  const Emitters& emitters = vertex_emitters[format.word() % vertex_emitters.size()];
  return processor.has(DriverFlag::sse)         ? emitters.by_vector
         : processor.has(DriverFlag::amd_3dnow) ? emitters.by_block
                                                : emitters.by_word;
}

void emit_vertices_full(GLContext* gc, TriangleOrder order, VertexIndex first, int count) {
  emit_packets<write_full_vertices<VertexIndex>>(gc, order, first, count, {}, Marked::earlier_packets);
}

void emit_vertices_full_idx(GLContext* gc, TriangleOrder order, IndexList list, int count) {
  emit_packets<write_full_vertices<IndexList>>(gc, order, list, count, {}, Marked::earlier_packets);
}

void draw_per_clip_rect(GLContext* gc, GLenum mode, VertexIndex first, int count) {
  draw_in_each_rect(gc, mode, first, count);
}

void draw_per_clip_rect_idx(GLContext* gc, GLenum mode, IndexList list, int count) {
  draw_in_each_rect(gc, mode, list, count);
}

}  // namespace zephrel
