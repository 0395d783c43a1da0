// The routines that take a batch through its stages.
#include "base/math.h"
#include "base/rounding.h"
#include "pipeline/batch.h"
#include "pipeline/lighting.h"
#include "pipeline/stages.h"
#include "pipeline/transform.h"

namespace zephrel {
namespace {

// A batch that mixes sizes takes the form of the largest.
template <class Form>
Form by_size(const VertexBuffer& vb, Form two, Form three, Form four) {
  // The format bits add up over a batch, so the largest size has to be tested first. One
  // glVertex4f among many glVertex2f calls sets position4 and sends the whole batch through the
  // four-component form. With neither bit set, two components are enough.
  if (vb.batch_format.has(BatchFormat::position4)) return four;
  return vb.batch_format.has(BatchFormat::position3) ? three : two;
}

// Gathers what the processors' transforms share. The job only borrows: its matrix and viewport
// point into the context and its outputs are the buffer's own arrays, so it has to be used before
// any of these change. The stride counts bytes, hence the byte pointer.
TransformJob transform_job(const GLContext* gc) {
  const VertexBuffer& vb = gc->vb;
  return {.matrix = gc->matrices.modelview.top->combined.m.data(),
          .source = reinterpret_cast<const uint8_t*>(vb.position_ptr.pointer),
          .stride = vb.position_ptr.stride,
          .clip_positions = vb.clip_positions,
          .window_positions = vb.window_positions,
          .viewport = &vb.viewport_transform,
          .clip_codes = vb.clip_codes,
          .count = size_t(vb.count)};
}

void transform_x87(GLContext* gc) {
  const auto form = by_size(gc->vb, transform_clip_2d_x87, transform_clip_3d_x87, transform_clip_4d_x87);
  gc->vb.clip_summary = form(transform_job(gc));
}

void transform_sse(GLContext* gc) {
  const auto form = by_size(gc->vb, transform_clip_2d_sse, transform_clip_3d_sse, transform_clip_4d_sse);
  gc->vb.clip_summary = form(transform_job(gc));
}

// The 3DNow! forms take the matrix transposed. The job then points at a copy on this stack frame,
// so it must not be kept beyond the call.
void transform_3dnow(GLContext* gc) {
  TransformJob job = transform_job(gc);
  alignas(8) float rows[16];
  transpose_matrix4(job.matrix, rows);
  job.matrix = rows;
  const auto form = by_size(gc->vb, transform_clip_2d_3dnow, transform_clip_3d_3dnow, transform_clip_4d_3dnow);
  gc->vb.clip_summary = form(job);
}

// One form per vertex size serves every processor here. It takes the context as well as the job.
void transform_with_user_planes(GLContext* gc) {
  const auto form = by_size(gc->vb, transform_clip_user_2d, transform_clip_user_3d, transform_clip_user_4d);
  gc->vb.clip_summary = form(gc, transform_job(gc));
}

// SSE comes first, so a processor that has both extensions uses SSE.
ContextFn by_processor(const GLContext* gc, ContextFn sse, ContextFn amd_3dnow, ContextFn x87) {
  if (gc->device.flags.has(DriverFlag::sse)) return sse;
  return gc->device.flags.has(DriverFlag::amd_3dnow) ? amd_3dnow : x87;
}

// The transform is a template argument, so each instance calls its own directly. No test for
// all_outside is needed, because clip_and_draw_primitive draws nothing for such a batch.
template <ContextFn transform>
void flush_vertices_fast(GLContext* gc) {
  transform(gc);
  clip_and_draw_primitive(gc);
}

constexpr ContextFn flush_vertices_fast_x87 = flush_vertices_fast<transform_x87>;
constexpr ContextFn flush_vertices_fast_3dnow = flush_vertices_fast<transform_3dnow>;
constexpr ContextFn flush_vertices_fast_sse = flush_vertices_fast<transform_sse>;

template <class Factor>
void store_fog_factors(GLContext* gc, Factor factor) {
  VertexBuffer& vb = gc->vb;
  // Without a fog coordinate from the client, the distance is the eye-space z, read out of the
  // Vec4 array by stepping a whole Vec4 at a time. The loop takes absolute values, since z is
  // negative in front of the viewer.
  const StridedArray<float> distances = gc->fog.coordinate_source == GL_FOG_COORDINATE_EXT
                                            ? vb.fog_ptr
                                            : StridedArray<float>{&vb.eye_positions->z, sizeof(Vec4)};
  // Fog shares a word with the secondary colour. Unless specular is separate, the rgb bits are
  // cleared, so nothing left there by an earlier batch survives.
  const PackedColor kept = vb.work_bits.has(FlushWork::separate_specular) ? rgb_bits : 0;
  for (int i = 0; i < vb.count; ++i) {
    // Clamping comes before packing, so a factor outside 0 to 1 cannot spill into the colour bits.
    // A factor of 0.25 gives 63.75, stored as 64.
    const PackedColor fog = PackedColor(round_nearest(clamp01(factor(math::abs(distances[i]))) * color_max))
                            << fog_shift;
    vb.front_secondary[i] = (vb.front_secondary[i] & kept) | fog;
    vb.back_secondary[i] = (vb.back_secondary[i] & kept) | fog;
  }
}

}  // namespace

void choose_flush_routine(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  // Edge flags are no stage of flush_vertices; they matter only when the primitives are clipped
  // and drawn. A batch whose sole extra work is edge flags therefore still takes the fast route,
  // while fog, user planes and the like need the full one.
  vb.pipeline.flush =
      vb.work_bits.without(FlushWork::edge_flags).any()
          ? flush_vertices
          : by_processor(gc, flush_vertices_fast_sse, flush_vertices_fast_3dnow, flush_vertices_fast_x87);
  connect_stages(vb);
  vb.rechoose_flush = false;
}

void light_batch(GLContext* gc) {
  if (gc->vb.work_bits.any(lighting_loop_work)) light_vertices(gc);
}

void transform_batch(GLContext* gc) {
  if (gc->vb.work_bits.has(FlushWork::user_clip)) return transform_with_user_planes(gc);
  by_processor(gc, transform_sse, transform_3dnow, transform_x87)(gc);
}

void compute_fog(GLContext* gc) {
  if (!gc->vb.work_bits.has(FlushWork::fog)) return;
  const FogState& fog = gc->fog;
  const float density = fog.density, squared = density * density;
  // The lambdas may return values outside 0 to 1, which store_fog_factors clamps. With GL_EXP2,
  // density 0.5 and distance 2 the exponent is -(4 * 0.25) = -1, a factor of about 0.37. In the
  // linear case a distance past the end turns negative and becomes 0.
  switch (fog.mode) {
    case GL_EXP2: return store_fog_factors(gc, [=](float d) { return math::exp(-(d * d * squared)); });
    case GL_EXP: return store_fog_factors(gc, [=](float d) { return math::exp(-(d * density)); });
    default: return store_fog_factors(gc, [&](float d) { return (fog.end - d) * fog.linear_scale; });
  }
}

void flush_vertices(GLContext* gc) {
  light_batch(gc);
  transform_batch(gc);
  // The summary is valid only after the transform. Leaving here saves fog and texture coordinates
  // for a batch that cannot be seen, and leaves a pending format change for the next batch that
  // gets drawn.
  if (gc->vb.clip_summary == all_outside) return;
  compute_fog(gc);
  compute_texcoords(gc);
  clip_and_draw_primitive(gc);
}

// Takes the same stages as flush_vertices but stops short of drawing. Without user planes it uses
// the x87 transform on every processor. After false, the fog and texture coordinate stages have
// not run, so their results must not be read.
bool process_vertices(GLContext* gc) {
  light_batch(gc);
  (gc->vb.work_bits.has(FlushWork::user_clip) ? transform_with_user_planes : transform_x87)(gc);
  if (gc->vb.clip_summary == all_outside) return false;
  compute_fog(gc);
  compute_texcoords(gc);
  return true;
}

}  // namespace zephrel
