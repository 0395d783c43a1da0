// The queries of a level: its description, its texels and its blocks.
#include "gl/entry_points.h"
#include "gl/memory.h"
#include "texture/checks.h"
#include "texture/residency.h"

namespace zephrel {
namespace {

// The rows of a level's image, border included, one after the other.
class LevelReader {
 public:
  // A border adds rows only in two dimensions, so a 1D image starts at row 0 and a 2D one at
  // -border.
  LevelReader(const GLContext* gc, const TextureObject& texture, const TextureLevel& level)
      : level_(level), state_(fetch_state_of(gc, texture)), row_(texture.dimensions() == 1 ? 0 : -level.border) {}

  // Writes the components that a storage format has.
  void read_row(GLenum format, uint8_t* out) {
    // `width` leaves the border out: width 4 and border 1 run from column -1 to 4, six texels.
    for (int column = -level_.border; column < level_.width + level_.border; ++column) {
      const Texel texel = level_.fetch(level_, state_, row_, column);
      // GL_RED gives red alone, GL_ALPHA alpha alone, GL_LUMINANCE_ALPHA red and then alpha, and
      // GL_RGBA all four.
      if (format != GL_ALPHA) *out++ = texel.red;
      if (format == GL_RGB || format == GL_RGBA) {
        *out++ = texel.green;
        *out++ = texel.blue;
      }
      if (format != GL_RED && format != GL_RGB) *out++ = texel.alpha;
    }
    // Each call moves one row on, so callers must ask for the rows in order and once each.
    ++row_;
  }

 private:
  // Only a reference, so the level has to stay unchanged under the caller's lock while the reader
  // lives.
  const TextureLevel& level_;
  FetchState state_;
  int row_;
};

// A 1D level has no border above or below, so its height counts as it stands.
int image_height(const TextureObject& texture, const TextureLevel& level) {
  return texture.dimensions() == 1 ? level.height : level.full_height();
}

// Serves as the row source of pixel_convert_image. The source pointer is ignored, and is null in
// the record, because the rows come from the reader in `stage_context`.
void tex_level_reader(GLContext*, PixelTransferRecord* record, const void*, void* out) {
  static_cast<LevelReader*>(record->stage_context)->read_row(record->source.format, static_cast<uint8_t*>(out));
}

void tex_read_level(GLContext* gc, const TextureObject& texture, const TextureLevel& level, GLenum format, GLenum type,
                    void* pixels) {
  LevelReader reader{gc, texture, level};
  PixelTransferRecord record{};
  record.width = level.full_width();
  record.height = image_height(texture, level);
  record.stage_context = &reader;
  // A fetch yields a colour even for a level of indices, so such a level is described as RGBA and
  // not by its storage.
  const bool indices = level.format.base_format == GL_COLOR_INDEX;
  load_unpack_state(&record, indices ? GL_RGBA : level.format.storage->storage_format, GL_UNSIGNED_BYTE, nullptr,
                    tight_store_modes);
  load_pack_state(&record, format, type, pixels, gc->pixel.pack);
  pixel_layout_src(&record);
  pixel_layout_dst(&record);
  pixel_convert_image(gc, &record, true, tex_level_reader);
}

// 0 for a level that is not compressed.
int compressed_size(const TextureObject& texture, const TextureLevel& level) {
  return int(block_image_bytes(block_kind_of(level.stored_format), level.full_width(), image_height(texture, level)));
}

// A level that the chip cannot sample as blocks is kept as texels, and encoded on demand.
void tex_get_compressed_image(GLContext* gc, const TextureObject& texture, const TextureLevel& level, uint8_t* blocks) {
  if (level.format.has_blocks()) return tex_read_blocks(level, {0, 0, level.width, level.height}, blocks);
  const int width = level.full_width(), height = image_height(texture, level);
  // GL_RGBA rows have four bytes a texel, so this needs a Texel of exactly four bytes. A row of 8
  // then takes 32.
  const size_t stride = width * sizeof(Texel);
  const TemporaryArray<uint8_t> texels{gc, stride * height};
  if (!texels) return gl_record_error(GL_OUT_OF_MEMORY);
  LevelReader reader{gc, texture, level};
  for (int y = 0; y < height; ++y) reader.read_row(GL_RGBA, texels.get() + y * stride);
  compress_texture_image({texels.get(), stride, width, height, sizeof(Texel), false},
                         block_kind_of(level.stored_format), blocks);
}

std::optional<int> level_value(const TextureObject& texture, const TextureLevel& level, GLenum name) {
  switch (name) {
    case GL_TEXTURE_WIDTH: return level.full_width();
    case GL_TEXTURE_HEIGHT: return image_height(texture, level);
    case GL_TEXTURE_COMPONENTS: return stored_internal_format(level.requested_format);
    case GL_TEXTURE_BORDER: return level.border;
    case GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB: return compressed_size(texture, level);
    case GL_TEXTURE_COMPRESSED_ARB: return compressed_size(texture, level) != 0;
  }
  // The size tokens are consecutive, so luminance, four after red, reads sizes[4]. For an empty
  // level no record is looked up and the answer is 0.
  if (!is_between(name, GL_TEXTURE_RED_SIZE, GL_TEXTURE_INTENSITY_SIZE)) return std::nullopt;
  return level.empty() ? 0 : level.format.record->sizes[name - GL_TEXTURE_RED_SIZE];
}

// Must pass before `levels` is indexed or the texture is used: it rules out both null and a level
// out of range.
GLenum check_level(const TextureObject* texture, GLint level) {
  return !texture ? GL_INVALID_ENUM : !is_level(level) ? GL_INVALID_VALUE : GL_NO_ERROR;
}

template <class T>
void get_level_parameter(GLenum target, GLint level, GLenum name, T* out) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  const TextureObject* texture = bound_texture(gc, target);
  if (refuse(check_level(texture, level))) return;
  const SharedObjectsLock lock;
  const std::optional<int> value = level_value(*texture, texture->levels[level], name);
  if (!value) return gl_record_error(GL_INVALID_ENUM);
  // A size of 0 means an uncompressed level. GL makes that an error for this name, while
  // GL_TEXTURE_COMPRESSED_ARB answers it with false.
  if (name == GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB && *value == 0) return gl_record_error(GL_INVALID_OPERATION);
  *out = static_cast<T>(*value);
}

}  // namespace

