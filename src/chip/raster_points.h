// Single pixels drawn by the chip with the attributes of a raster position, as a bitmap needs them.
#pragma once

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
  GLContext* gc_;
  ChipVertex vertex_;
  bool own_scissor_;
};

}  // namespace zephrel
