// Blits to and from the colour buffers that are DirectDraw surfaces.
#pragma once

#include "chip/drawing_lock.h"
#include "icd/win32.h"

namespace zephrel {

// DirectDraw's turn with a colour buffer: what the context has drawn is submitted, and no surface is locked.
class [[nodiscard]] SurfaceBlitter {
 public:
  SurfaceBlitter(GLContext* gc, const DrawableBuffer* buffer);
  ~SurfaceBlitter();

  // False also for a buffer that is no surface.
  explicit operator bool() const { return surface_ != nullptr; }
  IDirectDrawSurface* surface() const { return surface_; }

  // Window pixels that the surface has, and where they lie in it.
  Rect clip(const Rect& rect) const { return intersect(rect, view_.accessible); }
  RECT place(const Rect& rect) const { return to_win32(rect.moved(view_.x_origin, view_.y_origin)); }

  // Writes into the surface, but never over another window.
  HRESULT blit(RECT to, IDirectDrawSurface* source, RECT* from, DWORD flags, DDBLTFX* effects) const;

 private:
  const bool is_front_;
  const BufferObject& view_;
  BufferReadLock lock_;
  IDirectDrawSurface* surface_ = nullptr;
};

}  // namespace zephrel
