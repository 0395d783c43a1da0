// Derives the texture registers from the current texture, which must be made resident for them.
#include "chip/texture_registers.h"

#include "base/rounding.h"
#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "texture/residency.h"
#include "texture/texture.h"

namespace zephrel {
namespace {

// Turns the current texture, its palette and the texture environment into values of the register
// image; nothing is sent to the chip here. update_texture_regs tries a resident texture under the
// shared lock first, and asks for video memory only when that alone is missing. If the chip cannot
// take the texture, its texturing goes off and Fallback::texture is set. Before a draw,
// texture_prepare_draw compares the revision noted at the last programming with the current one,
// and derives the registers again when they differ.
enum class EnvCode : uint32_t { replace_color = 0, replace_alpha = 1, decal = 2, modulate = 3, replace_both = 6 };

// Empty when the chip has no equivalent. GL_BLEND on a GL_ALPHA texture leaves the colour alone
// and multiplies the alphas, which is just what modulation does; on other formats it needs the
// software path.
std::optional<EnvCode> env_code(GLenum mode, GLenum base_format) {
  if (mode == GL_MODULATE) return EnvCode::modulate;
  if (mode == GL_BLEND) return base_format == GL_ALPHA ? std::optional{EnvCode::modulate} : std::nullopt;
  if (base_format == GL_ALPHA) return EnvCode::replace_alpha;
  if (base_format == GL_RGB || base_format == GL_LUMINANCE) return EnvCode::replace_color;
  return mode == GL_DECAL ? EnvCode::decal : EnvCode::replace_both;
}

// The one filter serves magnification too.
uint32_t filter_code(GLenum min_filter) {
  // Both filters that blend between mipmap levels reach the default and share code 3.
  switch (min_filter) {
    case GL_NEAREST_MIPMAP_NEAREST: return 0;
    case GL_LINEAR_MIPMAP_NEAREST: return 1;
    case GL_NEAREST: return 4;
    case GL_LINEAR: return 5;
    default: return 3;
  }
}

uint32_t bias_in_sixteenths(float bias) {
  // A bias of 0.5 becomes 8. One of -0.5 becomes -8, or 0xFFFFFFF8 as a word, of which the
  // nine-bit field has room for 0x1F8.
  return round_nearest(clamp_to(bias, -limits::texture_lod_bias, limits::texture_lod_bias) * 16);
}

uint32_t chip_address(const GLContext* gc, const VideoBlock& block) {
  if (block.residency == Residency::second_heap) return second_heap_chip_address(gc, block.address);
  return block.address - gc->device.frame_buffer_base;
}

// Changes at whatever another context does to the current texture, or to the video memory of this one's palette.
uint32_t current_revision(const GLContext* gc) {
  // Needs a current texture. The sum moves when either counter does, and relaxed loads suffice
  // because it only tells that something changed.
  return gc->texture.current->revision.load(std::memory_order_relaxed) +
         gc->texture.bound(TextureTarget::shared_palette)->revision.load(std::memory_order_relaxed);
}

// The caller has checked that the texture, and the palette if there is one, has video memory.
// `palette_owner` is null for a texture without a palette.
void write_registers(GLContext* gc, const TextureObject& texture, const TextureObject* palette_owner, EnvCode env) {
  RegisterImage& regs = gc->device.registers;
  const TextureLevel& base = texture.levels[0];
  const TextureParameters& parameters = texture.parameters;

  // Starting from the stored word keeps the bits outside the four fields, such as bits 19 and 20
  // of the initial 0x180000.
  uint32_t format = regs.texture_format;
  const ChipTexelFormat code = palette_owner ? palette_owner->palette.chip->code : base.format.row->chip_code;
  TextureFormat::log2_width.set(format, base.log2_width);
  TextureFormat::log2_height.set(format, base.log2_height);
  TextureFormat::texel_format.set(format, static_cast<uint32_t>(code));
  TextureFormat::load_palette.set(format, palette_owner != nullptr);
  regs.update(regs.texture_format, format, RegisterDirty::texture_format);

  uint32_t control = regs.texture_control;
  TextureControl::filter.set(control, filter_code(parameters.min_filter));
  TextureControl::lod_bias.set(control, bias_in_sixteenths(gc->texture.env.lod_bias));
  // One bit covers both directions, so it takes GL_CLAMP in both to set it.
  TextureControl::clamp.set(control, parameters.wrap_s == GL_CLAMP && parameters.wrap_t == GL_CLAMP);
  TextureControl::enable.set(control, 1);
  regs.update(regs.texture_control, control, RegisterDirty::texture_control);

  uint32_t draw = regs.draw_control;
  DrawControl::texture_env.set(draw, static_cast<uint32_t>(env));
  regs.update(regs.draw_control, draw, RegisterDirty::draw_control);

  regs.update(regs.texture_address, chip_address(gc, texture.video), RegisterDirty::texture_address);
  if (palette_owner) {
    regs.update(regs.palette_address, chip_address(gc, palette_owner->palette.video), RegisterDirty::palette_address);
  }
}

enum class Outcome { programmed, needs_memory, unsupported };

// Needs the SharedObjectsLock.
Outcome program_if_resident(GLContext* gc, TextureObject* texture) {
  // Noted even when the outcome is a failure, so an unsupported texture is not tried again at each
  // draw until a revision changes.
  gc->texture.programmed_revision = current_revision(gc);
  if (!is_drawable(gc, texture) || texture->levels[0].border != 0) return Outcome::unsupported;
  const TextureObject* palette_owner = palette_owner_of(gc, texture);
  const std::optional<EnvCode> env = env_code(gc->texture.env.mode, effective_base_format(*texture, palette_owner));
  if (!env) return Outcome::unsupported;
  // Tested last, so that memory is requested only for a texture that the chip could otherwise
  // draw.
  if (!texture->video || (palette_owner && !palette_owner->palette.video)) return Outcome::needs_memory;
  write_registers(gc, *texture, palette_owner, *env);
  return Outcome::programmed;
}

// A resident texture, which is the usual case, is programmed without the lock page.
bool program_texture(GLContext* gc, TextureObject* texture) {
  {
    const SharedObjectsLock lock;
    const Outcome outcome = program_if_resident(gc, texture);
    if (outcome != Outcome::needs_memory) return outcome == Outcome::programmed;
  }
  // The shared lock was released in between, so the texture may have changed: it is examined
  // afresh. The result of making it resident is not looked at, because the last call finds out
  // whether the memory is there.
  const TextureLock lock{gc};
  if (is_drawable(gc, texture)) {
    TextureObject* palette_owner = palette_owner_of(gc, texture);
    if (!palette_owner || texture_make_palette_resident(gc, palette_owner, texture)) {
      texture_make_resident(gc, texture, HeapChoice::either, palette_owner);
    }
  }
  return program_if_resident(gc, texture) == Outcome::programmed;
}

}  // namespace

void switch_chip_texturing_off(GLContext* gc) {
  RegisterImage& regs = gc->device.registers;
  regs.update(regs.texture_control, regs.texture_control & ~TextureControl::enable.mask(),
              RegisterDirty::texture_control);
  // No dirty bit is set, but the next emission of this register carries the cleared bit. A later
  // paletted texture then differs from the image and marks the register dirty.
  TextureFormat::load_palette.set(regs.texture_format, 0);
}

void update_texture_regs(GLContext* gc) {
  TextureObject* texture = gc->texture.current;
  const bool on_chip = texture && program_texture(gc, texture);
  if (!on_chip) switch_chip_texturing_off(gc);

  const bool falls_back = texture && !on_chip;
  // Compared before the bit is overwritten below. Having no texture at all is no reason to fall
  // back.
  if (falls_back != gc->device.fallback_reasons.has(Fallback::texture)) gc->dirty |= Dirty::fallback;
  gc->device.fallback_reasons.set(Fallback::texture, falls_back);
}

void texture_prepare_draw(GLContext* gc) {
  if (!gc->texture.current) return;
  if (some_blits_lost()) [[unlikely]]
    texture_make_good_lost_blits(gc);
  if (current_revision(gc) == gc->texture.programmed_revision) [[likely]]
    return;
  // update_texture_regs touches only the texture reason. If that stays the same, the path stays
  // too, and only software procs chosen for the old texture need replacing.
  const Flags<Fallback> reasons = gc->device.fallback_reasons;
  update_texture_regs(gc);
  if (gc->device.fallback_reasons == reasons) {
    if (gc->device.software_path) pick_texture_procs(gc);
  } else if (gc->begin_state != BeginState::needs_validation) {
    // The primitive changes roads after all.
    gc->dirty |= Dirty::texture;
    // A context already waiting for validation skips this, since that validation will find the
    // dirty bits.
    gc->procs.validate(gc);
  }
}

}  // namespace zephrel
