// A colour buffer's channels, and how a fragment is stored into it or a pixel fetched from it.
#include <bit>

#include "swrast/clear.h"
#include "swrast/fragment.h"
#include "swrast/stores.h"
#include "swrast/swrast.h"

namespace zephrel {

namespace {

// The low four bits of an operation's token are its truth table.
constexpr uint32_t apply_logic_op(GLenum op, uint32_t s, uint32_t d) {
  // Each bit that is set lets through one of the four pairings of a source and a destination bit.
  // GL_XOR, 0x1506, has the bits 2 and 4, which gives (s & ~d) | (~s & d); GL_COPY, 0x1503, has 1
  // and 2, which leaves s whatever d holds.
  return (op & 1 ? s & d : 0) | (op & 2 ? s & ~d : 0) | (op & 4 ? ~s & d : 0) | (op & 8 ? ~s & ~d : 0);
}

// The offset is added after the clamp and must stay below 1, or a full channel would carry into
// its neighbour. Dithering makes it 1/32 to 31/32: with a maximum of 31, a full channel reaches at
// most 31.97 and still truncates to 31, while 30.4 becomes 30 or 31 depending on the pixel.
template <bool Alpha>
uint32_t pack_truncated(const ColorSurface& surface, const Color& color, float offset) {
  const auto channel = [offset](float value, float max, int shift) {
    return uint32_t(int(clamp_channel(value, max) + offset)) << shift;
  };
  const Color& max = surface.max;
  const ChannelShifts& shift = surface.shift;
  return channel(color.r, max.r, shift.r) | channel(color.g, max.g, shift.g) | channel(color.b, max.b, shift.b) |
         (Alpha ? channel(color.a, max.a, shift.a) : 0);
}

// Dither, logic op and write masks.
template <class Word, bool Alpha>
[[gnu::flatten]] void write_pixel(const ColorSurface* surface, int x, int y, const Color& color) {
  const GLContext* gc = surface->gc;
  const RasterFlags flags = gc->raster_flags;
  const bool dither = sizeof(Word) == 2 && flags.has(Raster::dither);
  uint32_t value = pack_truncated<Alpha>(*surface, color, dither ? 0.5f + dither_offset(x, y) : 0.5f);

  Word& pixel = *reinterpret_cast<Word*>(surface->address(x, y));
  // The logic op works on the whole packed word, ahead of the write mask, so channels that are
  // masked off still keep their old bits.
  if (flags.has(Raster::logic_op)) [[unlikely]]
    value = apply_logic_op(gc->color_buffer.logic_op, value, pixel);
  // Reading video memory is slow: it is done only for something to keep.
  pixel = static_cast<Word>((surface->keep_mask ? pixel & surface->keep_mask : 0) | (value & surface->write_mask));
}

// Blending gets a source already clamped to the channels' ranges, and its result is clamped again
// when it is packed. Without blending, packing does the only clamp.
template <class Word, bool Alpha>
void store_pixel(ColorSurface* surface, const Fragment& fragment) {
  const GLContext* gc = surface->gc;
  const auto& [x, y, z, color] = fragment;
  if (gc->raster_flags.has(Raster::ownership) && !pixel_owned(gc, x, y)) return;
  if (!gc->raster_flags.has(Raster::blend)) return write_pixel<Word, Alpha>(surface, x, y, color);
  write_pixel<Word, Alpha>(surface, x, y, gc->sw.blend.blend(*surface, x, y, clamp_channels(color, surface->max)));
}

constexpr auto store_pixel_16 = store_pixel<uint16_t, false>;
constexpr auto store_pixel_32 = store_pixel<uint32_t, false>;
constexpr auto store_pixel_32_alpha = store_pixel<uint32_t, true>;

// The maximum doubles as the bit mask of a channel once it is shifted down, so colours come out in
// buffer units. A missing alpha must not be unpacked: init_channels gives it shift 0 and a maximum
// above zero, which would pick up other channels' bits. It reads as color_max instead.
template <bool Alpha>
Color unpack_pixel(uint32_t pixel, const ChannelShifts& shift, const ChannelNumbers& max) {
  const auto channel = [pixel](int low_bit, int mask) { return float(int(pixel >> low_bit) & mask); };
  return {channel(shift.r, max.r), channel(shift.g, max.g), channel(shift.b, max.b),
          Alpha ? channel(shift.a, max.a) : color_max};
}

template <class Word, bool Alpha>
Color fetch_pixel(const ColorSurface* surface, int x, int y) {
  return unpack_pixel<Alpha>(*reinterpret_cast<const Word*>(surface->address(x, y)), surface->shift,
                             surface->whole_max);
}

// Only the first pixel's address is worked out, so the run must lie within one row of the surface;
// nothing here checks it against the bounds.
template <class Word, bool Alpha>
void fetch_row(const ColorSurface* surface, int x, int y, Color* out, int count) {
  const ChannelShifts shift = surface->shift;
  const ChannelNumbers max = surface->whole_max;
  const auto* pixels = reinterpret_cast<const Word*>(surface->address(x, y));
  for (int i = 0; i < count; ++i) out[i] = unpack_pixel<Alpha>(pixels[i], shift, max);
}

constexpr auto fetch_pixel_16 = fetch_pixel<uint16_t, false>;
constexpr auto fetch_pixel_32 = fetch_pixel<uint32_t, false>;
constexpr auto fetch_pixel_32_alpha = fetch_pixel<uint32_t, true>;

// The pixel store, inlined over the run.
struct InlineStore16 {
  template <bool Masked>
  [[gnu::flatten]] static void run(GLContext* gc) {
    const SpanInfo& span = gc->sw.span;
    for_each_fragment<Masked>(span, [&](int i) {
      // The depth can be 0 because store_pixel does not look at it.
      store_pixel_16(span.surface, {span.x + i, span.y, 0, span.colors[i]});
    });
  }
};

constexpr Stage store_span = stage_of<StoreByPixels<RowWalk>>;
constexpr Stage store_span_16 = stage_of<InlineStore16>;
template <class Channels>
constexpr Stage store_span_16_plain = stage_of<Store16<RowWalk, Store16Kind::smooth, Channels>>;
template <class Channels>
constexpr Stage store_span_16_dither = stage_of<Store16<RowWalk, Store16Kind::dither, Channels>>;

// The dither flag is read here and not for each pixel, so the surface's setup has to run again
// after the flag changes.
template <class Channels>
Stage whole_16_store(const GLContext* gc) {
  return gc->raster_flags.has(Raster::dither) ? store_span_16_dither<Channels> : store_span_16_plain<Channels>;
}

uint32_t channel_bits(const VisualConfig& visual, const ColorMask& mask) {
  return (mask.red ? visual.red_mask : 0) | (mask.green ? visual.green_mask : 0) | (mask.blue ? visual.blue_mask : 0) |
         (mask.alpha ? visual.alpha_mask : 0);
}

// Channels that the visual lacks add no bits, so masking them off still counts as writing
// everything. With 5-6-5 channels and green masked off, write_mask is 0xF81F and keep_mask 0x07E0.
// Bits of no channel are in neither mask and are stored as 0.
void setup_masks(const GLContext* gc, ColorSurface* surface) {
  const uint32_t all = channel_bits(gc->visual, {}), enabled = channel_bits(gc->visual, gc->color_buffer.mask);
  surface->write_mask = gc->color_buffer.draw_buffer == GL_NONE ? 0 : enabled;
  surface->keep_mask = all & ~surface->write_mask;
  surface->clear = enabled == all ? clear_by_fill : clear_masked;
}

void setup_surface_16(GLContext* gc, ColorSurface* surface) {
  setup_masks(gc, surface);
  const Stage whole =
      Channels565::describe(*surface) ? whole_16_store<Channels565>(gc) : whole_16_store<SurfaceChannels>(gc);
  // Where whole words cannot be stored, store_span_16 takes each pixel through ownership,
  // blending, logic op and masks.
  surface->span_store = stores_whole_16(gc, *surface) ? whole : store_span_16;
}

void setup_surface_32(GLContext* gc, ColorSurface* surface) { setup_masks(gc, surface); }

// std::countr_zero gives 32 for an empty mask, too far to shift a 32-bit word, so a missing
// channel gets shift 0. Its maximum of color_max keeps the divisions below finite. A green mask of
// 0x07E0 gives shift 5 and maximum 63.
void init_channels(const VisualConfig& visual, ColorSurface* surface) {
  const auto shift = [](uint32_t mask) { return mask ? std::countr_zero(mask) : 0; };
  const auto max = [&](uint32_t mask) { return mask ? static_cast<float>(mask >> shift(mask)) : color_max; };
  surface->shift = {shift(visual.red_mask), shift(visual.green_mask), shift(visual.blue_mask),
                    shift(visual.alpha_mask)};
  const Color m{max(visual.red_mask), max(visual.green_mask), max(visual.blue_mask), max(visual.alpha_mask)};
  surface->max = m;
  surface->whole_max = {truncate_to_int(m.r), truncate_to_int(m.g), truncate_to_int(m.b), truncate_to_int(m.a)};
  surface->inverse_max = {1 / m.r, 1 / m.g, 1 / m.b, 1 / m.a};
  surface->color_factors = {m.r / color_max, m.g / color_max, m.b / color_max, m.a / color_max};
}

void init_surface_procs(const VisualConfig& visual, ColorSurface* surface) {
  surface->span_store = store_span;
  surface->clear = clear_masked;
  if (visual.color_bits == 16) {
    surface->setup = setup_surface_16;
    surface->store = store_pixel_16;
    surface->fetch = fetch_pixel_16;
  } else {
    surface->setup = setup_surface_32;
    surface->store = visual.alpha_mask ? store_pixel_32_alpha : store_pixel_32;
    surface->fetch = visual.alpha_mask ? fetch_pixel_32_alpha : fetch_pixel_32;
  }
}

}  // namespace

// The write and keep masks are not set here but by surface->setup, which depends on the current
// colour mask and draw buffer.
void init_colour_surface(GLContext* gc, ColorSurface* surface) {
  surface->gc = gc;
  init_channels(gc->visual, surface);
  init_surface_procs(gc->visual, surface);
}

// Word size and alpha are chosen as in init_surface_procs, and must stay so for a row to read the
// same as its pixels fetched singly.
void fetch_span(const ColorSurface* surface, int x, int y, Color* out, int count) {
  const VisualConfig& visual = surface->gc->visual;
  if (visual.color_bits == 16) return fetch_row<uint16_t, false>(surface, x, y, out, count);
  (visual.alpha_mask ? fetch_row<uint32_t, true> : fetch_row<uint32_t, false>)(surface, x, y, out, count);
}

}  // namespace zephrel
