// The software rasteriser's part of a context.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/vec.h"
#include "gl/procedures.h"
#include "swrast/buffers.h"
#include "swrast/texturing.h"

namespace zephrel {

// The longest run of fragments.
inline constexpr int max_span = 2048;

// What varies over a primitive: the values at one place, or their change over some distance.
struct Attributes {
  Color color, secondary;  // in buffer units
  Vec4 texture;            // s, t, 0 and q, all times the perspective factor
  double z;                // window depth
};

// A coordinate with 32 bits of fraction.
using Fixed = int64_t;

// Where the fragments of a line lie: one coordinate steps by a whole pixel, the other by less.
struct LinePath {
  Fixed x, y;
  Fixed x_step, y_step;
};

enum class Survivors { all, some, none };

// Fragment i is bit 31 - i % 32 of word i / 32, and is alive while that is set.
using FragmentMask = std::array<uint32_t, max_span / 32>;

// The run of fragments that the stages work on: part of a row of a polygon, or of a line.
struct SpanInfo {
  int x, y;       // a polygon's first fragment
  LinePath path;  // a line's
  int count;
  Attributes start, step;
  TextureGradients texture_gradients;  // for the level of detail
  Color* colors;                       // max_span of them
  Survivors survivors;
  FragmentMask mask;      // valid while only some survive
  ColorSurface* surface;  // what the store stage writes
};

struct StageList {
  std::array<Stage, 8> stages;  // all but the store
  int count;
  Stage store;
  ContextFn run;

  void add(const Stage& stage) { stages[count++] = stage; }
  std::span<const Stage> all() const { return {stages.data(), static_cast<size_t>(count)}; }
};
using SpanStageList = StageList;
using LineStageList = StageList;

struct LineRaster {
  int rows;  // the parallel runs of a wide line, a pixel apart along the minor axis
  bool y_major;
  int stipple_position;  // at the line's start, in fragments
  int run_start;         // how many of the line's fragments come before the run

  // A smooth line's axis.
  Vec2 origin, direction;
  float length;
};

// A colour times its blend factor, or the sum of two such terms. `surface` gives the units.
using BlendTermFn = Color (*)(const ColorSurface& surface, const Color& source, const Color& destination);

struct BlendProcs {
  Color (*blend)(const ColorSurface& surface, int x, int y, const Color& source);
  BlendTermFn combine, source_term, destination_term;
};

// `value` is in the form that the buffer keeps.
using DepthTestFn = bool (*)(uint32_t value, void* stored);
using FragmentFn = void (*)(GLContext* gc, const Fragment& fragment);
using FillFn = void (*)(GLContext* gc, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);

inline constexpr int alpha_table_size = 256;

struct SoftwareState {
  std::array<uint32_t, 32> stipple_rows;  // the bottom row first, column 0 in the top bit

  Rect bounds;  // from confine_drawing

  // The road of a single fragment: the test stage clips and tests it, and hands it to the write stage.
  FragmentFn fragment_test, fragment_write;

  std::array<bool, alpha_table_size> alpha_table;  // whether an alpha of so many 255ths passes
  float alpha_table_scale;                         // from buffer units to an index

  DepthTestFn depth_test;
  BlendProcs blend;

  SpanInfo span;
  SpanStageList span_stages;
  LineStageList line_stages;
  LineRaster line;

  FillFn fill;
  FillFn wrapped_fill;  // what the fog procedures call
  LineFn wrapped_line;
};

}  // namespace zephrel
