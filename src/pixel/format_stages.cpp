// The stages that know about formats: expansion to RGBA, the pixel transfer, and compaction.
#include <algorithm>

#include "base/rounding.h"
#include "base/unaligned.h"
#include "gl/context.h"
#include "pixel/stages.h"

namespace zephrel {
namespace {

// Turns rows of float components into rows of four-channel colours and back, one row of row_pixels
// per call. A `Components` constant tells the shared templates where each channel lies, and
// `formats` ties the resulting stages to a GL format. Colour rows are in the record's units:
// expansion multiplies by them, with or without the pixel transfer, and compaction divides by
// them. Index rows go through `IndexArithmetic` and then, where one applies, a map. Two tables of
// results for the 256 byte values live in the context's scratch and are built on demand.
constexpr int absent = -1;

// Which of a pixel's components feeds each channel.
struct Components {
  // Also the step from one pixel to the next, in floats; the other four are offsets within a
  // pixel, or `absent`.
  int count;
  int r, g, b, a;
};

constexpr Components red{1, 0, absent, absent, absent};
constexpr Components green{1, absent, 0, absent, absent};
constexpr Components blue{1, absent, absent, 0, absent};
constexpr Components alpha{1, absent, absent, absent, 0};
constexpr Components rgb{3, 0, 1, 2, absent};
constexpr Components bgr{3, 2, 1, 0, absent};
constexpr Components rgba{4, 0, 1, 2, 3};
constexpr Components abgr{4, 3, 2, 1, 0};
constexpr Components bgra{4, 2, 1, 0, 3};
constexpr Components luminance{1, 0, 0, 0, absent};
constexpr Components luminance_alpha{2, 0, 0, 0, 1};
constexpr Components intensity{1, 0, 0, 0, 0};
constexpr Components red_alpha{2, 0, absent, absent, 1};

// What happens to one channel on its way from a component to the record's units.
struct Scaled {
  float max;
  float operator()(float value) const { return value * max; }
};

// Scale and bias are multiplied by the units beforehand. With units of 255, a scale of 2 and a
// bias of 0.25, they are 510 and 63.75, so 0.5 gives 318.75 and is held at 255.
struct ScaledAndBiased {
  float scale, bias, max;  // all three in units
  float operator()(float value) const { return clamp_to(bias + scale * value, 0.0f, max); }
};

// Scale and bias are not in units here, since the clamped result has to pick an entry first. With
// 4 entries `last` is 3, so 0.4 with a scale of 1 and no bias gives 1.2 and finds entry 1.
struct Mapped {
  float scale, bias, max;
  const PixelMapEntry* entries;
  float last;
  float operator()(float value) const {
    return entries[round_nearest(clamp01(bias + scale * value) * last)].value * max;
  }
};

template <class Channel>
struct Channels {
  Channel r, g, b, a;
  Color operator()(const Color& c) const { return {r(c.r), g(c.g), b(c.b), a(c.a)}; }
};

// Calls `use` with the colour transfer in force.
template <class Use>
void with_color_transfer(const PixelState& state, const Color& units, Use use) {
  const Color& scale = state.transfer.scale;
  const Color& bias = state.transfer.bias;
  const auto linear = [&](float Color::*c) {
    return ScaledAndBiased{scale.*c * units.*c, bias.*c * units.*c, units.*c};
  };
  const auto mapped = [&](float Color::*c, GLenum name) {
    const PixelMap& map = state.map(name);
    return Mapped{scale.*c, bias.*c, units.*c, map.entries(), float(map.size - 1)};
  };
  // Chosen once per call, not per value: `use` is compiled separately for each of the two channel
  // types.
  if (state.transfer.map_color) {
    use(Channels<Mapped>{mapped(&Color::r, GL_PIXEL_MAP_R_TO_R), mapped(&Color::g, GL_PIXEL_MAP_G_TO_G),
                         mapped(&Color::b, GL_PIXEL_MAP_B_TO_B), mapped(&Color::a, GL_PIXEL_MAP_A_TO_A)});
  } else {
    use(Channels<ScaledAndBiased>{linear(&Color::r), linear(&Color::g), linear(&Color::b), linear(&Color::a)});
  }
}

template <const Components& C, class Channel>
void expand(const Channels<Channel> channels, int count, const void* in, void* out) {
  // A channel that the format lacks is transferred too, from 0, or from 1 for alpha. With a green
  // bias of 0.5 and no colour maps, a red-only image gets half of the units in green.
  const Color transfer_constant = channels({0, 0, 0, 1});
  for (int i = 0; i < count; ++i) {
    const auto component = [&](int index) { return load_unaligned<float>(in, i * C.count + index); };
    store_unaligned(out, i,
                    Color{C.r == absent ? transfer_constant.r : channels.r(component(C.r)),
                          C.g == absent ? transfer_constant.g : channels.g(component(C.g)),
                          C.b == absent ? transfer_constant.b : channels.b(component(C.b)),
                          C.a == absent ? transfer_constant.a : channels.a(component(C.a))});
  }
}

template <const Components& C>
void span_expand(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  const Color& units = record->units;
  expand<C>(Channels<Scaled>{{units.r}, {units.g}, {units.b}, {units.a}}, record->row_pixels, in, out);
}

template <const Components& C>
void span_transfer(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  with_color_transfer(gc->pixel, record->units,
                      [&](const auto& channels) { expand<C>(channels, record->row_pixels, in, out); });
}

// With Sum, the red component is the luminance of the whole pixel.
template <const Components& C, bool Sum = false>
void span_compact(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  const Color& units = record->units;
  // Undoes the units, so none of them may be 0.
  const Color to_unit{1 / units.r, 1 / units.g, 1 / units.b, 1 / units.a};
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    const Color color = load_unaligned<Color>(in, i) * to_unit;
    const auto put = [&](int index, float value) {
      if (index != absent) store_unaligned(out, i * C.count + index, value);
    };
    // The sum can pass 1, as 0.5 + 0.4 + 0.3 does, and is then held there; without Sum the value
    // is stored unclamped.
    put(C.r, Sum ? std::min(color.r + color.g + color.b, 1.0f) : color.r);
    put(C.g, color.g);
    put(C.b, color.b);
    put(C.a, color.a);
  }
}

constexpr PixelStageFn span_scale_rgba = span_expand<rgba>;
constexpr PixelStageFn span_expand_rgb_scaled = span_expand<rgb>;
constexpr PixelStageFn span_scale_bgra = span_expand<bgra>;
constexpr PixelStageFn span_expand_bgr_scaled = span_expand<bgr>;
constexpr PixelStageFn span_scale_abgr = span_expand<abgr>;
constexpr PixelStageFn span_expand_red_scaled = span_expand<red>;
constexpr PixelStageFn span_expand_green_scaled = span_expand<green>;
constexpr PixelStageFn span_expand_blue_scaled = span_expand<blue>;
constexpr PixelStageFn span_expand_alpha_scaled = span_expand<alpha>;
constexpr PixelStageFn span_expand_red_alpha_scaled = span_expand<red_alpha>;
constexpr PixelStageFn span_expand_luminance_scaled = span_expand<luminance>;
constexpr PixelStageFn span_expand_luminance_alpha_scaled = span_expand<luminance_alpha>;
constexpr PixelStageFn span_expand_intensity_scaled = span_expand<intensity>;

constexpr PixelStageFn span_transfer_rgba = span_transfer<rgba>;
constexpr PixelStageFn span_transfer_rgb = span_transfer<rgb>;
constexpr PixelStageFn span_transfer_bgra = span_transfer<bgra>;
constexpr PixelStageFn span_transfer_bgr = span_transfer<bgr>;
constexpr PixelStageFn span_transfer_abgr = span_transfer<abgr>;
constexpr PixelStageFn span_transfer_red = span_transfer<red>;
constexpr PixelStageFn span_transfer_green = span_transfer<green>;
constexpr PixelStageFn span_transfer_blue = span_transfer<blue>;
constexpr PixelStageFn span_transfer_alpha = span_transfer<alpha>;
constexpr PixelStageFn span_transfer_red_alpha = span_transfer<red_alpha>;
constexpr PixelStageFn span_transfer_luminance = span_transfer<luminance>;
constexpr PixelStageFn span_transfer_luminance_alpha = span_transfer<luminance_alpha>;

constexpr PixelStageFn span_scale_rgba_read = span_compact<rgba>;
constexpr PixelStageFn span_compact_rgb = span_compact<rgb>;
constexpr PixelStageFn span_compact_bgra = span_compact<bgra>;
constexpr PixelStageFn span_compact_bgr = span_compact<bgr>;
constexpr PixelStageFn span_compact_abgr = span_compact<abgr>;
constexpr PixelStageFn span_compact_red = span_compact<red>;
constexpr PixelStageFn span_compact_green = span_compact<green>;
constexpr PixelStageFn span_compact_blue = span_compact<blue>;
constexpr PixelStageFn span_compact_alpha = span_compact<alpha>;
constexpr PixelStageFn span_compact_red_alpha = span_compact<red_alpha>;

// Each row gives the format, its plain expansion, its expansion with transfer, and its compaction.
// Luminance and intensity are compacted from red alone; the summing stages below are not in the
// table. Intensity has no transfer stage, so that pointer must not be called.
constexpr FormatStages formats[] = {
    {GL_RGBA, span_scale_rgba, span_transfer_rgba, span_scale_rgba_read},
    {GL_RGB, span_expand_rgb_scaled, span_transfer_rgb, span_compact_rgb},
    {GL_BGRA_EXT, span_scale_bgra, span_transfer_bgra, span_compact_bgra},
    {GL_BGR_EXT, span_expand_bgr_scaled, span_transfer_bgr, span_compact_bgr},
    {GL_ABGR_EXT, span_scale_abgr, span_transfer_abgr, span_compact_abgr},
    {GL_RED, span_expand_red_scaled, span_transfer_red, span_compact_red},
    {GL_GREEN, span_expand_green_scaled, span_transfer_green, span_compact_green},
    {GL_BLUE, span_expand_blue_scaled, span_transfer_blue, span_compact_blue},
    {GL_ALPHA, span_expand_alpha_scaled, span_transfer_alpha, span_compact_alpha},
    {format_red_alpha, span_expand_red_alpha_scaled, span_transfer_red_alpha, span_compact_red_alpha},
    {GL_LUMINANCE, span_expand_luminance_scaled, span_transfer_luminance, span_compact_red},
    {GL_LUMINANCE_ALPHA, span_expand_luminance_alpha_scaled, span_transfer_luminance_alpha, span_compact_red_alpha},
    {GL_INTENSITY, span_expand_intensity_scaled, nullptr, span_compact_red},
};

// Shifts an index, then adds the offset, modulo 2 to the 32nd. At most one of the two shifts is
// other than 0.
class IndexArithmetic {
 public:
  // A shift to the left goes no further than the `bits` of the buffer.
  IndexArithmetic(const PixelTransferState& transfer, int bits) : offset_(transfer.index_offset) {
    constexpr int longest_shift = 31;
    const int shift = transfer.index_shift;
    // Beyond `bits`, only the lowest five bits of the shift count, and then the limit applies:
    // with 8 bits, 10 becomes 8 and 33 becomes 1.
    left_ = shift > bits ? std::min(shift & longest_shift, bits) : std::max(shift, 0);
    // Limited before it is negated, so that the lowest int cannot overflow.
    right_ = shift < 0 ? -std::max(shift, -longest_shift) : 0;
  }

