// Colour tables, and the palettes that the chip makes of them.
#include <bit>

#include "gl/entry_points.h"
#include "gl/memory.h"
#include "texture/checks.h"
#include "texture/list_commands.h"
#include "texture/residency.h"
#include "texture/upload.h"

namespace zephrel {
namespace {

// Keeps a client's colour table in a base format with the texture object that owns it, and expands
// it to the 16-bit palette that the chip indexes. A storing command checks its arguments, stages
// the client's colours, and only then takes the texture lock to swap or patch the table, so a
// failure on the way leaves the old one in place. Both ways end in the same conversion and upload.
// Proxy owners hold a description without entries. Queries answer from the stored table, not from
// the chip's rounded copy.
constexpr int64_t largest_table_bytes = 0x8000;  // in the client's type

constexpr bool is_proxy(GLenum target) { return target == GL_PROXY_TEXTURE_1D || target == GL_PROXY_TEXTURE_2D; }

constexpr bool is_table_format(GLenum format, GLenum type) {
  return is_color_format(format) && is_between(type, GL_BYTE, GL_FLOAT);
}

struct EntryEncoding {
  TexelConverterFn convert;
  ChipTexelFormat code;
};

// Formats without alpha get 1555 and so five bits a colour. Those that carry alpha, intensity
// among them, give up a colour bit to have four bits of alpha.
EntryEncoding entry_encoding(GLenum base_format) {
  switch (base_format) {
    case GL_RGB: return {convert_texel<from_rgb, Argb1555>, ChipTexelFormat::index_1555};
    case GL_LUMINANCE: return {convert_texel<from_luminance, Argb1555>, ChipTexelFormat::index_1555};
    case GL_ALPHA: return {convert_texel<from_alpha, Argb4444>, ChipTexelFormat::index_4444};
    case GL_LUMINANCE_ALPHA: return {convert_texel<from_luminance_alpha, Argb4444>, ChipTexelFormat::index_4444};
    case GL_INTENSITY: return {convert_texel<from_intensity, Argb4444>, ChipTexelFormat::index_4444};
    default: return {convert_texel<from_rgba, Argb4444>, ChipTexelFormat::index_4444};
  }
}

// A narrow table is repeated, so that an index counts modulo its width.
void tex_convert_palette(GLContext* gc, TextureObject* owner) {
  Palette& palette = owner->palette;
  const EntryEncoding encoding = entry_encoding(palette.base_format);
  const size_t entry_bytes = byte_record_of(palette.base_format)->bytes;
  *palette.chip = {{}, encoding.code};
  // The mask works because a width is a power of two: with width 4, chip entry 6 takes table entry
  // 6 & 3 = 2. With width 0 the loop is skipped and the entries stay zero.
  for (int i = 0; palette.width > 0 && i < chip_palette_entries; ++i) {
    encoding.convert(palette.table + (i & (palette.width - 1)) * entry_bytes,
                     reinterpret_cast<uint8_t*>(&palette.chip->entries[i]));
  }
  tex_upload_palette(gc, owner);
  owner->mark_changed();
  invalidate_texture(gc);
}

// Changes the description only, so the caller must see that `table` holds `width` entries before a
// conversion. Format 0 leaves `base_format` as it was.
void palette_set_format(Palette& palette, GLenum internal_format, int width) {
  palette.requested_format = internal_format;
  palette.width = width;
  palette.sizes = {};
  if (internal_format == 0) return;
  palette.base_format = plain_base_format(internal_format);
  palette.sizes = byte_record_of(palette.base_format)->sizes;
}

// `entries` are in the base format; null gives a table of zeros.
void replace_table(GLContext* gc, TextureObject* owner, GLenum internal_format, int width, const uint8_t* entries) {
  const TextureLock lock{gc};
  Palette& palette = owner->palette;
  const size_t bytes = width * byte_record_of(plain_base_format(internal_format))->bytes;
  // At least one byte is asked for, so that null means failure even for width 0. Both allocations
  // come before any change to the stored table, and a failure keeps the old one.
  uint8_t* table = allocate<uint8_t>(gc, std::max<size_t>(bytes, 1));
  if (table && !palette.chip) palette.chip = allocate<ChipPalette>(gc);
  if (!table || !palette.chip) {
    deallocate(gc, table);
    return gl_record_error(GL_OUT_OF_MEMORY);
  }
  if (entries) __builtin_memcpy(table, entries, bytes);
  deallocate(gc, palette.table);
  palette.table = table;
  // The conversion reads the new format, width and table, so all three are set first.
  palette_set_format(palette, internal_format, width);
  tex_convert_palette(gc, owner);
}

// The copy's format, width and sizes agree with each other after the lock is gone. Its pointers
// must not be followed by then, since replace_table frees the old table.
Palette snapshot_palette(const TextureObject& owner) {
  const SharedObjectsLock lock;
  return owner.palette;
}

// The size tokens are consecutive from red, so alpha, three further on, reads sizes[3].
std::optional<int> table_value(const Palette& palette, GLenum name) {
  if (name == GL_COLOR_TABLE_FORMAT_EXT) return palette.requested_format;
  if (name == GL_COLOR_TABLE_WIDTH_EXT) return palette.width;
  if (!is_between(name, GL_COLOR_TABLE_RED_SIZE_EXT, GL_COLOR_TABLE_INTENSITY_SIZE_EXT)) return std::nullopt;
  return palette.sizes[name - GL_COLOR_TABLE_RED_SIZE_EXT];
}

template <class T>
void get_table_parameter(GLenum target, GLenum name, T* out) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  const TextureObject* owner = bound_texture(gc, target);
  const std::optional<int> value = owner ? table_value(snapshot_palette(*owner), name) : std::nullopt;
  if (!value) return gl_record_error(GL_INVALID_ENUM);
  if (out) *out = static_cast<T>(*value);
}

// An internal format of 0 stands for a proxy table that was too large.
void store_color_table(GLContext* gc, GLenum target, GLenum internal_format, GLsizei width, GLenum format, GLenum type,
                       const void* table) {
  TextureObject* owner = bound_texture(gc, target);
  if (owner->is_proxy()) {
    const SharedObjectsLock lock;
    // With format 0 the width is dropped too, so each query of the proxy then answers 0.
    return palette_set_format(owner->palette, internal_format, internal_format == 0 ? 0 : width);
  }
  StagedImage staged{gc};
  const TextureFormatRecord& record = *byte_record_of(plain_base_format(internal_format));
  if (table && width > 0 && !staged.stage_bytes({format, type, table, width, 1, gc->pixel.unpack}, record)) return;
  replace_table(gc, owner, internal_format, width, staged.data());
}

void store_color_subtable(GLContext* gc, GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type,
                          const void* data) {
  TextureObject* owner = bound_texture(gc, target);
  const Palette before = snapshot_palette(*owner);
  // Subtracting avoids the overflow that start + count could have. With width 16 and start 12, a
  // count of 4 passes and 5 does not; start 20 leaves -4, which refuses even a count of 0.
  if (count > before.width - start) return gl_record_error(GL_INVALID_VALUE);
  const TextureFormatRecord& record = *byte_record_of(before.base_format);
  StagedImage staged{gc};
  if (count == 0 || !data || !staged.stage_bytes({format, type, data, count, 1, gc->pixel.unpack}, record)) return;

  // The colours were staged for the format and width in `before`, without the lock, so both are
  // compared again once it is held.
  const TextureLock lock{gc};
  // Another thread may have replaced the table meanwhile. That one then counts as the later.
  if (owner->palette.base_format != before.base_format || owner->palette.width != before.width) return;
  __builtin_memcpy(owner->palette.table + start * record.bytes, staged.data(), count * record.bytes);
  tex_convert_palette(gc, owner);
}

}  // namespace

