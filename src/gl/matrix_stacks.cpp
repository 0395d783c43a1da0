// The three matrix stacks, the commands that change their tops, and the user clip planes.
#include <algorithm>

#include "base/math.h"
#include "gl/context.h"
#include "gl/entry_points.h"
#include "pipeline/arrays.h"

namespace zephrel {

namespace {

// What follows from another top of each stack.

void modelview_top_changed(GLContext* gc) {
  MatrixStackEntry* modelview = gc->matrices.modelview.top;
  const MatrixStackEntry* projection = gc->matrices.projection.top;
  // The serial of a modelview entry names the projection its combined matrix was made with. If it
  // matches, the product is still good, as after popping to an entry made under the same
  // projection.
  if (modelview->serial != projection->serial) {
    matrix_multiply(&modelview->combined, &projection->matrix, &modelview->matrix);
    modelview->serial = projection->serial;
  }
  // Needed even when the product was still good, because the top may be another entry with another
  // matrix.
  gc->derived_lighting.object_vectors_stale = true;
  mark_arrays_changed(gc);
}

void projection_top_changed(GLContext* gc) {
  // The new projection top normally has another serial than the modelview top, which makes this
  // call rebuild the combined matrix.
  modelview_top_changed(gc);
  // A stale inverse is also how the fog table learns that it was made for another projection.
  gc->matrices.projection.top->inverse_stale = true;
  invalidate(gc, Dirty::fog);
}

void texture_top_changed(GLContext* gc) {
  mark_arrays_changed(gc);
  invalidate(gc, Dirty::texgen);
}

// Marks an entry that goes with no projection. Projections are numbered from 1, so it never
// matches one and forces a new product.
constexpr uint32_t no_serial = 0;

uint32_t next_projection_serial(MatrixStacks& stacks) {
  // Before the counter can wrap, all modelview entries are made to mismatch and the projection
  // entries are renumbered from 1. With two projection entries they become 1 and 2, and the caller
  // gets 3. Without this an old serial could match a different projection.
  if (stacks.projection_serial == UINT32_MAX) {
    for (MatrixStackEntry& entry : stacks.modelview.entries) entry.serial = no_serial;
    stacks.projection_serial = no_serial;
    for (MatrixStackEntry& entry : stacks.projection.entries) entry.serial = ++stacks.projection_serial;
  }
  return ++stacks.projection_serial;
}

// Applies `change` to the matrix of the current mode.
template <class Change>
void change_matrix(GLContext* gc, Change change) {
  MatrixStacks& stacks = gc->matrices;
  // The order matters: top_changed compares the serial, so the matrix, the stale flag and the
  // serial must all be in place before it runs.
  const auto apply = [&](MatrixStackEntry* top, uint32_t serial, ContextFn top_changed) {
    change(top->matrix);
    top->inverse_stale = true;
    top->serial = serial;
    top_changed(gc);
  };
  switch (gc->transform.matrix_mode) {
    case GL_MODELVIEW: return apply(stacks.modelview.top, no_serial, modelview_top_changed);
    case GL_PROJECTION: return apply(stacks.projection.top, next_projection_serial(stacks), projection_top_changed);
    // Stands for GL_TEXTURE, since glMatrixMode stores no mode beyond the three. Texture entries
    // have no use for a serial.
    default: return apply(stacks.texture.top, no_serial, texture_top_changed);
  }
}

// Instantiated once for each stack, so that glPushMatrix goes through gc->procs without looking at
// the mode.
template <auto Stack>
void push_matrix(GLContext* gc) {
  auto& stack = gc->matrices.*Stack;
  if (stack.top == &stack.entries.back()) return gl_record_error(GL_STACK_OVERFLOW);
  // Copies the whole entry, with its inverse, combined matrix, flags and serial. The new top is
  // equal to the old one, so nothing has to be recomputed or announced.
  stack.top[1] = stack.top[0];
  ++stack.top;
}

template <auto Stack, ContextFn TopChanged>
void pop_matrix(GLContext* gc) {
  auto& stack = gc->matrices.*Stack;
  if (stack.top == &stack.entries.front()) return gl_record_error(GL_STACK_UNDERFLOW);
  // The entry below kept its own inverse and serial while it was covered, so TopChanged only has
  // to redo what no longer matches.
  --stack.top;
  TopChanged(gc);
}

// Sets the mode together with its push and pop procedures. Setting the mode alone would leave
// glPushMatrix working on the previous stack.
template <auto Stack, ContextFn TopChanged>
void install_mode(GLContext* gc, GLenum mode) {
  gc->transform.matrix_mode = mode;
  gc->procs.push_matrix = push_matrix<Stack>;
  gc->procs.pop_matrix = pop_matrix<Stack, TopChanged>;
}

template <int Depth>
void reset_stack(MatrixStack<Depth>& stack, uint32_t serial) {
  stack.top = stack.entries.data();
  // With all three matrices the identity, the inverse and the combined matrix already fit the top.
  for (MatrixRecord* matrix : {&stack.top->matrix, &stack.top->inverse, &stack.top->combined}) matrix_identity(matrix);
  stack.top->serial = serial;
}

// Narrows the elements to float. They are not examined, so the type is general unless the caller
// vouches for a narrower one; a wrong type would make the point transforms skip elements that are
// not zero.
template <class T>
MatrixRecord make_matrix(const T* elements, MatrixType type = MatrixType::general) {
  MatrixRecord matrix{};
  std::transform(elements, elements + 16, matrix.m.begin(), [](T element) { return static_cast<float>(element); });
  matrix.type = type;
  set_matrix_procs(&matrix);
  return matrix;
}

void multiply_by(GLContext* gc, const MatrixRecord& factor) {
  // The factor goes on the right, so the transform given last is the first to act on a point.
  change_matrix(gc, [&](MatrixRecord& matrix) { matrix_multiply(&matrix, &matrix, &factor); });
}

template <class T>
void load_matrix(const T* elements) {
  GLContext* gc = context_outside_begin();
  if (gc) change_matrix(gc, [&](MatrixRecord& matrix) { matrix = make_matrix(elements); });
}

template <class T>
void mult_matrix(const T* elements) {
  if (GLContext* gc = context_outside_begin()) multiply_by(gc, make_matrix(elements));
}

// Scaling and translation need no full product: `change_row` gets one row's first element; the others are 4 apart.
template <class ChangeRow>
void change_rows(ChangeRow change_row) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  change_matrix(gc, [&](MatrixRecord& matrix) {
    // All four rows are changed, the last one too, so this also holds for a general matrix.
    for (int r = 0; r < 4; ++r) change_row(&matrix.m[r]);
    // Identity and pixel_exact come after scale_translate in the enum and are lowered to it; the
    // more general types stay as they are.
    matrix.type = std::min(matrix.type, MatrixType::scale_translate);
    set_matrix_procs(&matrix);
  });
}

}  // namespace

