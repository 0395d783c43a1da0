// Vertex packets, and how their vertices become triangles.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace zsim::chip {

// The defaults stand for the words that a packet omits.
struct Vertex {
  float x = 0, y = 0, z = 0, rhw = 1;
  uint32_t colour = 0;
  uint32_t specular = 0xFF000000;  // the top byte is the fog factor
  float s = 0, t = 0;
};

// The last vertex gives a flat triangle its colour.
using Triangle = std::array<Vertex, 3>;

enum class Primitive { triangles, strip, fan };

struct VertexPacket {
  static constexpr uint32_t max_vertices = 252;

  static bool is_header(uint32_t word);
  explicit VertexPacket(uint32_t header);

  uint32_t vertex_words() const { return 3 + 2 * has_depth + has_specular + 2 * has_texture; }
  Vertex vertex(const uint32_t* words) const;

  // The chip has no answer for a position that is not a finite number.
  void check_positions(std::span<const uint32_t> words) const;

  Primitive primitive;
  uint32_t count;
  bool continuation;
  uint32_t omitted;
  bool has_depth, has_specular, has_texture;
};

// Follows a run of vertices across the packets that it was cut into.
class Assembler {
 public:
  // Any other command ends the run.
  void end_run() { next_ = Next::starts; }

  // Returns how many triangles the packet holds.
  uint32_t begin_packet(const VertexPacket& packet);

  // The vertices of the packet just begun.
  void assemble(const VertexPacket& packet, std::span<const uint32_t> words,
                const std::function<void(const Triangle&)>& draw);

 private:
  enum class Next { starts, continues, continues_if_marked };

  Next next_ = Next::starts;
  Primitive primitive_ = Primitive::triangles;
  uint32_t omitted_ = 0;
  uint32_t vertices_ = 0;  // of the run, with those of the packet last begun
  std::array<Vertex, 2> held_;
};

}  // namespace zsim::chip