  int32_t operator()(int32_t index) const {
    // The right shift keeps the sign. The left shift is done in 64 unsigned bits, which leaves
    // room for long shifts, and the cast keeps the low 32. Index 5 shifted left by 2 with an
    // offset of 3 gives 23.
    return static_cast<int32_t>((static_cast<uint64_t>(index >> right_) << left_) + offset_);
  }

  // For an unsigned byte, with the bits that a shift to the right drops rounded in, ties to even.
  int32_t rounded(int byte) const {
    if (right_ == 0) return (*this)(byte);
    // Ties go by the parity of the whole sum, so the offset's lowest bit joins the rounding. Byte
    // 5 shifted by 1 with an offset of 1 is 3.5 and gives 4; rounding 2.5 first would give 3. The
    // rest of the offset stays out of the float, which could not hold a large one exactly.
    const uint32_t odd = offset_ & 1;
    return static_cast<int32_t>(offset_ - odd + round_nearest(float(odd) + float(byte) / float(1u << right_)));
  }

 private:
  int left_, right_;
  uint32_t offset_;
};

// The mask stands in for a range check and needs a power of two as size, which is_map_size demands
// of the maps looked up by index. With 16 entries, 17 finds entry 1 and -1 finds entry 15.
const PixelMapEntry& look_up(const PixelMap& map, int32_t index) { return map.entries()[index & (map.size - 1)]; }

// Yields the maps' values as they are; callers multiply by the units. Each map masks the index
// with its own size.
Color index_to_color(const PixelState& state, int32_t index) {
  const auto channel = [&](GLenum name) { return look_up(state.map(name), index).value; };
  return {channel(GL_PIXEL_MAP_I_TO_R), channel(GL_PIXEL_MAP_I_TO_G), channel(GL_PIXEL_MAP_I_TO_B),
          channel(GL_PIXEL_MAP_I_TO_A)};
}

void transfer_indices(const IndexArithmetic arithmetic, const PixelMap* map, int count, const void* in, void* out) {
  for (int i = 0; i < count; ++i) {
    const int32_t index = arithmetic(load_unaligned<int32_t>(in, i));
    store_unaligned(out, i, map ? look_up(*map, index).index : index);
  }
}

// With no transfer active these are the identity tables.
void transfer_tables_build(const GLContext* gc, ByteTables& tables) {
  with_color_transfer(gc->pixel, gc->buffers.front.max, [&](const auto& channels) {
    for (int byte = 0; byte < 256; ++byte) tables[byte] = channels(Color{1, 1, 1, 1} * ubyte_to_float[byte]);
  });
}

void index_tables_build(const GLContext* gc, ByteTables& tables) {
  const IndexArithmetic arithmetic{gc->pixel.transfer, gc->visual.color_bits};
  for (int byte = 0; byte < 256; ++byte) {
    tables[byte] = index_to_color(gc->pixel, arithmetic.rounded(byte)) * gc->buffers.front.max;
  }
}

}  // namespace