void init_transform_state(GLContext* gc) {
  MatrixStacks& stacks = gc->matrices;
  stacks.projection_serial = 1;
  // Both stacks start with the same serial, because the identity in combined is already the
  // product of the two tops.
  reset_stack(stacks.modelview, stacks.projection_serial);
  reset_stack(stacks.projection, stacks.projection_serial);
  reset_stack(stacks.texture, no_serial);
  gc->transform = {};
  // Has to follow the reset of gc->transform, which would otherwise wipe the mode set here.
  install_mode<&MatrixStacks::modelview, modelview_top_changed>(gc, GL_MODELVIEW);
  gc->viewport = {};
  update_depth_range(gc);
}

const MatrixRecord& update_modelview_inverse(GLContext* gc) {
  MatrixStackEntry* entry = gc->matrices.modelview.top;
  // Inverts only on demand, so a run of matrix commands costs one inversion at most. For a
  // singular matrix the entry's earlier inverse stays and is used from then on, as the flag is
  // cleared either way. The returned reference is to the current top entry.
  if (entry->inverse_stale) matrix_invert(&entry->inverse, &entry->matrix);
  entry->inverse_stale = false;
  return entry->inverse;
}

// Element 11 is the share of z in the resulting w. glOrtho's matrix has 0 there and glFrustum's
// has -1.
bool projection_is_orthographic(const GLContext* gc) { return gc->matrices.projection.top->matrix.m[11] == 0; }

void APIENTRY glMatrixMode(GLenum mode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  switch (mode) {
    case GL_MODELVIEW: return install_mode<&MatrixStacks::modelview, modelview_top_changed>(gc, mode);
    case GL_PROJECTION: return install_mode<&MatrixStacks::projection, projection_top_changed>(gc, mode);
    case GL_TEXTURE: return install_mode<&MatrixStacks::texture, texture_top_changed>(gc, mode);
    default: return gl_record_error(GL_INVALID_ENUM);
  }
}

void APIENTRY glPushMatrix() {
  if (GLContext* gc = context_outside_begin()) gc->procs.push_matrix(gc);
}

void APIENTRY glPopMatrix() {
  if (GLContext* gc = context_outside_begin()) gc->procs.pop_matrix(gc);
}

void APIENTRY glLoadIdentity() {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  change_matrix(gc, [](MatrixRecord& matrix) { matrix_identity(&matrix); });
  if (gc->transform.matrix_mode != GL_MODELVIEW) return;
  // A singular matrix that is built on this one keeps this inverse, not one from before.
  MatrixStackEntry* modelview = gc->matrices.modelview.top;
  modelview->inverse = modelview->matrix;
  modelview->inverse_stale = false;
}

void APIENTRY glLoadMatrixf(const GLfloat* m) { load_matrix(m); }
void APIENTRY glLoadMatrixd(const GLdouble* m) { load_matrix(m); }
void APIENTRY glMultMatrixf(const GLfloat* m) { mult_matrix(m); }
void APIENTRY glMultMatrixd(const GLdouble* m) { mult_matrix(m); }

