// Decodes vertex packets and joins their vertices into triangles.
#include "chip/vertex_packet.h"

#include <bit>
#include <cmath>

#include "chip/fault.h"
#include "chip/registers.h"

namespace zsim::chip {
namespace {

// Reads a packet's layout from its header word, decodes vertices by that layout and joins them
// into triangles. begin_packet must come before assemble for the same packet: it decides whether
// the run goes on and leaves in vertices_ the total from which assemble numbers the vertices.
// Between packets, held_ keeps the two vertices that the next triangle of a strip or fan needs.
constexpr uint32_t omit_depth = 0x03, omit_specular = 0x08, omit_texture = 0x30;

// Fewer than two vertices are caught first, since the unsigned subtraction would wrap.
uint32_t triangles_in(Primitive primitive, uint32_t vertices) {
  if (primitive == Primitive::triangles) return vertices / 3;
  return vertices < 2 ? 0 : vertices - 2;
}

}  // namespace

bool VertexPacket::is_header(uint32_t word) { return bits(word, 27, 31) == 0x10; }

VertexPacket::VertexPacket(uint32_t header)
    : primitive(Primitive(bits(header, 25, 26))),
      count(bits(header, 16, 23)),
      continuation(bit(header, 24)),
      omitted(bits(header, 0, 15)),
      has_depth(!(omitted & omit_depth)),
      has_specular(!(omitted & omit_specular)),
      has_texture(!(omitted & omit_texture)) {
  if (primitive > Primitive::fan) fail("unknown primitive", header);
  if (count == 0 || count > max_vertices) fail("bad vertex count", header);
  // Builds the field again from the three flags, so half a pair or a stray bit fails: 0x01 clears
  // has_depth, which gives 0x03, not 0x01.
  if (omitted != omit_depth * !has_depth + omit_specular * !has_specular + omit_texture * !has_texture) {
    fail("unknown vertex layout", header);
  }
}

// Reads vertex_words() words in packet order; what the packet omits keeps the defaults of Vertex.
Vertex VertexPacket::vertex(const uint32_t* words) const {
  const auto next_float = [&words] { return std::bit_cast<float>(*words++); };
  Vertex vertex;
  vertex.x = next_float();
  vertex.y = next_float();
  if (has_depth) {
    vertex.z = next_float();
    vertex.rhw = next_float();
  }
  vertex.colour = *words++;
  if (has_specular) vertex.specular = *words++;
  if (has_texture) {
    vertex.s = next_float();
    vertex.t = next_float();
  }
  return vertex;
}

void VertexPacket::check_positions(std::span<const uint32_t> words) const {
  for (uint32_t i = 0; i < count; ++i) {
    const Vertex v = vertex(&words[i * vertex_words()]);
    for (const float coordinate : {v.x, v.y, v.z, v.rhw}) {
      if (!std::isfinite(coordinate)) fail("vertex coordinate that is not finite", std::bit_cast<uint32_t>(coordinate));
    }
  }
}

// A run whose first packet is marked marks every packet but its last; any other run, every packet but its first.
uint32_t Assembler::begin_packet(const VertexPacket& packet) {
  const bool alike = packet.primitive == primitive_ && packet.omitted == omitted_;
  const bool continues =
      alike && (next_ == Next::continues || (next_ == Next::continues_if_marked && packet.continuation));
  const bool marks_ahead = continues ? next_ == Next::continues : packet.continuation;

  // Only a full packet can have a successor in its run.
  if (packet.count < VertexPacket::max_vertices) {
    next_ = Next::starts;
  } else if (marks_ahead) {
    next_ = packet.continuation ? Next::continues : Next::starts;
  } else {
    next_ = Next::continues_if_marked;
  }

  const uint32_t before = continues ? vertices_ : 0;
  primitive_ = packet.primitive;
  omitted_ = packet.omitted;
  vertices_ = before + packet.count;
  // Counts the triangles that the packet adds: after 252 strip vertices, 10 more add 260 - 250 =
  // 10, where a new strip would give 8.
  return triangles_in(primitive_, vertices_) - triangles_in(primitive_, before);
}

void Assembler::assemble(const VertexPacket& packet, std::span<const uint32_t> words,
                         const std::function<void(const Triangle&)>& draw) {
  for (uint32_t i = 0; i < packet.count; ++i) {
    const Vertex vertex = packet.vertex(&words[i * packet.vertex_words()]);
    const uint32_t number = vertices_ - packet.count + i;
    const uint32_t place = primitive_ == Primitive::triangles ? number % 3 : number;
    // In a strip, vertex 2 is drawn as 0, 1, 2 and then replaces vertex 0, so vertex 3 is drawn as
    // 2, 1, 3.
    if (place >= 2) draw({held_[0], held_[1], vertex});

    // A strip replaces its two held vertices in turn, which keeps the winding; a fan keeps its first.
    held_[primitive_ == Primitive::fan ? place > 0 : place % 2] = vertex;
  }
}

}  // namespace zsim::chip
