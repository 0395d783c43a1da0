// glEnable, glDisable, glIsEnabled and the client-state switches, all off one table.
#include "gl/capabilities.h"

#include <algorithm>
#include <array>

#include "gl/context.h"
#include "gl/entry_points.h"
#include "gl/token_table.h"
#include "pipeline/lighting.h"
#include "pipeline/pipeline.h"

namespace zephrel {

namespace {

enum class Word { general, texture, lights, clip_planes, maps, arrays };

// Capabilities with consecutive tokens and consecutive bits share a row.
struct Capability {
  GLenum name;
  Word word;
  // In a row for several tokens this is the bit of the first; member() shifts it for the others.
  uint32_t bit;
  // Empty for evaluator maps and client arrays, whose switches ask for no validation.
  DirtyBits dirty = {};
  GLenum count = 1;
};

constexpr Capability row(GLenum name, Enable bit, DirtyBits dirty) {
  return {name, Word::general, uint32_t(bit), dirty};
}
constexpr Capability row(GLenum name, TextureEnable bit, DirtyBits dirty) {
  return {name, Word::texture, uint32_t(bit), dirty};
}
constexpr Capability row(GLenum name, ClientArray bit) { return {name, Word::arrays, uint32_t(bit)}; }

constexpr DirtyBits texturing = Dirty::texture_enable | Dirty::texture | Dirty::texgen;
constexpr DirtyBits offsetting = Dirty::polygon_offset | Dirty::vertex_format;

// Rows may be written in any order, since the table is sorted as it is built; the binary search in
// find_capability depends on that. Runs must not overlap, because a token is looked for only in
// the last row that starts at or before it. A new Enable also needs a place in group_enables of
// the attribute stack, or a pop without GL_ENABLE_BIT leaves it alone.
constexpr auto capabilities = sorted_by_name(std::to_array<Capability>({
    row(GL_ALPHA_TEST, Enable::alpha_test, Dirty::fragment),
    row(GL_BLEND, Enable::blend, Dirty::fragment),
    row(GL_INDEX_LOGIC_OP, Enable::index_logic_op, Dirty::logic_op),
    row(GL_DITHER, Enable::dither, Dirty::fragment),
    row(GL_DEPTH_TEST, Enable::depth_test, Dirty::depth),
    row(GL_FOG, Enable::fog, Dirty::fog),
    row(GL_LIGHTING, Enable::lighting, Dirty::lighting),
    row(GL_COLOR_MATERIAL, Enable::color_material, Dirty::lighting),
    row(GL_LINE_STIPPLE, Enable::line_stipple, Dirty::line | Dirty::fallback),
    row(GL_LINE_SMOOTH, Enable::line_smooth, Dirty::line),
    row(GL_POINT_SMOOTH, Enable::point_smooth, Dirty::point),
    row(GL_POLYGON_SMOOTH, Enable::polygon_smooth, Dirty::polygon | Dirty::fallback),
    row(GL_CULL_FACE, Enable::cull_face, Dirty::polygon),
    row(GL_POLYGON_STIPPLE, Enable::polygon_stipple, Dirty::polygon | Dirty::fallback),
    row(GL_SCISSOR_TEST, Enable::scissor_test, Dirty::window),
    row(GL_STENCIL_TEST, Enable::stencil_test, Dirty::stencil | Dirty::fallback),
    row(GL_NORMALIZE, Enable::normalize, Dirty::lighting),
    row(GL_AUTO_NORMAL, Enable::auto_normal, Dirty::lighting),
    row(GL_POLYGON_OFFSET_POINT, Enable::offset_point, offsetting),
    row(GL_POLYGON_OFFSET_LINE, Enable::offset_line, offsetting),
    row(GL_POLYGON_OFFSET_FILL, Enable::offset_fill, offsetting),
    row(GL_COLOR_LOGIC_OP, Enable::color_logic_op, Dirty::logic_op | Dirty::fallback),

    row(GL_TEXTURE_1D, TextureEnable::texture_1d, texturing),
    row(GL_TEXTURE_2D, TextureEnable::texture_2d, texturing),
    row(GL_TEXTURE_GEN_S, TextureEnable::gen_s, Dirty::texgen),
    row(GL_TEXTURE_GEN_T, TextureEnable::gen_t, Dirty::texgen),
    row(GL_TEXTURE_GEN_R, TextureEnable::gen_r, Dirty::texgen),
    row(GL_TEXTURE_GEN_Q, TextureEnable::gen_q, Dirty::texgen),
    row(GL_SHARED_TEXTURE_PALETTE_EXT, TextureEnable::shared_palette, texturing),

    {GL_LIGHT0, Word::lights, 1, Dirty::lighting, limits::lights},
    {GL_CLIP_PLANE0, Word::clip_planes, 1, Dirty::clip_planes, limits::clip_planes},
    {GL_MAP1_COLOR_4, Word::maps, 1, {}, eval_target_count},
    {GL_MAP2_COLOR_4, Word::maps, 1 << EnableBits::first_map2_bit, {}, eval_target_count},

    row(GL_VERTEX_ARRAY, ClientArray::vertex),
    row(GL_NORMAL_ARRAY, ClientArray::normal),
    row(GL_COLOR_ARRAY, ClientArray::color),
    row(GL_INDEX_ARRAY, ClientArray::index),
    row(GL_TEXTURE_COORD_ARRAY, ClientArray::texcoord),
    row(GL_EDGE_FLAG_ARRAY, ClientArray::edge_flag),
    row(GL_FOG_COORDINATE_ARRAY_EXT, ClientArray::fog_coord),
}));

// Narrows a run to one token, with the count back at 1. GL_CLIP_PLANE0 with index 2 gives the bit
// 1 << 2 = 4. The two-dimensional maps start from 1 << first_map2_bit instead, so that they share
// a word with the one-dimensional ones.
constexpr Capability member(const Capability& row, GLenum index) {
  return {row.name + index, row.word, row.bit << index, row.dirty};
}

std::optional<Capability> find_capability(GLenum name) {
  // This is the first row beyond the name, so the row before it is the only candidate. For
  // GL_LIGHT0 + 3 that is the row of GL_LIGHT0, which gives index 3 and bit 8.
  const auto after = std::ranges::upper_bound(capabilities, name, {}, &Capability::name);
  // A name below the whole table has no row before it. The unsigned subtraction cannot wrap, as
  // the candidate's name is never above the one sought, and a token in a gap between rows fails
  // against the count.
  if (after == capabilities.begin() || name - after[-1].name >= after[-1].count) return {};
  return member(after[-1], name - after[-1].name);
}

uint32_t word_of(const EnableBits& enables, Word word) {
  switch (word) {
    case Word::general: return enables.general.word();
    case Word::texture: return enables.texture.word();
    case Word::lights: return enables.lights;
    case Word::clip_planes: return enables.clip_planes;
    // Word::arrays would land here too and read the maps, so callers deal with arrays before they
    // ask.
    default: return enables.maps;
  }
}

bool is_on(const GLContext* gc, const Capability& capability) {
  return capability.bit &
         (capability.word == Word::arrays ? gc->arrays.enabled.word() : word_of(gc->enables, capability.word));
}

void store_bit(GLContext* gc, const Capability& capability, bool on) {
  const auto store = [&](uint32_t& word) { word = on ? word | capability.bit : word & ~capability.bit; };
  switch (capability.word) {
    case Word::general: return gc->enables.general.set(Enable{capability.bit}, on);
    case Word::texture:
      // Marks an array although the client switched none: texture enables count for the texture
      // coordinates, and clip planes, below, for the vertices.
      gc->arrays.changed |= ClientArray::texcoord;
      return gc->enables.texture.set(TextureEnable{capability.bit}, on);
    case Word::lights: return store(gc->enables.lights);
    case Word::clip_planes: gc->arrays.changed |= ClientArray::vertex; return store(gc->enables.clip_planes);
    case Word::maps: return store(gc->enables.maps);
    case Word::arrays:
      gc->arrays.changed |= ClientArray{capability.bit};
      return gc->arrays.enabled.set(ClientArray{capability.bit}, on);
  }
}

void switch_capability(GLContext* gc, const Capability& capability, bool on) {
  // A redundant glEnable thus costs no validation, and set_enable_bits can pass its whole list
  // through here.
  if (is_on(gc, capability) == on) return;
  store_bit(gc, capability, on);
  // invalidate() asks for a validation even when it is given no bits, so a capability without any
  // must not reach it.
  if (capability.dirty.any()) invalidate(gc, capability.dirty);
  // Colour commands may follow before the next validation, so their entry points and procedures
  // are exchanged at once.
  if (capability.name == GL_COLOR_MATERIAL) {
    (on ? install_float_color_entries : install_packed_color_entries)(gc);
    pick_color_material_procs(gc);
    apply_color_material(gc);
  }
}

void enable(GLenum name, bool on) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // The six arrays of GL_EXT_vertex_array are capabilities too; the fog-coordinate array is client state only.
  const auto capability = find_capability(name);
  if (!capability || name == GL_FOG_COORDINATE_ARRAY_EXT) return gl_record_error(GL_INVALID_ENUM);
  switch_capability(gc, *capability, on);
}

void enable_client_state(GLenum name, bool on) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  const auto capability = find_capability(name);
  // The lookup finds server capabilities as well; GL_FOG, for one, is refused here.
  if (!capability || capability->word != Word::arrays) return gl_record_error(GL_INVALID_ENUM);
  // Without a comparison first, enabling an array that is already on still marks it as changed.
  // Arrays have no dirty bits to raise, so switch_capability is not needed.
  store_bit(gc, *capability, on);
}

}  // namespace

