// The batch of vertices on its way from glBegin to whoever draws it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/calls.h"
#include "base/flags.h"
#include "base/vec.h"
#include "gl/api/types.h"

namespace zephrel {

struct GLContext;
struct RasterVertex;

// A multiple of 2, 3 and 4, so that no line, triangle or quad is split by a flush.
inline constexpr int batch_size = 252;

// The longest locked range that is cached, and the entries behind it for the vertices that clipping makes.
inline constexpr int cache_limit = 2012;
inline constexpr int clip_room = 36;

enum class PrimitiveClass : uint32_t { points, lines, polygons, raster_position };

// Which current attributes were set since glBegin.
enum class Touched : uint32_t { normal = 0x1, color = 0x2, texcoord = 0x8, fog_coord = 0x40 };

// What the batch's commands gave.
enum class BatchFormat : uint32_t { position2 = 0x1, position3 = 0x2, position4 = 0x4, texcoord4 = 0x100 };

constexpr BatchFormat position_format(int components) { return static_cast<BatchFormat>(1u << (components - 2)); }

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

enum class Render : uint32_t { unfilled = 0x1, offset = 0x2, two_sided = 0x4, flat = 0x8, separate_specular = 0x10 };
using RenderFlags = Flags<Render>;

// A secondary colour keeps the fog factor where a primary one has its alpha.
inline constexpr PackedColor rgb_bits = 0x00FFFFFF;
inline constexpr int fog_shift = 24;

// The pipeline's own arrays, a display list's, or a client's read in place. Elements are always aligned.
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

  friend constexpr bool operator==(const ViewportTransform&, const ViewportTransform&) = default;
};

// Vertices are named either by the first of a run or by a list; adding to either skips so many.
using VertexIndex = uint32_t;
using IndexList = const VertexIndex*;

constexpr size_t vertex_at(VertexIndex first, size_t i) { return first + i; }
constexpr size_t vertex_at(IndexList list, size_t i) { return list[i]; }

// One procedure in both forms.
template <class Shape>
struct VertexProcs {
  void (*run)(GLContext* gc, Shape shape, VertexIndex first, int count);
  void (*indexed)(GLContext* gc, Shape shape, IndexList list, int count);

  void operator()(GLContext* gc, Shape shape, VertexIndex first, int count) const { run(gc, shape, first, count); }
  void operator()(GLContext* gc, Shape shape, IndexList list, int count) const { indexed(gc, shape, list, count); }
};

// The values are those of a vertex packet's header.
enum class TriangleOrder : uint32_t { separate = 0, strip = 0x2000000, fan = 0x4000000 };

using DrawProcs = VertexProcs<GLenum>;           // primitives of any mode that need no clipping
using RasterProcs = VertexProcs<TriangleOrder>;  // filled triangles
using VertexLatchFn = void(REGISTER_ARGUMENTS*)(GLContext* gc, size_t vertex);
using ClipInterpolateFn = void (*)(GLContext* gc, VertexIndex made, VertexIndex from, VertexIndex to, float t);

struct PipelineProcTable {
  void (*choose_flush)(GLContext* gc);
  void (*flush)(GLContext* gc);
  bool (*process)(GLContext* gc);
  void (*draw_uncached)(GLContext* gc, GLenum mode, int count, const void* indices);
  bool (*process_arrays)(GLContext* gc);
  void (*draw_cached)(GLContext* gc, GLenum mode, int count, IndexList indices);
};

// The results of the stages that may also pass their source on unchanged.
struct WorkArrays {
  Vec4* texcoords;
  PackedColor* front_colors;
  GLboolean* edge_flags;
  float* depths;  // window z, while polygon offset stands in its place
  int capacity;   // of every array in the block, clip_room included
  void* block;
};

// Whether the sources are the immediate arrays, or else those of a locked range that has been processed.
enum class Installed : uint32_t { no, yes, locked_range };

// Where a batch lies in a primitive that is too long for one.
struct BatchPart {
  bool resumed;        // it begins with vertices carried over
  bool unfinished;     // another follows
  float polygon_area;  // of the last piece of a GL_POLYGON that showed which way it faces
};

struct VertexBuffer {
  Flags<Touched> touched_bits;
  // Between primitives both are batch_size: nothing waits to be lit, and a stray vertex finds no room.
  int count;
  int lit_count;
  Flags<BatchFormat> batch_format;
  VertexLatchFn latch;

