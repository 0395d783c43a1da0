// Texture-coordinate generation and the texture matrix.
#include <cstring>

#include "base/math.h"
#include "pipeline/stages.h"
#include "pipeline/transform.h"

namespace zephrel {
namespace {

// `out` is one coordinate of the first vertex; the next vertex's lies four floats on.
template <int N>
void linear_texcoords(const Vec4& plane, StridedArray<Vec4> points, float* out, int count) {
  // A row step of 1 fits because a plane's terms lie side by side, while a matrix row's lie four
  // apart. With N below 4 the last term is added unscaled, as if the point's w were 1.
  const float terms[4] = {plane.x, plane.y, plane.z, plane.w};
  for (int i = 0; i < count; ++i, out += 4) {
    *out = row_times_point<N>(terms, 1, element_at(points.pointer, points.stride, i));
  }
}

// The widest format is tested first. A source holds only the components its format names, so
// reading more would run into the next element or past the array.
void object_linear_texcoords(const VertexBuffer& vb, const Vec4& plane, float* out) {
  if (vb.batch_format.has(BatchFormat::position4)) return linear_texcoords<4>(plane, vb.position_ptr, out, vb.count);
  if (vb.batch_format.has(BatchFormat::position3)) return linear_texcoords<3>(plane, vb.position_ptr, out, vb.count);
  linear_texcoords<2>(plane, vb.position_ptr, out, vb.count);
}

Vec2 sphere_map(Vec3 eye, const Vec3& normal) {
  const float squared = dot(eye, eye);
  // A vertex at the eye has no direction and stays zero, which avoids a division by zero. A vector
  // already of unit length skips the root.
  if (squared > 0 && squared != 1) eye = eye * (1 / math::sqrt(squared));
  Vec3 reflected = eye - normal * (2 * dot(eye, normal));
  reflected.z += 1;
  const float m = 2 * math::sqrt(dot(reflected, reflected));
  // The reflection (0, 0, -1) gives m = 0 and would divide zero by zero, so it maps to the centre.
  // By contrast (1, 0, 0) becomes (1, 0, 1), m is about 2.83, and the result is about (0.85, 0.5).
  if (m == 0) return {0.5f, 0.5f};
  return {reflected.x / m + 0.5f, reflected.y / m + 0.5f};
}

void sphere_map_texcoords(const VertexBuffer& vb, bool s, bool t, Vec4* out) {
  for (int i = 0; i < vb.count; ++i) {
    const Vec2 mapped = sphere_map(vb.eye_positions[i].xyz(), vb.eye_normals[i]);
    if (s) out[i].x = mapped.x;
    if (t) out[i].y = mapped.y;
  }
}

void transform_texcoords4(GLContext* gc, const float* source) {
  const MatrixRecord& matrix = gc->matrices.texture.top->matrix;
  const VertexBuffer& vb = gc->vb;
  for (int i = 0; i < vb.count; ++i, source += 4) matrix.xform4(source, &vb.work.texcoords[i], &matrix);
}

void transform_texcoords2(GLContext* gc) {
  const MatrixRecord& matrix = gc->matrices.texture.top->matrix;
  const VertexBuffer& vb = gc->vb;
  // Results are packed two floats to a vertex. The transform goes through a local because a whole
  // Vec4 written here would spill into the next vertex's place.
  auto* out = reinterpret_cast<Vec2*>(vb.work.texcoords);
  for (int i = 0; i < vb.count; ++i) {
    Vec4 result;
    matrix.xform2(vb.texcoord_ptr + 2 * i, &result, &matrix);
    out[i] = {result.x, result.y};
  }
}

void generate_texcoords(GLContext* gc) {
  const VertexBuffer& vb = gc->vb;
  float* out = &vb.work.texcoords->x;
  // Coordinates that are not generated keep their source values. The copy takes four floats a
  // vertex, so the source must have that layout.
  if (vb.texcoord_ptr != out) std::memcpy(out, vb.texcoord_ptr, vb.count * sizeof(Vec4));

  bool sphere_mapped[4] = {};
  for (int coordinate = 0; coordinate < 4; ++coordinate) {
    if (!gc->enables.generates(coordinate)) continue;
    const TexGenState& gen = gc->texture.gen[coordinate];
    if (gen.mode == GL_EYE_LINEAR) {
      linear_texcoords<4>(gen.eye_plane, {vb.eye_positions, sizeof(Vec4)}, out + coordinate, vb.count);
    } else if (gen.mode == GL_OBJECT_LINEAR) {
      object_linear_texcoords(vb, gen.object_plane, out + coordinate);
    } else {
      // Sphere mapping waits until after the loop, so that s and t share one reflection per
      // vertex.
      sphere_mapped[coordinate] = true;
    }
  }
  if (sphere_mapped[0] || sphere_mapped[1]) {
    sphere_map_texcoords(vb, sphere_mapped[0], sphere_mapped[1], vb.work.texcoords);
  }
  // The matrix comes last, since it applies to generated coordinates too. It works in place:
  // source and destination are the same array.
  if (vb.work_bits.has(FlushWork::texture_matrix)) transform_texcoords4(gc, out);
}

}  // namespace

void compute_texcoords(GLContext* gc) {
  const VertexBuffer& vb = gc->vb;
  if (vb.work_bits.has(FlushWork::texgen)) return generate_texcoords(gc);
  if (!vb.work_bits.has(FlushWork::texture_matrix)) return;
  if (vb.format_bits.has(VertexFormat::texcoords2)) return transform_texcoords2(gc);
  transform_texcoords4(gc, vb.texcoord_ptr);
}

}  // namespace zephrel