// `format` must be one of those in the table: for another, find returns the end, where there is
// nothing to refer to.
const FormatStages& format_stages(GLenum format) { return *std::ranges::find(formats, format, &FormatStages::format); }

void span_compact_luminance_sum(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  span_compact<red, true>(gc, record, in, out);
}

void span_compact_luminance_sum_alpha(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  span_compact<red_alpha, true>(gc, record, in, out);
}

void span_transfer_depth(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  const ScaledAndBiased transfer{gc->pixel.transfer.depth_scale, gc->pixel.transfer.depth_bias, 1};
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    store_unaligned(out, i, transfer(load_unaligned<float>(in, i)));
  }
}

void span_transfer_stencil(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  const PixelState& state = gc->pixel;
  const PixelMap* map = state.transfer.map_stencil ? &state.map(GL_PIXEL_MAP_S_TO_S) : nullptr;
  transfer_indices({state.transfer, gc->visual.stencil_bits}, map, record->row_pixels, in, out);
}

void span_transfer_index(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  const PixelState& state = gc->pixel;
  const IndexArithmetic arithmetic{state.transfer, gc->visual.color_bits};
  // Indices stay indices only for an index destination. For any other the row becomes colours in
  // the record's units, through the I_TO_R to I_TO_A maps, whether or not map_color is set.
  if (record->destination.format == GL_COLOR_INDEX) {
    const PixelMap* map = state.transfer.map_color ? &state.map(GL_PIXEL_MAP_I_TO_I) : nullptr;
    return transfer_indices(arithmetic, map, record->row_pixels, in, out);
  }
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    store_unaligned(out, i, index_to_color(state, arithmetic(load_unaligned<int32_t>(in, i))) * record->units);
  }
}

const ByteTables& color_byte_tables(GLContext* gc) {
  PixelLookupTables& lookup = gc->pixel.scratch->lookup;
  // The exchange marks the tables valid and tells whether they already were, so they are built
  // once until the flag is cleared. Whatever changes the transfer state or the maps must have it
  // cleared, or old results stay in use. The reference is to shared storage that the next build
  // overwrites.
  if (!std::exchange(lookup.transfer_tables_valid, true)) transfer_tables_build(gc, lookup.transfer_tables);
  return lookup.transfer_tables;
}

const ByteTables& index_byte_tables(GLContext* gc) {
  PixelLookupTables& lookup = gc->pixel.scratch->lookup;
  if (!std::exchange(lookup.index_tables_valid, true)) index_tables_build(gc, lookup.index_tables);
  return lookup.index_tables;
}

}  // namespace zephrel