void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  // Multiplying by a translation on the right changes only the last column. On top of a scale by
  // 2, a translation of 3 in x adds 2 * 3 = 6 to row 0.
  change_rows([&](float* row) { row[12] += row[0] * x + row[4] * y + row[8] * z; });
}

void APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) {
  // Multiplying by a scale on the right multiplies the first three columns by x, y and z and
  // leaves the translation alone.
  change_rows([&](float* row) {
    row[0] *= x;
    row[4] *= y;
    row[8] *= z;
  });
}

void APIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  const Vec3 u = normalize_vec3({x, y, z});
  // An axis without a direction names no rotation; the formula would scale by the cosine instead.
  if (u == Vec3{}) return;
  const float radians = angle * radians_per_degree;
  const float c = math::cos(radians);
  const Vec3 s = u * math::sin(radians);
  // The rotation about a unit axis, listed column by column. For 90 degrees about z, c = 0 and s.z
  // = 1, so the first column is (0, 1, 0) and x turns into y. When x and y of the axis are both 0,
  // z is unaffected, which allows the type affine2d.
  const Vec3 k = u * (1 - c);
  // clang-format off
  const float rotation[] = {k.x * u.x + c,   k.x * u.y + s.z, k.x * u.z - s.y, 0,
                            k.y * u.x - s.z, k.y * u.y + c,   k.y * u.z + s.x, 0,
                            k.z * u.x + s.y, k.z * u.y - s.x, k.z * u.z + c,   0,
                            0,               0,               0,               1};
  // clang-format on
  multiply_by(gc, make_matrix(rotation, x != 0 || y != 0 ? MatrixType::affine3d : MatrixType::affine2d));
}

void APIENTRY glTranslated(GLdouble x, GLdouble y, GLdouble z) { glTranslatef(float(x), float(y), float(z)); }
void APIENTRY glScaled(GLdouble x, GLdouble y, GLdouble z) { glScalef(float(x), float(y), float(z)); }
void APIENTRY glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
  glRotatef(float(angle), float(x), float(y), float(z));
}

void APIENTRY glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  const double width = right - left, height = top - bottom, depth = zFar - zNear;
  // Written as negated comparisons so that a NaN distance is refused too. A near plane beyond the
  // far one is accepted; only equal distances are not.
  if (!(zNear > 0) || !(zFar > 0) || width == 0 || height == 0 || depth == 0) return gl_record_error(GL_INVALID_VALUE);
  // clang-format off
  const double frustum[] = {2 * zNear / width,      0,                       0,                         0,
                            0,                      2 * zNear / height,      0,                         0,
                            (right + left) / width, (top + bottom) / height, -(zFar + zNear) / depth,   -1,
                            0,                      0,                       -2 * zFar * zNear / depth, 0};
  // clang-format on
  multiply_by(gc, make_matrix(frustum));
}

void APIENTRY glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  const double width = right - left, height = top - bottom, depth = zFar - zNear;
  // Only an empty extent is refused, as it would divide by zero. Reversed or negative bounds are
  // valid and mirror or shift the volume.
  if (width == 0 || height == 0 || depth == 0) return gl_record_error(GL_INVALID_VALUE);
  // clang-format off
  const double ortho[] = {2 / width,               0,                        0,                       0,
                          0,                       2 / height,               0,                       0,
                          0,                       0,                        -2 / depth,              0,
                          -(right + left) / width, -(top + bottom) / height, -(zFar + zNear) / depth, 1};
  // clang-format on
  const WindowBox& viewport = gc->viewport.box;
  // True when one unit is one pixel of the viewport and z = 0 lies within the depth range, as with
  // (0, 640, 0, 480, -1, 1) for a 640 x 480 viewport. The type lasts only if the matrix it
  // multiplies is the identity.
  const bool in_pixels =
      left == 0 && bottom == 0 && right == viewport.width && top == viewport.height && zNear <= 0 && zFar >= 0;
  multiply_by(gc, make_matrix(ortho, in_pixels ? MatrixType::pixel_exact : MatrixType::scale_translate));
}

void APIENTRY glClipPlane(GLenum plane, const GLdouble* equation) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // As with the lights, a name below the first plane wraps to a huge unsigned index and is refused
  // by the same comparison.
  const GLenum index = plane - GL_CLIP_PLANE0;
  if (index >= limits::clip_planes) return gl_record_error(GL_INVALID_ENUM);
  // The plane is stored in eye coordinates, by the modelview of this moment. If that moves points
  // by -5 in z, the plane (0, 0, 1, 0) becomes (0, 0, 1, 5); later matrix changes leave it there.
  gc->transform.clip_planes[index] = matrix_transform_plane(vec4_from(equation), update_modelview_inverse(gc));
  mark_arrays_changed(gc);
}

}  // namespace zephrel