  // What the vertex commands fill, and the converters of a locked range.
  Vec4* imm_positions;
  Vec3* imm_normals;
  Vec4* imm_texcoords;
  PackedColor* imm_colors;
  GLboolean* imm_edges;
  float* imm_fog;
  void* imm_block;

  // The sources, which no stage writes unless they are the pipeline's own.
  Installed immediate_installed;
  StridedArray<Vec4> position_ptr;  // only as many components as batch_format says
  StridedArray<Vec3> normal_ptr;
  float* texcoord_ptr;  // four floats a vertex, or two under VertexFormat::texcoords2
  PackedColor* color_ptr;
  GLboolean* edge_ptr;
  StridedArray<float> fog_ptr;

  // What the stages of a flush read and write. None is null; work_bits says which are in use.
  Vec4* clip_positions;
  uint32_t* clip_codes;
  Vec4* window_positions;
  Vec4* eye_positions;
  Vec3* eye_normals;
  PackedColor* front_colors;
  PackedColor* back_colors;
  PackedColor* front_secondary;
  PackedColor* back_secondary;
  float* unit_texcoords;
  GLboolean* edge_flags;
  WorkArrays work;
  uint32_t clip_summary;

  // Under VertexFormat::constant_color these replace the colour arrays; the fog factor is still each vertex's own.
  PackedColor constant_color;
  PackedColor constant_secondary;

  // Under the drawing lock the offsets have the window bias taken off, so that the transform yields the chip's
  // coordinates: window position + window_bias is the true window position, inside the lock and outside it.
  ViewportTransform viewport_transform;
  Vec2 viewport_center;
  Vec2 window_bias;

  // Into eye space, by processor: (matrix, source stride in bytes, source, destination, count).
  void (*transform_points3)(const float* matrix, size_t stride, const void* source, Vec4* out, int count);
  void (*transform_points4)(const float* matrix, size_t stride, const void* source, Vec4* out, int count);
  void (*transform_normals)(const float* matrix, size_t stride, const void* source, Vec3* out, int count);

  PipelineProcTable pipeline;
  DrawProcs draw;
  DrawProcs saved_draw;  // while `draw` repeats it for each clip rectangle
  RasterProcs raster_procs;
  RasterProcs constant_raster_procs;
  void (*line_proc)(GLContext* gc, VertexIndex a, VertexIndex b);
  void (*line_strip)(GLContext* gc, VertexIndex first, int count);  // an unclipped run, through line_proc
  void (*point_proc)(GLContext* gc, VertexIndex a);
  int chip_point_side;  // in pixels
  ClipInterpolateFn clip_interpolate;

  FlushWorkBits work_bits;
  VertexFormatBits format_bits;
  RenderFlags render_flags;
  bool vertex_fog;  // the chip's fog table cannot do it
  bool format_changed;
  bool rechoose_flush;
  PrimitiveClass prim_class;
  GLenum prim_mode;
  bool every_edge;  // the primitive, a strip or a fan, has no edge flags
  BatchPart part;
  bool drew_points;  // the application's last primitive was points; a bitmap's do not count

  // Whose colours a flat-shaded primitive of the software rasteriser takes.
  const RasterVertex* provoking_vertex_record;
  // Cleared where a line stipple begins anew; set by whoever draws or reports a line.
  bool line_continues;

  void set_window_bias(Vec2 bias) {
    window_bias = bias;
    viewport_transform.offset_x = viewport_center.x - bias.x;
    viewport_transform.offset_y = viewport_center.y - bias.y;
  }

  bool projective() const { return format_bits.any(VertexFormat::projective_state | VertexFormat::projective_batch); }
  bool has_secondary() const { return format_bits.any(VertexFormat::fog | VertexFormat::separate_specular); }
  size_t texcoord_floats() const { return format_bits.has(VertexFormat::texcoords2) ? 2 : 4; }

  PackedColor color_of(size_t vertex) const {
    return format_bits.has(VertexFormat::constant_color) ? constant_color : front_colors[vertex];
  }

  PackedColor secondary_of(size_t vertex) const {
    const PackedColor own = front_secondary[vertex];
    return format_bits.has(VertexFormat::constant_color) ? (own & ~rgb_bits) | constant_secondary : own;
  }

  Vec4 texcoord_of(size_t vertex) const {
    const float* c = unit_texcoords + vertex * texcoord_floats();
    return format_bits.has(VertexFormat::texcoords2) ? Vec4{c[0], c[1], 0, 1} : Vec4{c[0], c[1], c[2], c[3]};
  }
};

}  // namespace zephrel