// Records no error, which is left to the caller. It answers for client arrays too, including the
// fog-coordinate array that glEnable refuses.
std::optional<bool> query_capability(const GLContext* gc, GLenum name) {
  const auto capability = find_capability(name);
  if (!capability) return {};
  return is_on(gc, *capability);
}

void set_enable_bits(GLContext* gc, const EnableBits& wanted) {
  for (const Capability& row : capabilities) {
    // EnableBits has no word for client arrays, so there is nothing wanted to compare them with.
    if (row.word == Word::arrays) continue;
    for (GLenum i = 0; i < row.count; ++i) {
      const Capability capability = member(row, i);
      // The masked word turns into a bool here, so a bit such as 4 counts as on.
      switch_capability(gc, capability, word_of(wanted, row.word) & capability.bit);
    }
  }
}

void update_unfilled_bit(GLContext* gc) {
  // One face in another mode is enough. The bit is written without switch_capability and raises
  // nothing, so whoever changes the modes has to invalidate.
  gc->enables.general.set(Enable::unfilled, gc->polygon.front_mode != GL_FILL || gc->polygon.back_mode != GL_FILL);
}

void APIENTRY glEnable(GLenum cap) { enable(cap, true); }
void APIENTRY glDisable(GLenum cap) { enable(cap, false); }
void APIENTRY glEnableClientState(GLenum array) { enable_client_state(array, true); }
void APIENTRY glDisableClientState(GLenum array) { enable_client_state(array, false); }

GLboolean APIENTRY glIsEnabled(GLenum cap) {
  GLContext* gc = context_outside_begin();
  if (!gc) return GL_FALSE;
  const std::optional<bool> on = query_capability(gc, cap);
  if (!on) gl_record_error(GL_INVALID_ENUM);
  // An unknown name records its error and still reads as GL_FALSE.
  return on.value_or(false);
}

}  // namespace zephrel
