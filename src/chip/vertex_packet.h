// The packet that gives the chip triangles: a header, then for each vertex the words that the header does not omit.
#pragma once

#include <cstdint>

#include "base/field.h"
#include "base/flags.h"
#include "base/vec.h"
#include "pipeline/vertex_buffer.h"

namespace zephrel {

enum class Omit : uint32_t { depth = 0x03, specular = 0x08, texcoords = 0x30 };
using Omitted = Flags<Omit>;

struct VertexPacket {
  static constexpr uint32_t tag = 0x80000000;
  static constexpr Field count{16, 8}, continuation{24, 1};
  static constexpr int max_vertices = 252;

  static constexpr uint32_t header(TriangleOrder order, int vertices, Omitted omitted, bool continues = false) {
    return tag | static_cast<uint32_t>(order) | continuation(continues) | count(vertices) | omitted.word();
  }

  static constexpr size_t vertex_words(Omitted omitted) {
    return 8 - 2 * omitted.has(Omit::depth) - omitted.has(Omit::specular) - 2 * omitted.has(Omit::texcoords);
  }

  // What vertices of this format have no use for.
  static constexpr Omitted unused_by(VertexFormatBits format) {
    Omitted omitted;
    omitted.set(Omit::specular, format.none(VertexFormat::fog | VertexFormat::separate_specular));
    omitted.set(Omit::texcoords, !format.has(VertexFormat::texcoords));
    return omitted;
  }
};

// A vertex with every word.
struct ChipVertex {
  static constexpr PackedColor no_specular = 0xFF000000;  // black and unfogged

  Vec4 position;  // x, y, z and 1 / w
  PackedColor color;
  PackedColor specular;
  Vec2 texcoord;
};
static_assert(sizeof(ChipVertex) == VertexPacket::vertex_words({}) * sizeof(uint32_t));

ChipVertex chip_vertex(const VertexBuffer& vb, size_t vertex);

}  // namespace zephrel
