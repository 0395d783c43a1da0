// Single pixels drawn by the chip with the attributes of a raster position, as a bitmap needs them.
#pragma once

#include <array>

#include "chip/vertex_packet.h"
#include "pipeline/raster_vertex.h"

namespace zephrel {

// Validates the state for points, and leaves the application's textures alone. True when the chip draws them.
bool validate_for_raster_points(GLContext* gc);

// Lives inside a DrawingLock that was taken after that validation.
class [[nodiscard]] RasterPoints {
 public:
  RasterPoints(GLContext* gc, const RasterVertex& attributes);
  ~RasterPoints();
  RasterPoints(const RasterPoints&) = delete;
  RasterPoints& operator=(const RasterPoints&) = delete;

  // A pixel in window coordinates. One that is scissored away or covered by another window is left out.
  void draw(int x, int y) const;

 private:
  static constexpr size_t corners = 4;

  GLContext* gc_;
  // The packet for pixel (0, 0); another pixel's differs only in its coordinates.
  std::array<uint32_t, 1 + corners * VertexPacket::vertex_words({})> packet_;
  size_t vertex_words_;
  bool own_scissor_;
};

}  // namespace zephrel
