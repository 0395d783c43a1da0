// Locks, blits and loss of surfaces.
#include "ddraw/surface.h"

#include <cstring>

#include "kernel/kernel.h"

namespace zsim {
namespace {

// Gives clients the pixels of a raster, which lies either in a video memory buffer or in memory
// that the surface owns. Lock and Blt refuse a lost surface, and drain the kernel's queue before
// any pixel is reached. Only surfaces with a buffer can be lost, and Restore brings them back once
// the display has the mode they were made in. The public COM methods take the machine lock
// themselves; lose, copy and on_last_release rely on a caller that holds it.
DDPIXELFORMAT pixel_format_of(int bits) {
  constexpr DWORD size = sizeof(DDPIXELFORMAT);
  if (bits == 8) return {size, DDPF_RGB | DDPF_PALETTEINDEXED8, 0, 8, 0, 0, 0, 0};
  if (bits == 16) return {size, DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
  return {size, DDPF_RGB, 0, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0};
}

bool is_inside(const Raster& raster, const RECT& rect) { return !is_empty(rect) && contains(raster.bounds(), rect); }

}  // namespace

bool describe(const Raster& raster, DDSURFACEDESC& description) {
  // Checked before the record is cleared, which wipes the size word too.
  if (description.dwSize != sizeof description) return false;
  description = {};
  description.dwSize = sizeof description;
  description.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  description.dwWidth = raster.width;
  description.dwHeight = raster.height;
  description.lPitch = raster.pitch;
  description.ddpfPixelFormat = pixel_format_of(raster.bits);
  return true;
}

Surface::Surface(DWORD caps, PixelBuffer* buffer)
    : caps_(caps | DDSCAPS_VIDEOMEMORY),
      mode_(kernel->memory.mode()),
      buffer_(buffer),
      view_(buffer->view.get()),
      raster_(buffer->raster) {}

Surface::Surface(DWORD caps, int width, int height, int bits) : caps_(caps), mode_(kernel->memory.mode()) {
  // Rounds a row up to whole groups of 8 bytes: 5 pixels of 16 bits are 80 bits, and (80 + 63) /
  // 64 * 8 gives 16 bytes.
  const int pitch = (width * bits + 63) / 64 * 8;
  system_memory_ = std::make_unique<Mapping>(static_cast<size_t>(pitch) * height, Mapping::Kind::showable);
  system_memory_view_ = std::make_unique<LockView>(*system_memory_);
  view_ = system_memory_view_.get();
  raster_ = {system_memory_->bytes(), pitch, width, height, bits};
}

void Surface::on_last_release() {
  if (clipper_) clipper_->drop_reference();
  // Takes back the locks that the client left, while the view still exists: for system memory,
  // view_ points into the object that is reset next.
  for (; locks_ > 0; --locks_) view_->unlock();
  system_memory_view_.reset();
  system_memory_.reset();
  // The screen's buffer outlives its surfaces, so a primary surface does not free it.
  if (!buffer_ || is_primary()) return;
  // Queued drawing must be done before the buffer's memory is given back.
  kernel->queue.drain();
  kernel->memory.free_buffer(buffer_->offset);
}

void Surface::lose() {
  if (!buffer_) return;
  lost_ = true;
  // The primary surface is marked as lost, but the screen keeps its pixels.
  if (!is_primary()) buffer_->memory->clear();
}

HRESULT WINAPI Surface::IsLost() {
  MachineLock lock;
  if (HRESULT error = admit(DirectDrawCall::is_lost)) return error;
  return lost_ ? DDERR_SURFACELOST : DD_OK;
}

HRESULT WINAPI Surface::Restore() {
  MachineLock lock;
  if (HRESULT error = admit(DirectDrawCall::restore)) return error;
  // The mode matters only to a lost surface; for any other, Restore succeeds and changes nothing.
  if (lost_ && mode_ != kernel->memory.mode()) return DDERR_WRONGMODE;
  lost_ = false;
  return DD_OK;
}

HRESULT WINAPI Surface::GetSurfaceDesc(DDSURFACEDESC* description) {
  MachineLock lock;
  if (HRESULT error = admit(DirectDrawCall::get_surface_desc)) return error;
  if (!describe(raster_, *description)) return DDERR_INVALIDPARAMS;
  // Added after describe, which clears the whole record and sets its own flags.
  description->dwFlags |= DDSD_CAPS;
  description->ddsCaps.dwCaps = caps_;
  return DD_OK;
}

// Locks may overlap each other and blits: the clients keep out of each other's way through the lock page. A client
// reaches the pixels only through a lock's view of them.
HRESULT WINAPI Surface::Lock(RECT* rect, DDSURFACEDESC* description, DWORD, HANDLE) {
  MachineLock lock;
  if (HRESULT error = admit(DirectDrawCall::lock)) return error;
  if (lost_) return DDERR_SURFACELOST;
  const RECT area = rect ? *rect : raster_.bounds();
  // Everything that can fail comes before the lock is counted, so a failed call leaves nothing to
  // undo.
  if (!is_inside(raster_, area)) return DDERR_INVALIDRECT;
  if (!describe(raster_, *description)) return DDERR_INVALIDPARAMS;
  kernel->queue.drain();
  if (buffer_ && !is_primary()) kernel->note_locked(*buffer_);
  ++locks_;
  view_->lock();
  // Translates the raster's address of the area's top left pixel into the address at which the
  // view shows it.
  description->lpSurface = view_->address_of(raster_.address(area.left, area.top));
  return DD_OK;
}

HRESULT WINAPI Surface::Unlock(LPVOID) {
  MachineLock lock;
  // Kept rather than returned at once: an unlock that is made to fail still takes the lock off, so
  // locks_ and the view stay in step.
  const HRESULT result = admit(DirectDrawCall::unlock);
  if (locks_ == 0) {
    fault("a surface that is not locked was unlocked");
    return DDERR_NOTLOCKED;
  }
  --locks_;
  view_->unlock();
  return result;
}

HRESULT WINAPI Surface::SetClipper(IDirectDrawClipper* clipper) {
  MachineLock lock;
  if (HRESULT error = admit(DirectDrawCall::set_clipper)) return error;
  Clipper* wanted = static_cast<Clipper*>(clipper);
  // The new clipper gains its reference before the old one drops its own, so setting the same
  // clipper again cannot release it. A count of 0 means that it was already released.
  if (wanted && wanted->add_reference() == 0) return DDERR_INVALIDOBJECT;
  if (clipper_) clipper_->drop_reference();
  clipper_ = wanted;
  return DD_OK;
}

HRESULT WINAPI Surface::Blt(RECT* to, IDirectDrawSurface* source, RECT* from, DWORD flags, DDBLTFX* effects) {
  MachineLock lock;
  if (HRESULT error = admit(DirectDrawCall::blt)) return error;
  if (lost_) return DDERR_SURFACELOST;

  // Only with a clipper may the destination reach beyond the surface.
  const RECT target = to ? *to : raster_.bounds();
  if (clipper_ ? is_empty(target) : !is_inside(raster_, target)) return DDERR_INVALIDRECT;
  const std::optional<Region> visible = clipper_ ? clipper_->region() : Region(target);
  if (!visible) return DDERR_NOCLIPLIST;
  // Cut to the raster as well, so that neither fill nor copy writes outside the pixels.
  const Region area = visible->intersected(Region(intersection(target, raster_.bounds())));

  kernel->queue.drain();
  if (!(flags & DDBLT_COLORFILL)) {
    return source ? copy(area, target, *static_cast<Surface*>(source), from) : DDERR_INVALIDPARAMS;
  }
  if (!effects || effects->dwSize != sizeof *effects) return DDERR_INVALIDPARAMS;
  for (const RECT& rect : area.rects()) raster_.fill(rect, effects->dwFillColor);
  return DD_OK;
}

HRESULT Surface::copy(const Region& area, const RECT& to, const Surface& source, const RECT* from) const {
  if (!source.check_alive()) return DDERR_INVALIDOBJECT;
  if (source.lost_) return DDERR_SURFACELOST;
  const RECT origin = from ? *from : source.raster_.bounds();
  if (!is_inside(source.raster_, origin)) return DDERR_INVALIDRECT;
  // Pixels are copied as they are, without conversion, so both depths must agree.
  if (source.raster_.bits != raster_.bits) return DDERR_INVALIDPARAMS;

  // Rectangles of different sizes stretch, by the nearest pixel.
  const auto scaled = [](int64_t at, int64_t start, int64_t end, int size) {
    // Maps start..end onto 0..size - 1, rounding down: for 4 pixels from 2, position 3 gives 3 * 2
    // / 4 = 1. The 64-bit parameters keep the product from overflowing, and the target is never
    // empty, so the divisor is not zero.
    return (at - start) * size / (end - start);
  };
  for (const RECT& rect : area.rects()) {
    for (int y = rect.top; y < rect.bottom; ++y) {
      // Scaled from the whole target, not from the visible piece, so clipping hides parts of the
      // picture without shifting the rest.
      const int source_y = origin.top + scaled(y, to.top, to.bottom, height_of(origin));
      for (int x = rect.left; x < rect.right; ++x) {
        const int source_x = origin.left + scaled(x, to.left, to.right, width_of(origin));
        // A surface may be its own source, and then a pixel can be copied onto itself, which
        // memcpy does not allow.
        std::memmove(raster_.address(x, y), source.raster_.address(source_x, source_y), raster_.bits / 8);
      }
    }
  }
  return DD_OK;
}

}  // namespace zsim