GLenum color_table_check_args(GLenum target, GLenum internal_format, GLsizei width, GLenum format, GLenum type) {
  const GLenum base_format = plain_base_format(internal_format);
  if (!bindable_target(target) && !is_proxy(target) && target != GL_SHARED_TEXTURE_PALETTE_EXT) return GL_INVALID_ENUM;
  if (base_format == 0) return GL_INVALID_ENUM;
  // The masking in tex_convert_palette needs a power of two. Zero is let through and makes an
  // empty table.
  if (width < 0 || (width > 0 && !std::has_single_bit(unsigned(width)))) return GL_INVALID_VALUE;
  // Counted in 64 bits, so a huge width cannot wrap. RGBA as floats takes 4 * 4 = 16 bytes an
  // entry, so width 2048 just fits and 4096 does not.
  if (int64_t{width} * byte_record_of(base_format)->bytes * type_size(type) > largest_table_bytes) {
    return GL_TABLE_TOO_LARGE_EXT;
  }
  return is_table_format(format, type) ? GL_NO_ERROR : GL_INVALID_ENUM;
}

// Proxies are refused, as they have no entries to patch. The end of the range is checked later,
// against the stored width.
GLenum color_subtable_check_args(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type) {
  if (!bindable_target(target) && target != GL_SHARED_TEXTURE_PALETTE_EXT) return GL_INVALID_ENUM;
  if (start < 0 || count < 0) return GL_INVALID_VALUE;
  return is_table_format(format, type) ? GL_NO_ERROR : GL_INVALID_ENUM;
}

