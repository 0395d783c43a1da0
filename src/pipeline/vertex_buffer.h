// The batch of vertices on its way from glBegin to whoever draws it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/flags.h"
#include "base/vec.h"
#include "gl/api/types.h"

namespace zephrel {

struct GLContext;
struct RasterVertex;

// A multiple of 2, 3 and 4, so that no line, triangle or quad is split by a flush.
inline constexpr int batch_size = 252;

enum class PrimitiveClass : uint32_t { points, lines, polygons, raster_position };

// Which current attributes were set since glBegin.
enum class Touched : uint32_t { normal = 0x1, color = 0x2, texcoord = 0x8, fog_coord = 0x40 };

// What the batch's commands gave.
enum class BatchFormat : uint32_t { position2 = 0x1, position3 = 0x2, position4 = 0x4, texcoord4 = 0x100 };

enum class FlushWork : uint32_t {
  user_clip = 0x4,
  fog = 0x8,
  lighting = 0x10,
  eye_positions = 0x20,
  eye_normals = 0x40,
  edge_flags = 0x80,
  texgen = 0x800,
  texture_matrix = 0x8000,
  separate_specular = 0x80000,
};
using FlushWorkBits = Flags<FlushWork>;

enum class VertexFormat : uint32_t {
  texcoords = 0x1,
  constant_color = 0x2,
  fog = 0x4,
  texcoords2 = 0x8,
  separate_specular = 0x10,
  projective_state = 0x20,
  projective_batch = 0x200,
};
using VertexFormatBits = Flags<VertexFormat>;

// The pipeline's own arrays, a captured primitive's, or a client's read in place.
template <class T>
struct StridedArray {
  T* pointer;
  size_t stride;  // in bytes

  T& operator[](size_t i) const { return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pointer) + i * stride); }
};

// The vector routines load it as two rows of four.
struct alignas(32) ViewportTransform {
  float scale_x, scale_y, scale_z, one;
  float offset_x, offset_y, offset_z, zero;
};

using VertexLatchFn = void (*)(GLContext* gc, int vertex);

struct VertexBuffer {
  Flags<Touched> touched_bits;
  int count;
  int lit_count;
  Flags<BatchFormat> batch_format;
  VertexLatchFn latch;

  // The sources.
  StridedArray<Vec4> positions;
  StridedArray<Vec3> normals;
  StridedArray<Vec4> texcoords;
  PackedColor* colors;
  StridedArray<GLboolean> edges;
  StridedArray<float> fog_coords;

  // What the stages of a flush read and write.
  Vec4* clip_positions;
  uint32_t* clip_codes;
  Vec4* window_positions;
  Vec4* eye_positions;
  Vec3* eye_normals;
  PackedColor* front_colors;
  PackedColor* back_colors;
  PackedColor* front_secondary;
  PackedColor* back_secondary;

  // Under the drawing lock the offsets have the window bias taken off, so that the transform yields the chip's
  // coordinates: window position + window_bias is the true window position, inside the lock and outside it.
  ViewportTransform viewport_transform;
  Vec2 viewport_center;
  Vec2 window_bias;

  // Into eye space, by processor: (matrix, source stride in bytes, source, destination, count).
  void (*transform_points3)(const float* matrix, size_t stride, const void* source, Vec4* out, int count);
  void (*transform_points4)(const float* matrix, size_t stride, const void* source, Vec4* out, int count);
  void (*transform_normals)(const float* matrix, size_t stride, const void* source, Vec3* out, int count);

  FlushWorkBits work_bits;
  VertexFormatBits format_bits;
  bool format_changed;
  PrimitiveClass prim_class;
  GLenum prim_mode;

  // Whose colours a flat-shaded primitive of the software rasteriser takes.
  const RasterVertex* provoking_vertex_record;
  // Cleared where a line stipple begins anew; set by whoever draws or reports a line.
  bool line_continues;

  void set_window_bias(Vec2 bias) {
    window_bias = bias;
    viewport_transform.offset_x = viewport_center.x - bias.x;
    viewport_transform.offset_y = viewport_center.y - bias.y;
  }
};

}  // namespace zephrel
