// Drawing processed vertices: whole when nothing lies outside, else primitive by primitive through the clippers.
#include <cstring>

#include "pipeline/batch.h"
#include "pipeline/clip.h"
#include "pipeline/clip_code.h"
#include "pipeline/corners.h"
#include "pipeline/decompose.h"
#include "pipeline/render.h"
#include "pipeline/stages.h"
#include "pipeline/strips.h"

namespace zephrel {
namespace {

void follow_format(GLContext* gc) {
  if (!gc->vb.format_changed) return;
  choose_raster_functions(gc);
  choose_clip_interpolator(gc);
  gc->vb.format_changed = false;
}

template <class T>
void make_writable(T*& stage, const void* immediate, void* work, size_t elements) {
  if (stage == immediate || stage == work) return;
  stage = static_cast<T*>(std::memcpy(work, stage, elements * sizeof(T)));
}

// Clipping writes into and behind the arrays, which it may not do to a client's or a display list's.
void copy_arrays_for_clipping(VertexBuffer& vb) {
  if (!vb.format_bits.has(VertexFormat::constant_color)) {
    make_writable(vb.front_colors, vb.imm_colors, vb.work.front_colors, vb.count);
  }
  if (vb.format_bits.has(VertexFormat::texcoords)) {
    make_writable(vb.unit_texcoords, vb.imm_texcoords, vb.work.texcoords, vb.count * vb.texcoord_floats());
  }
  if (vb.work_bits.has(FlushWork::edge_flags)) {
    make_writable(vb.edge_flags, vb.imm_edges, vb.work.edge_flags, vb.count);
  }
}

// Which edges of a triangle lie inside the quad or polygon that it is part of.
struct InnerEdges {
  bool ab = false, bc = false, ca = false;
};

// The pieces that clipping makes show the edges that the flags of their corners say, even those of a strip or fan.
void clip_part(GLContext* gc, VertexIndex a, VertexIndex b, VertexIndex c, VertexIndex provoking, InnerEdges inner) {
  VertexBuffer& vb = gc->vb;
  if (!vb.work_bits.has(FlushWork::edge_flags)) return clip_triangle(gc, a, b, c, provoking);
  GLboolean* edges = vb.edge_flags;
  const auto shown = [&](VertexIndex start, bool inside) {
    return GLboolean((vb.every_edge || edges[start]) && !inside);
  };
  const ScopedValue ab{edges[a], shown(a, inner.ab)};
  const ScopedValue bc{edges[b], shown(b, inner.bc)};
  const ScopedValue ca{edges[c], shown(c, inner.ca)};
  const ScopedValue flagged{vb.every_edge, false};
  clip_triangle(gc, a, b, c, provoking);
}

template <class Vertices>
void clip_polygons(GLContext* gc, GLenum mode, Vertices vertices, int count) {
  VertexBuffer& vb = gc->vb;
  if (mode == GL_POLYGON && !vb.part.resumed) vb.line_continues = false;
  // The stipple of an outline runs on from each triangle of a polygon to the next.
  const ScopedValue outline_goes_on{vb.part.resumed, mode == GL_POLYGON && vb.render_flags.has(Render::unfilled)};
  if (mode == GL_POLYGON) {
    auto at = [vertices](int i) { return VertexIndex(vertex_at(vertices, i)); };
    for (int i = 2; i < count; ++i) clip_part(gc, at(0), at(i - 1), at(i), at(0), {.ab = i > 2, .ca = i < count - 1});
    return;
  }
  for_each_face(
      mode, vertices, count, [gc](auto a, auto b, auto c) { clip_part(gc, a, b, c, c, {}); },
      [gc, mode](auto a, auto b, auto c, auto d) {
        // A strip's quad, whose first vertex is b, falls into the triangles that the chip makes of it unclipped.
        if (mode == GL_QUAD_STRIP) {
          clip_part(gc, b, c, a, d, {.bc = true});
        } else {
          clip_part(gc, a, b, c, d, {.ca = true});
        }
        clip_part(gc, a, c, d, d, {.ab = true});
      });
}

template <class Vertices>
void clip_lines(GLContext* gc, GLenum mode, Vertices vertices, int count) {
  // Each piece is drawn as a line of its own, but the stipple restarts only where the primitive says so.
  VertexBuffer& vb = gc->vb;
  const BatchPart part = vb.part;
  const ScopedValue stipple_goes_on{vb.part.resumed, true};
  for_each_line(
      mode, vertices, count, part, [&] { vb.line_continues = false; }, [gc](auto a, auto b) { clip_line(gc, a, b); });
}

template <class Vertices>
void clip_points(GLContext* gc, Vertices vertices, int count) {
  const VertexBuffer& vb = gc->vb;
  for (int start = 0, end; start < count; start = end + 1) {
    end = start;
    while (end < count && vb.clip_codes[vertex_at(vertices, end)] == 0) ++end;
    if (end > start) vb.draw(gc, GL_POINTS, vertices + start, end - start);
  }
}

template <class Vertices>
void clip_primitives(GLContext* gc, GLenum mode, Vertices vertices, int count) {
  if (mode == GL_POINTS) return clip_points(gc, vertices, count);
  copy_arrays_for_clipping(gc->vb);
  if (class_of(mode) == PrimitiveClass::lines) return clip_lines(gc, mode, vertices, count);
  clip_polygons(gc, mode, vertices, count);
}

void cull_indexed_triangles(GLContext* gc, IndexList indices, int count) {
  const Vec4* window = gc->vb.window_positions;
  const bool culling = gc->enables.has(Enable::cull_face);
  for_each_strip(
      gc, indices, count,
      [=](VertexIndex a, VertexIndex b, VertexIndex c) {
        return !culling || !is_culled(gc, face_of(gc, Corners{&window[a], &window[b], &window[c]}.area()));
      },
      [gc](IndexList strip, int length) { gc->vb.draw(gc, GL_TRIANGLE_STRIP, strip, length); });
}

}  // namespace

void clip_and_draw_primitive(GLContext* gc) {
  const VertexBuffer& vb = gc->vb;
  follow_format(gc);
  if (vb.clip_summary == 0) return vb.draw(gc, vb.prim_mode, VertexIndex{0}, vb.count);
  if (vb.clip_summary != all_outside) clip_primitives(gc, vb.prim_mode, VertexIndex{0}, vb.count);
}

void draw_indexed_cached(GLContext* gc, GLenum mode, int count, IndexList indices) {
  const VertexBuffer& vb = gc->vb;
  follow_format(gc);
  if (vb.clip_summary != 0) {
    ClipSummary used;
    for (int i = 0; i < count; ++i) used.add(vb.clip_codes[indices[i]]);
    if (used.common) return;
    if (used.any) return clip_primitives(gc, mode, indices, count);
  }
  if (mode == GL_TRIANGLES) return cull_indexed_triangles(gc, indices, count);
  vb.draw(gc, mode, indices, count);
}

}  // namespace zephrel
