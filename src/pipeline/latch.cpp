// The latches: one straight-line routine for each set of current attributes that a new vertex may need.
#include <utility>

#include "base/copy_words.h"
#include "pipeline/batch.h"

namespace zephrel {
namespace {

// A set of these bits is also the index of its routine in the table below, so the values must stay
// contiguous from bit 0 and all must cover them. Colour with texcoord is 0x2 | 0x8, entry 10.
enum class Latch : uint32_t { normal = 0x1, color = 0x2, edge = 0x4, texcoord = 0x8, fog_coord = 0x10, all = 0x1F };

// Word is a compile-time constant, so the tests cost nothing when a vertex is latched.
template <uint32_t Word>
REGISTER_ARGUMENTS void latch(GLContext* gc, size_t vertex) {
  constexpr auto attributes = Flags<Latch>::from_word(Word);
  const CurrentAttributes& current = gc->current;
  const VertexBuffer& vb = gc->vb;
  if (attributes.has(Latch::normal)) copy_words(&vb.imm_normals[vertex], &current.normal);
  if (attributes.has(Latch::color)) copy_words(&vb.imm_colors[vertex], &current.packed_color);
  if (attributes.has(Latch::edge)) vb.imm_edges[vertex] = current.edge_flag;
  if (attributes.has(Latch::texcoord)) copy_words(&vb.imm_texcoords[vertex], &current.texcoord);
  if (attributes.has(Latch::fog_coord)) vb.imm_fog[vertex] = current.fog_coord;
}

constexpr uint32_t every_attribute = Flags{Latch::all}.word();

// One instance for each word from 0 to 0x1F, 32 in all. The sequence excludes its end, so without
// the added 1 the full set would index past the table.
constexpr auto latches = []<uint32_t... Word>(std::integer_sequence<uint32_t, Word...>) {
  return std::array<VertexLatchFn, sizeof...(Word)>{latch<Word>...};
}
(std::make_integer_sequence<uint32_t, every_attribute + 1>{});

bool generates_sphere_map(const GLContext* gc) {
  return (gc->enables.has(TextureEnable::gen_s) && gc->texture.gen[0].mode == GL_SPHERE_MAP) ||
         (gc->enables.has(TextureEnable::gen_t) && gc->texture.gen[1].mode == GL_SPHERE_MAP);
}

}  // namespace

REGISTER_ARGUMENTS void latch_normal_colour_edge_texcoord_fog(GLContext* gc, size_t vertex) {
  latch<every_attribute>(gc, vertex);
}

void select_vertex_latch(GLContext* gc) {
  Flags<Latch> attributes = gc->enables.has(Enable::lighting) ? Latch::normal : Latch::color;
  if (gc->enables.has(Enable::unfilled)) attributes |= Latch::edge;
  if (gc->texture.on) attributes |= Latch::texcoord;
  if (gc->texture.on && generates_sphere_map(gc)) attributes |= Latch::normal;
  // Feedback replaces the choice made so far. The fog coordinate is settled afterwards, so even in
  // feedback it is latched only when fog is on and reads it.
  if (gc->render_mode == GL_FEEDBACK) attributes = Latch::all;
  attributes.set(Latch::fog_coord, gc->enables.has(Enable::fog) && gc->fog.coordinate_source == GL_FOG_COORDINATE_EXT);
  // Any change to the state tested above requires a new selection, as the latch itself looks at
  // none of it.
  gc->vb.latch = latches[attributes.word()];
}

}  // namespace zephrel
