// Which texture, and which palette, a context draws with.
#include "base/rounding.h"
#include "gl/context.h"
#include "gl/shared_lock.h"
#include "pipeline/arrays.h"
#include "texture/object.h"
#include "texture/texture.h"

namespace zephrel {
namespace {

// Picks the texture object that drawing samples and the palette that goes with it, and marks what
// depends on that choice. validate_texture_enable starts from the bound texture of the enabled
// target, drops it when is_drawable refuses it, and leaves the outcome in state.current and
// state.on. While the shared palette is enabled it takes the place of a texture's own, both in
// that test and in fetch_state_of.
constexpr ChipPalette blank_palette{{}, ChipTexelFormat::index_4444};

// With both targets enabled the 2D texture wins.
TextureObject* enabled_texture(const GLContext* gc) {
  if (gc->enables.has(TextureEnable::texture_2d)) return gc->texture.bound(TextureTarget::texture_2d);
  if (gc->enables.has(TextureEnable::texture_1d)) return gc->texture.bound(TextureTarget::texture_1d);
  return nullptr;
}

// Null while each texture uses its own.
TextureObject* shared_palette_owner(const GLContext* gc) {
  return gc->enables.has(TextureEnable::shared_palette) ? gc->texture.bound(TextureTarget::shared_palette) : nullptr;
}

}  // namespace

TextureObject* palette_owner_of(const GLContext* gc, TextureObject* texture) {
  if (texture->levels[0].format.base_format != GL_COLOR_INDEX) return nullptr;
  TextureObject* shared = shared_palette_owner(gc);
  return shared ? shared : texture;
}

bool is_drawable(const GLContext* gc, TextureObject* texture) {
  return texture->complete && effective_base_format(*texture, palette_owner_of(gc, texture)) != 0;
}

FetchState fetch_state_of(const GLContext* gc, const TextureObject& texture) {
  const TextureObject* shared = shared_palette_owner(gc);
  // A shared palette that holds no entries yet gives blank_palette, not the texture's own palette.
  const ChipPalette* palette = (shared ? *shared : texture).palette.chip;
  const Color& border = texture.parameters.border_color;
  const auto to_byte = [](float channel) { return static_cast<uint8_t>(round_nearest(channel * 255)); };
  return {palette ? palette : &blank_palette,
          {to_byte(border.r), to_byte(border.g), to_byte(border.b), to_byte(border.a)}};
}

void validate_texture_enable(GLContext* gc) {
  TextureState& state = gc->texture;
  const bool feedback = gc->render_mode == GL_FEEDBACK;
  TextureObject* texture = feedback ? nullptr : enabled_texture(gc);
  if (texture) {
    // Completeness and formats are read under the lock; only the pointer is kept after it.
    const SharedObjectsLock lock;
    if (!is_drawable(gc, texture)) texture = nullptr;
  }
  if (std::exchange(state.current, texture) != texture) gc->dirty |= Dirty::texture;

  // Feedback counts as on although current is null, so on does not imply a texture.
  const bool on = feedback || texture;
  // Only the enable bit is cleared here: a swap of one texture for another has set Dirty::texture
  // above, and that must survive.
  if (std::exchange(state.on, on) == on) return gc->dirty.clear(Dirty::texture_enable);
  gc->dirty |= Dirty::texture_enable | Dirty::texture | Dirty::texgen;
  mark_arrays_changed(gc);
}

}  // namespace zephrel