void APIENTRY glColorTableEXT_impl(GLenum target, GLenum internal_format, GLsizei width, GLenum format, GLenum type,
                                   const void* table) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  const GLenum error = color_table_check_args(target, internal_format, width, format, type);
  // A proxy exists to ask whether a table would fit, so too large is an answer here and not an
  // error.
  if (error == GL_TABLE_TOO_LARGE_EXT && is_proxy(target)) {
    internal_format = 0;
  } else if (refuse(error)) {
    return;
  }
  store_color_table(gc, target, internal_format, width, format, type, table);
}

void APIENTRY glColorSubTableEXT_impl(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type,
                                      const void* data) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  gc->procs.flush(gc);
  if (refuse(color_subtable_check_args(target, start, count, format, type))) return;
  store_color_subtable(gc, target, start, count, format, type, data);
}

void APIENTRY glCopyColorTableEXT_impl(GLenum target, GLenum internal_format, GLint x, GLint y, GLsizei width) {
  GLContext* gc = context_outside_begin();
  // No client format is involved, so a valid pair is passed to suit the check. The size limit then
  // counts four bytes a component.
  if (!gc || refuse(color_table_check_args(target, internal_format, width, GL_RGBA, GL_FLOAT))) return;
  // The check above accepts proxies, which glColorTableEXT_impl needs, so they are refused here.
  if (is_proxy(target)) return gl_record_error(GL_INVALID_ENUM);
  StagedImage copy{gc};
  Rect visible;
  if (!copy.stage_frame_buffer(x, y, width, 1, *byte_record_of(plain_base_format(internal_format)), &visible)) return;
  replace_table(gc, bound_texture(gc, target), internal_format, width, copy.data());
}

void APIENTRY glGetColorTableEXT_impl(GLenum target, GLenum format, GLenum type, void* data) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  const TextureObject* owner = bound_texture(gc, target);
  if (!owner || owner->is_proxy() || !is_table_format(format, type)) return gl_record_error(GL_INVALID_ENUM);

  // Held to the end, because the record points straight into the table, which replace_table could
  // otherwise free during the conversion.
  const SharedObjectsLock lock;
  const Palette& palette = owner->palette;
  if (palette.width == 0 || !data) return;
  PixelTransferRecord record{};
  record.width = palette.width;
  record.height = 1;
  load_unpack_state(&record, byte_record_of(palette.base_format)->storage_format, GL_UNSIGNED_BYTE, palette.table,
                    tight_store_modes);
  load_pack_state(&record, format, type, data, gc->pixel.pack);
  pixel_layout_src(&record);
  pixel_layout_dst(&record);
  pixel_convert_image(gc, &record, false);
}

void APIENTRY glGetColorTableParameterfvEXT_impl(GLenum target, GLenum name, GLfloat* out) {
  get_table_parameter(target, name, out);
}

void APIENTRY glGetColorTableParameterivEXT_impl(GLenum target, GLenum name, GLint* out) {
  get_table_parameter(target, name, out);
}

}  // namespace zephrel
