// The last stage of a run, for the rows of polygons and for lines alike.
#pragma once

#include "swrast/dither.h"
#include "swrast/pixel_packer.h"
#include "swrast/run.h"

namespace zephrel {

// Hands each fragment to the surface's pixel store.
template <class Walk>
struct StoreByPixels {
  template <bool Masked>
  static void run(GLContext* gc) {
    const SpanInfo& span = gc->sw.span;
    ColorSurface* surface = span.surface;
    Walk walk{span, *surface};
    const auto store = [&](int i) { surface->store(surface, {walk.x(), walk.y(), 0, span.colors[i]}); };
    for_each_fragment<Masked>(span, store, walk);
  }
};

// Whether a fragment's colour simply replaces a 16-bit pixel. An earlier stage has killed the hidden fragments.
inline bool stores_whole_16(const GLContext* gc, const ColorSurface& surface) {
  return gc->visual.color_bits == 16 && surface.keep_mask == 0 &&
         gc->raster_flags.none(Raster::blend | Raster::logic_op);
}

enum class Store16Kind { flat, smooth, dither };

template <class Walk, Store16Kind Kind, class Channels = SurfaceChannels>
struct Store16 {
  template <bool Masked>
  static void run(GLContext* gc) {
    const SpanInfo& span = gc->sw.span;
    const Color* colors = span.colors;
    const PixelPacker<Channels> packer{*span.surface};
    const uint32_t flat_pixel = Kind == Store16Kind::flat ? packer.rounded(colors[0]) : 0;
    Walk walk{span, *span.surface};
    const auto store = [&](int i) {
      const float offset = Kind == Store16Kind::dither ? dither_offset(walk.x(), walk.y()) : 0;
      const uint32_t pixel = Kind == Store16Kind::flat ? flat_pixel : packer.rounded(colors[i], offset);
      walk.template element<uint16_t>() = static_cast<uint16_t>(pixel);
    };
    for_each_fragment<Masked>(span, store, walk);
  }
};

}  // namespace zephrel