void APIENTRY glGetTexLevelParameterfv(GLenum target, GLint level, GLenum name, GLfloat* out) {
  get_level_parameter(target, level, name, out);
}

void APIENTRY glGetTexLevelParameteriv(GLenum target, GLint level, GLenum name, GLint* out) {
  get_level_parameter(target, level, name, out);
}

void APIENTRY glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  TextureObject* texture = bound_texture(gc, target);
  if (texture && texture->is_proxy()) return gl_record_error(GL_INVALID_ENUM);
  if (refuse(check_level(texture, level))) return;
  if (!is_color_format(format)) return gl_record_error(GL_INVALID_ENUM);
  // A null pointer ends the call only after the checks, so bad arguments are still reported.
  if (refuse(check_pixel_type(format, type)) || !pixels) return;

  const TextureLock lock{gc};
  // Tested under the lock, as another thread may change the level until then. An empty level
  // writes nothing and is no error.
  if (texture->levels[level].empty()) return;
  tex_read_level(gc, *texture, texture->levels[level], format, type, pixels);
}

void APIENTRY glGetCompressedTexImageARB_impl(GLenum target, GLint level, void* image) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  TextureObject* texture = bound_texture(gc, target);
  if (refuse(check_level(texture, level))) return;

  // One lock covers the size test and the read, so the level cannot turn into an uncompressed one
  // in between.
  const TextureLock lock{gc};
  if (!image || compressed_size(*texture, texture->levels[level]) == 0) return gl_record_error(GL_INVALID_OPERATION);
  tex_get_compressed_image(gc, *texture, texture->levels[level], static_cast<uint8_t*>(image));
}

}  // namespace zephrel
