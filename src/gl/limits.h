// The implementation's limits and scales.
#pragma once

namespace zephrel {

namespace limits {

inline constexpr int lights = 8;
inline constexpr int clip_planes = 6;
inline constexpr int viewport_size = 2048;
inline constexpr int texture_levels = 12;
inline constexpr int texture_size = 1 << (texture_levels - 1);
inline constexpr float texture_lod_bias = 15.9375f;
inline constexpr int subpixel_bits = 3;
inline constexpr int index_bits = 0;  // every pixel format is RGBA
inline constexpr int max_color_index = (1 << index_bits) - 1;
inline constexpr int list_nesting = 64;
inline constexpr int eval_order = 30;
inline constexpr int pixel_map_size = 65536;
inline constexpr int attrib_stack_depth = 16;
inline constexpr int client_attrib_stack_depth = 16;
inline constexpr int name_stack_depth = 128;
inline constexpr int modelview_stack_depth = 32;
inline constexpr int projection_stack_depth = 2;
inline constexpr int texture_stack_depth = 10;

// Of smooth points and lines alike.
inline constexpr float min_size = 0.5f;
inline constexpr float max_size = 10.0f;
inline constexpr float size_granularity = 0.125f;

}  // namespace limits

// Vertex, light and fog colours run from 0 to this, whatever the depth of the colour buffer.
inline constexpr float color_max = 255.0f;

// The smallest step that still changes the largest window coordinate, 6144.0, in single precision.
inline constexpr float subpixel_step = 1.0f / 2048;

}  // namespace zephrel
