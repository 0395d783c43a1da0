// Recording images, colour tables and evaluator maps. Only what is needed to measure the data is checked here; the
// command itself checks the rest each time that the list runs.
#include "dlist/save.h"

#include <algorithm>

#include "dlist/command.h"
#include "pixel/format_check.h"
#include "texture/list_commands.h"

namespace zephrel {

namespace {

// Turns a command's client data into an op with its own copy, so the caller may change its memory
// once the entry returns. An image entry fills a ClientImage; check_image or a check of the
// command's own refuses bad arguments, and record_image measures and unpacks the pixels. The map
// entries go through record_map1 or record_map2 to record_map, which packs the points as floats.
// Refused arguments become an error op, while proxy texture images run at once. Checks come before
// measuring, since the size decides how much client memory is read.
struct ClientImage {
  GLsizei width, height;
  GLenum format, type;
  const void* pixels;
};

// Takes an image that is already checked. It stores the arguments unchanged and leaves it to
// `unpack` to write the pixels into the op's own memory.
template <auto Slot, class... Arguments>
void record_image(ListOpcode opcode, const ClientImage& image, Arguments... arguments) {
  const uint64_t bytes = image_size(image.width, image.height, image.format, image.type);
  const auto unpack = [&](void* data) {
    if (bytes)
      unpack_image_row(current_context(), image.width, image.height, image.format, image.type, image.pixels, data);
  };
  Command<Slot>::record_with(opcode, Command<Slot>::execute_with_image, bytes, unpack, arguments...);
}

// Only a whole texture image takes intensities.
enum class ImageUse { drawing, texture, texture_image };

// Gives 0 for a good image. Negative sizes are refused first, because image_size must not be given
// them.
GLenum check_image(const ClientImage& image, ImageUse use) {
  if (image.width < 0 || image.height < 0) return GL_INVALID_VALUE;
  if (use == ImageUse::texture_image && image.format == GL_INTENSITY) return check_pixel_type(image.format, image.type);
  // Colour index counts as colour here; only stencil and depth are kept out of textures.
  const bool color = image.format != GL_STENCIL_INDEX && image.format != GL_DEPTH_COMPONENT;
  if (use != ImageUse::drawing && !color) return GL_INVALID_ENUM;
  return check_format_and_type(image.format, image.type);
}

template <auto Slot, class... Arguments>
void check_and_record_image(ListOpcode opcode, ImageUse use, const ClientImage& image, Arguments... arguments) {
  if (GLenum error = check_image(image, use)) return dlist_record_error(error);
  record_image<Slot>(opcode, image, arguments...);
}

constexpr bool is_border(GLint border) { return border == 0 || border == 1; }

// A proxy answers a question, so its commands are not recorded.
const DispatchTable& immediate_entries() { return *current_context()->dispatch.in_use; }

// Points are recorded as packed floats, and replayed through the float form.
template <auto Slot, class T, class... Arguments>
void record_map(ListOpcode opcode, int components, EvalAxis u, int ustride, EvalAxis v, int vstride, const T* points,
                Arguments... arguments) {
  // A negative count is how eval_target_components marks a target that is no map, hence an enum
  // error.
  if (components < 0) return dlist_record_error(GL_INVALID_ENUM);
  // Both axes must pass before eval_copy_points walks the client's points and before the size is
  // multiplied out.
  if (!is_valid_map_axis(u, ustride, components) || !is_valid_map_axis(v, vstride, components))
    return dlist_record_error(GL_INVALID_VALUE);
  const auto pack = [&](void* data) {
    eval_copy_points(components, u.order, v.order, ustride, vstride, points, static_cast<float*>(data));
  };
  // A 4 by 4 patch of 3 components takes 4 * 3 * 4 * 4 = 192 bytes. The cast only gives the
  // pointer the type that the float command takes; the points themselves are read as T in `pack`.
  Command<Slot>::record_with(opcode, Command<Slot>::execute, sizeof(float) * components * u.order * v.order, pack,
                             arguments..., static_cast<const float*>(static_cast<const void*>(points)));
}

template <class T>
void record_map1(ListOpcode opcode, GLenum target, EvalAxis u, GLint stride, const T* points) {
  const int components = eval_target_components(target);
  // The recorded stride is `components`, not the caller's, since the points are now packed:
  // 3-component points given with a stride of 5 replay with 3. A unit axis stands in for v, with
  // the caller's stride again so that the check of v has a value to work on.
  record_map<&DispatchTable::glMap1f>(opcode, components, u, stride, unit_axis, stride, points, target, u.first, u.last,
                                      components, u.order);
}

template <class T>
void record_map2(ListOpcode opcode, GLenum target, EvalAxis u, GLint ustride, EvalAxis v, GLint vstride,
                 const T* points) {
  const int components = eval_target_components(target);
  // The u stride of the packed points: with 3 components and a v order of 4, the next u point lies
  // 12 floats on. This comes before record_map checks the order, so the clamp keeps a wild order
  // from overflowing the product.
  const int row = components * std::clamp(v.order, 0, limits::eval_order);
  record_map<&DispatchTable::glMap2f>(opcode, components, u, ustride, v, vstride, points, target, u.first, u.last, row,
                                      u.order, v.first, v.last, components, v.order);
}

}  // namespace

void APIENTRY glBitmap_save(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
                            const GLubyte* bitmap) {
  check_and_record_image<&DispatchTable::glBitmap>(ListOpcode::glBitmap, ImageUse::drawing,
                                                   {width, height, GL_COLOR_INDEX, GL_BITMAP, bitmap}, width, height,
                                                   xorig, yorig, xmove, ymove, bitmap);
}

// Goes past check_image, as the size, format and type are fixed here.
void APIENTRY glPolygonStipple_save(const GLubyte* mask) {
  record_image<&DispatchTable::glPolygonStipple>(ListOpcode::glPolygonStipple,
                                                 {stipple_size, stipple_size, GL_COLOR_INDEX, GL_BITMAP, mask}, mask);
}

void APIENTRY glDrawPixels_save(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
  check_and_record_image<&DispatchTable::glDrawPixels>(ListOpcode::glDrawPixels, ImageUse::drawing,
                                                       {width, height, format, type, pixels}, width, height, format,
                                                       type, pixels);
}

void APIENTRY glTexImage1D_save(GLenum target, GLint level, GLint components, GLsizei width, GLint border,
                                GLenum format, GLenum type, const void* pixels) {
  // Runs through the table in use, so the proxy's answer is there as soon as the call returns.
  if (target == GL_PROXY_TEXTURE_1D)
    return immediate_entries().glTexImage1D(target, level, components, width, border, format, type, pixels);
  // The border is checked here since check_image does not see it.
  if (!is_border(border)) return dlist_record_error(GL_INVALID_VALUE);
  check_and_record_image<&DispatchTable::glTexImage1D>(ListOpcode::glTexImage1D, ImageUse::texture_image,
                                                       {width, 1, format, type, pixels}, target, level, components,
                                                       width, border, format, type, pixels);
}

void APIENTRY glTexImage2D_save(GLenum target, GLint level, GLint components, GLsizei width, GLsizei height,
                                GLint border, GLenum format, GLenum type, const void* pixels) {
  if (target == GL_PROXY_TEXTURE_2D)
    return immediate_entries().glTexImage2D(target, level, components, width, height, border, format, type, pixels);
  if (!is_border(border)) return dlist_record_error(GL_INVALID_VALUE);
  check_and_record_image<&DispatchTable::glTexImage2D>(ListOpcode::glTexImage2D, ImageUse::texture_image,
                                                       {width, height, format, type, pixels}, target, level, components,
                                                       width, height, border, format, type, pixels);
}

// Only the image itself is checked; whether the level and offset fit depends on the texture bound
// at each run.
void APIENTRY glTexSubImage1D_save(GLenum target, GLint level, GLint x, GLsizei width, GLenum format, GLenum type,
                                   const void* pixels) {
  check_and_record_image<&DispatchTable::glTexSubImage1D>(ListOpcode::glTexSubImage1D, ImageUse::texture,
                                                          {width, 1, format, type, pixels}, target, level, x, width,
                                                          format, type, pixels);
}

void APIENTRY glTexSubImage2D_save(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                   GLenum format, GLenum type, const void* pixels) {
  check_and_record_image<&DispatchTable::glTexSubImage2D>(ListOpcode::glTexSubImage2D, ImageUse::texture,
                                                          {width, height, format, type, pixels}, target, level, x, y,
                                                          width, height, format, type, pixels);
}

void APIENTRY glColorTableEXT_save(GLenum target, GLenum internal_format, GLsizei width, GLenum format, GLenum type,
                                   const void* table) {
  const GLenum error = color_table_check_args(target, internal_format, width, format, type);
  const bool proxy = target == GL_PROXY_TEXTURE_1D || target == GL_PROXY_TEXTURE_2D;
  // A proxy takes no entries, and for it a table that is too large is an answer, not an error.
  if (error && !(proxy && error == GL_TABLE_TOO_LARGE_EXT)) return dlist_record_error(error);
  // With a null pointer the op replays without data, and the width is still recorded as asked,
  // which is what the proxy answers to.
  if (proxy) table = nullptr;
  record_image<&DispatchTable::glColorTableEXT>(ListOpcode::glColorTableEXT, {width, 1, format, type, table}, target,
                                                internal_format, width, format, type, table);
}

void APIENTRY glColorSubTableEXT_save(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type,
                                      const void* data) {
  if (GLenum error = color_subtable_check_args(target, start, count, format, type)) return dlist_record_error(error);
  record_image<&DispatchTable::glColorSubTableEXT>(ListOpcode::glColorSubTableEXT, {count, 1, format, type, data},
                                                   target, start, count, format, type, data);
}

void APIENTRY glCompressedTexImage2DARB_save(GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height,
                                             GLint border, GLsizei size, const void* data) {
  if (target == GL_PROXY_TEXTURE_2D)
    return immediate_entries().glCompressedTexImage2DARB(target, level, format, width, height, border, size, data);
  // `size` is among the checked arguments, as it says how many bytes are then taken from `data`.
  if (GLenum error = compressed_image_check_args(current_context(), target, level, format, width, height, border, size))
    return dlist_record_error(error);
  // Compressed blocks are copied as they lie, so this uses `record` with the given size and no
  // unpacking.
  Command<&DispatchTable::glCompressedTexImage2DARB>::record(ListOpcode::glCompressedTexImage2DARB, size, target, level,
                                                             format, width, height, border, size, data);
}

// Whether it fits depends on the texture that is bound when the list runs. A wrong size is refused then too, and says
// nothing of how much may be read now.
void APIENTRY glCompressedTexSubImage2DARB_save(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                                GLsizei height, GLenum format, GLsizei size, const void* data) {
  // A DXT1 image of 8 by 8 is 4 blocks of 8 bytes, so a size of 40 drops the pointer. The op keeps
  // the 40, and the command sees the mismatch at each run.
  if (!is_block_image_size(size, format, width, height)) data = nullptr;
  Command<&DispatchTable::glCompressedTexSubImage2DARB>::record(ListOpcode::glCompressedTexSubImage2DARB, size, target,
                                                                level, x, y, width, height, format, size, data);
}

// The range is narrowed to float here, the points in eval_copy_points. The op has the glMap1d code
// but runs glMap1f.
void APIENTRY glMap1d_save(GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble* points) {
  record_map1(ListOpcode::glMap1d, target, {order, float(u1), float(u2)}, stride, points);
}

// Float points need the packing too, as the caller's stride may leave gaps between them.
void APIENTRY glMap1f_save(GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat* points) {
  record_map1(ListOpcode::glMap1f, target, {order, u1, u2}, stride, points);
}

void APIENTRY glMap2d_save(GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1,
                           GLdouble v2, GLint vstride, GLint vorder, const GLdouble* points) {
  // The caller's strides may put either axis innermost; the packed copy has v innermost, as the
  // strides from record_map2 say.
  record_map2(ListOpcode::glMap2d, target, {uorder, float(u1), float(u2)}, ustride, {vorder, float(v1), float(v2)},
              vstride, points);
}

void APIENTRY glMap2f_save(GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2,
                           GLint vstride, GLint vorder, const GLfloat* points) {
  record_map2(ListOpcode::glMap2f, target, {uorder, u1, u2}, ustride, {vorder, v1, v2}, vstride, points);
}

}  // namespace zephrel
