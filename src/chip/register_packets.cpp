// From the register image to RegisterWritePackets.
#include "chip/register_packets.h"

#include <initializer_list>

#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "chip/fog.h"

namespace zephrel {

namespace {

// One emission: the control word, then packets.
class RegisterWriter {
 public:
  explicit RegisterWriter(GLContext* gc) : gc_(gc), registers_(gc->device.registers) {
    // Reached when everything is dirty: 1 control word, 6 for the texture block, 6 for three
    // single registers and 3 for the scissor leave 17 for the fog table. A further packet needs a
    // larger number here.
    constexpr size_t longest_emission = 33;
    next_ = cmd_buffer_reserve(gc, longest_emission);
    *next_++ = begin_registers;
  }
  // The write position moves only now, so nothing else may add commands while a writer lives.
  ~RegisterWriter() { gc_->device.commands.write = next_; }
  RegisterWriter(const RegisterWriter&) = delete;
  RegisterWriter& operator=(const RegisterWriter&) = delete;

  void write(uint32_t first, std::initializer_list<uint32_t> values) {
    *next_++ = register_write_header(first, values.size());
    for (uint32_t value : values) *next_++ = value;
  }

  void write_texture_block() {
    RegisterImage& r = registers_;
    write(PaletteAddress::number, {r.palette_address, 0, r.texture_address, r.texture_format, r.texture_control});
    // The load is asked for once: clearing the bit in the image keeps the next texture block from
    // repeating it.
    TextureFormat::load_palette.set(r.texture_format, 0);
  }

  void write_fog_table() {
    constexpr size_t words = FogTable::entries / sizeof(uint32_t);
    *next_++ = register_write_header(FogTable::number, words);
    // The entries are bytes and go out four to a word, in the order they have in memory.
    __builtin_memcpy(next_, registers_.fog_table.data(), FogTable::entries);
    next_ += words;
  }

  // Takes window coordinates. The corners are inclusive, so an empty rectangle has them crossed.
  void write_scissor(const Rect& rect) {
    constexpr Rect crossed{1, 1, 1, 1};
    // A rectangle from 10 to 20 with the origin at 100 gives corners 110 and 119. The crossed one
    // gives 1 and 0, which admits no pixel.
    const Rect r = rect.empty() ? crossed : rect.moved(gc_->device.origin_x, gc_->device.origin_y);
    const auto corner = [](int x, int y) { return ScissorCorner::x(x) | ScissorCorner::y(y); };
    registers_.scissor_top_left = corner(r.x0, r.y0);
    registers_.scissor_bottom_right = corner(r.x1 - 1, r.y1 - 1);
    write(ScissorCorner::number, {registers_.scissor_top_left, registers_.scissor_bottom_right});
  }

 private:
  GLContext* gc_;
  RegisterImage& registers_;
  uint32_t* next_;
};

// Never beyond the memory of the colour buffer or the depth buffer.
Rect within_buffers(const GLContext* gc, const Rect& wanted) {
  // The depth buffer limits the rectangle only if the visual has one.
  const Rect in_color = intersect(wanted, gc->buffers.draw->accessible);
  return gc->visual.has_depth ? intersect(in_color, gc->buffers.depth.accessible) : in_color;
}

Rect scissor_rect(const GLContext* gc) {
  return within_buffers(gc, gc->window.viewport_inside ? viewport_rect(gc) : gc->window.clip_rect);
}

bool uses_palette(const RegisterImage& registers) {
  constexpr uint32_t index_to_1555 = 2, index_to_4444 = 7;
  const uint32_t format = TextureFormat::texel_format.get(registers.texture_format);
  return TextureControl::enable.get(registers.texture_control) && (format == index_to_1555 || format == index_to_4444);
}

}  // namespace

void emit_dirty_state(GLContext* gc) {
  RegisterImage& registers = gc->device.registers;
  // Must come before the dirty bits are taken: it may change the fog register and mark it, and
  // that mark would otherwise wait for the next emission.
  if (registers.dirty.has(RegisterDirty::fog_table)) compute_fog_table(gc);
  const RegisterDirtyBits dirty = std::exchange(registers.dirty, {});

  RegisterWriter out(gc);
  if (dirty.any(RegisterDirty::texture_block)) out.write_texture_block();
  if (dirty.has(RegisterDirty::fog_table)) out.write_fog_table();
  if (dirty.has(RegisterDirty::fog)) out.write(FogControl::number, {registers.fog});
  if (dirty.has(RegisterDirty::draw_control)) out.write(DrawControl::number, {registers.draw_control});
  if (dirty.has(RegisterDirty::z_control)) out.write(ZControl::number, {registers.z_control});
  if (dirty.any(RegisterDirty::scissor)) out.write_scissor(scissor_rect(gc));
}

void emit_full_state(GLContext* gc) {
  RegisterImage& registers = gc->device.registers;
  if (registers.dirty.has(RegisterDirty::fog_table)) compute_fog_table(gc);
  // Cleared without a look, since all the registers are written below, including a fog register
  // just changed by the table.
  registers.dirty = {};
  gc->device.registers_lost = false;
  // The chip's copy of the palette went with the registers.
  if (uses_palette(registers)) TextureFormat::load_palette.set(registers.texture_format, 1);

  RegisterWriter out(gc);
  out.write_texture_block();
  out.write_fog_table();
  // One packet fills consecutive registers, so draw control and z control have to follow fog in
  // the chip's numbering.
  out.write(FogControl::number, {registers.fog, registers.draw_control, registers.z_control});
  out.write_scissor(scissor_rect(gc));
}

void mark_all_dirty(GLContext* gc) { gc->device.registers.dirty = RegisterDirty::all; }

// The rectangle can only shrink the usual scissor. It stays in the register image and on the chip
// until another scissor is written; emit_scissor brings the usual one back.
void emit_clip_rect_scissor(GLContext* gc, const Rect& rect) {
  RegisterWriter(gc).write_scissor(intersect(rect, scissor_rect(gc)));
}

void emit_scissor_without_viewport(GLContext* gc) {
  // The temporary writer ends with this statement, and that is what commits the packet.
  RegisterWriter(gc).write_scissor(within_buffers(gc, gc->window.clip_rect));
}

void emit_scissor(GLContext* gc) { RegisterWriter(gc).write_scissor(scissor_rect(gc)); }

}  // namespace zephrel
