// The chip layer's part of a context.
#pragma once

#include <array>
#include <cstdint>

#include "base/flags.h"
#include "chip/registers.h"
#include "chip/shared_memory.h"
#include "gl/api/types.h"
#include "gl/dirty.h"
#include "icd/drawable.h"
#include "icd/options.h"

namespace zephrel {

struct GLContext;

struct CommandBuffer {
  uint32_t* start;
  uint32_t* write;
  uint32_t* end;
  // Where the last full vertex packet ends, while nothing has been written after it: the chip would take a packet
  // with the continuation bit written here as part of that packet's run.
  const uint32_t* open_run;
  bool dropping;       // a submission was lost, and what follows it would lack its registers
  bool carries_blits;  // so losing the buffer may leave video memory stale
};

// Everything that the fog table follows from.
struct FogTableInputs {
  GLenum mode;
  float density, start, end;
  bool reversed;
  std::array<float, 16> projection;
  friend bool operator==(const FogTableInputs&, const FogTableInputs&) = default;
};

// Why the chip cannot draw the current state.
enum class Fallback : uint32_t { enable = 0x1, texture = 0x2, draw_buffer = 0x4, blend = 0x8 };

struct DeviceState {
  DriverFlags flags;

  int lock_depth;
  BufferKinds draw_kinds;  // the draw buffers and the depth buffer
  BufferKinds read_kinds;
  bool (*draw_acquire)(GLContext* gc);
  bool (*read_acquire)(GLContext* gc, BufferKinds kinds);
  void (*release)(GLContext* gc);

  // Takes the lock page. False, with nothing held, when the chip or the buffers must be set up again.
  bool (*lock)(GLContext* gc);
  BufferKinds mapped_buffers;  // none as soon as their descriptions may be stale
  uint32_t held_locks;         // of the lock page
  bool buffers_locked;         // until the release; the processor reaches no buffer that is not
  int surface_lock_depth;
  uint32_t owner_thread;

  // What the window side has invalidated since validation began. That can happen under any acquire.
  DirtyBits window_changes;
  bool buffers_outdate_procs;  // nothing may be drawn before the next validation
  bool deferred_clear;

  CommandBuffer commands;
  RegisterImage registers;
  bool registers_lost;  // the next emission is of all of them
  Vec2 window_bias;
  int origin_x, origin_y;  // where window pixel (0, 0) lies for the chip
  FogTableInputs fog_table_inputs;

  Flags<Fallback> fallback_reasons;
  bool software_path;  // primitives go to the software rasteriser or the feedback writers
  bool per_clip_rect;  // the chip draws each primitive once for each visible rectangle

  uint32_t frame_buffer_base;      // an address in video memory less this is the chip's offset
  uint32_t second_heap_base;       // 0 without a second heap
  SharedDeviceBlock shared_block;  // zeros until the first make-current
  LockPage* lock_page;
  uint32_t lock_page_handle;
  SharedDrawableRecord* drawable_record;
  bool drawable_refresh_refused;  // so the record may still be that of an earlier window
  uint32_t surface_handle;

  void* raw_block;  // what the context was aligned in
};

}  // namespace zephrel
