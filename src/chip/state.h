// The chip layer's part of a context.
#pragma once

#include <cstdint>

#include "base/flags.h"
#include "chip/registers.h"
#include "icd/drawable.h"
#include "icd/options.h"

namespace zephrel {

struct GLContext;

struct CommandBuffer {
  uint32_t* start;
  uint32_t* write;
  uint32_t* end;
};

// Why the chip cannot draw the current state.
enum class Fallback : uint32_t { enable = 0x1, texture = 0x2, draw_buffer = 0x4, blend = 0x8 };

struct DeviceState {
  DriverFlags flags;

  int lock_depth;
  BufferKinds draw_kinds;  // the draw buffers and the depth buffer
  BufferKinds read_kinds;
  bool (*draw_acquire)(GLContext* gc);
  void (*draw_release)(GLContext* gc);
  bool (*read_acquire)(GLContext* gc, BufferKinds kinds);
  void (*read_release)(GLContext* gc, BufferKinds kinds);

  CommandBuffer commands;
  RegisterImage registers;

  Flags<Fallback> fallback_reasons;
  bool software_path;  // primitives go to the software rasteriser or the feedback writers
  bool per_clip_rect;  // the chip draws each primitive once for each visible rectangle

  uint32_t frame_buffer_base;  // an address in video memory less this is the chip's offset
  uint32_t second_heap_base;   // 0 without a second heap
};

}  // namespace zephrel
