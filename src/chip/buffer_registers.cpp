// Where the window lies in each buffer. The chip counts from the corner of a tile, with the same coordinates for
// colour and depth; so the depth buffer takes the place that the window has in the colour buffer being drawn.
#include "chip/command_buffer.h"
#include "chip/kernel.h"
#include "chip/register_packets.h"
#include "chip/tiles.h"

namespace zephrel {

namespace {

// Works out where the window's corner lies in each of its buffers, hands that to the software
// buffer objects and programs the chip's colour and depth buffer registers to match.
// set_buffer_registers computes the chip's origin first, because the depth buffer's description,
// the device's origin and the window bias all take it. The buffer objects then get base, pitch and
// accessible rectangle, and the shared drawable record and the register packet follow. It reads
// gc->drawable and gc->buffers.draw, so a drawable must be attached and a draw buffer selected
// beforehand.
struct Origin {
  int x, y;
};

void describe(BufferObject& object, const Drawable& drawable, Origin origin) {
  const DrawableBuffer& buffer = *object.source;
  object.element_size = buffer.element_size;
  object.base = buffer.base;
  object.pitch = buffer.pitch;
  object.x_origin = origin.x;
  object.y_origin = origin.y;
  // The part of the window that the buffer covers, in window coordinates. With a window 100 wide
  // at origin 1000 in a buffer 1024 wide, the buffer spans -1000 to 24, which leaves 0 to 24.
  object.accessible = intersect({0, 0, drawable.width, drawable.height},
                                Rect{0, 0, buffer.width, buffer.height}.moved(-origin.x, -origin.y));
}

// The front buffer's first tile is that of the window's part of the screen, not of its corner.
Origin chip_origin(const GLContext* gc) {
  const Drawable& drawable = *gc->drawable;
  Origin origin{drawable.tile_offset_x, drawable.tile_offset_y};
  if (gc->buffers.draw == &gc->buffers.front) {
    // A window at screen_x -20 with tile offset 0 gets origin -20, so its column 20, the first on
    // the screen, falls on chip column 0.
    origin.x += std::min(drawable.screen_x, 0);
    origin.y += std::min(drawable.screen_y, 0);
  }
  return origin;
}

void describe_buffers(GLContext* gc, Origin chip) {
  const Drawable& drawable = *gc->drawable;
  SoftwareBuffers& buffers = gc->buffers;
  const Origin in_tile{drawable.tile_offset_x, drawable.tile_offset_y};
  describe(buffers.front, drawable, {drawable.screen_x, drawable.screen_y});
  describe(buffers.back, drawable, drawable.back.in_video_memory ? in_tile : Origin{});
  describe(buffers.depth, drawable, drawable.depth.in_video_memory ? chip : Origin{});
  describe(buffers.stencil, drawable, {});
  describe(buffers.ownership, drawable, {});
}

void publish_back_buffer(GLContext* gc) {
  if (gc->device.drawable_refresh_refused) escape_refresh_drawable(gc);
  const Drawable& drawable = *gc->drawable;
  const DrawableBuffer& back = drawable.back;
  const bool presentable = gc->device.draw_kinds.has(BufferKind::back) && back.in_video_memory;
  SharedDrawableRecord& record = *gc->device.drawable_record;
  // Without a presentable back buffer the flag is 0 and the address below is the front buffer's.
  record.back_flag = presentable ? static_cast<uint32_t>(BufferKind::back) : 0;
  record.back_pitch = back.tile_columns * tile_row_bytes;
  record.address = presentable ? back.chip_offset : gc->device.frame_buffer_base + drawable.front.chip_offset;
  record.tile_offset_x = drawable.tile_offset_x;
  record.tile_offset_y = drawable.tile_offset_y;
}

uint32_t depth_buffer_register(const DrawableBuffer& depth) {
  using R = DepthBufferRegister;
  if (!depth.in_video_memory) return 0;
  return R::first_tile(depth.chip_offset / tile_bytes) | R::tile_columns(depth.tile_columns) |
         R::is_32_bit(depth.element_size == 4);
}

uint32_t color_buffer_register(const DrawableBuffer& color) {
  using R = ColorBufferRegister;
  constexpr uint32_t format_16_bits = 0, format_32_bits = 2;
  return R::first_tile(color.chip_offset / tile_bytes) | R::tile_columns(color.tile_columns) |
         R::format(color.element_size == 2 ? format_16_bits : format_32_bits);
}

}  // namespace

void set_buffer_registers(GLContext* gc) {
  DeviceState& device = gc->device;
  RegisterImage& registers = device.registers;
  const Origin origin = chip_origin(gc);
  describe_buffers(gc, origin);
  registers.dirty.clear(RegisterDirty::color_buffer | RegisterDirty::depth_buffer);
  registers.dirty |= RegisterDirty::scissor;
  if (gc->drawable->visual.memory_dc) {
    device.window_bias = {0, 0};
    return;
  }

  // The chip samples at whole coordinates, OpenGL at the halves.
  device.origin_x = origin.x;
  device.origin_y = origin.y;
  // With origin 3 the bias is -2.5: the pixel centre 10.5 less the bias is 13, the whole chip
  // coordinate of window column 10.
  device.window_bias = {0.5f - static_cast<float>(origin.x), 0.5f - static_cast<float>(origin.y)};
  if (gc->visual.double_buffered) publish_back_buffer(gc);

  if (!device.fallback_reasons.has(Fallback::draw_buffer)) {
    registers.depth_buffer = depth_buffer_register(gc->drawable->depth);
    registers.color_buffer = color_buffer_register(*gc->buffers.draw->source);
    // One header covers two consecutive registers from the depth buffer's number on, so depth must
    // stand before colour.
    const uint32_t packet[] = {begin_registers, register_write_header(DepthBufferRegister::number, 2),
                               registers.depth_buffer, registers.color_buffer};
    cmd_buffer_write(gc, packet);
  }
  gc->procs.wait_idle(gc);
  escape_report_buffer_setup(gc);
}

}  // namespace zephrel
