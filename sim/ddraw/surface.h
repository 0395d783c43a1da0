// A surface: the screen, a buffer in video memory or one in system memory.
#pragma once

#include "ddraw/clipper.h"
#include "kernel/video_memory.h"

namespace zsim {

class Surface final : public Implements<IDirectDrawSurface> {
 public:
  Surface(DWORD caps, PixelBuffer* buffer);
  Surface(DWORD caps, int width, int height, int bits);

  HRESULT WINAPI Blt(RECT* to, IDirectDrawSurface* source, RECT* from, DWORD flags, DDBLTFX* effects) override;
  HRESULT WINAPI GetSurfaceDesc(DDSURFACEDESC* description) override;
  HRESULT WINAPI IsLost() override;
  HRESULT WINAPI Lock(RECT* rect, DDSURFACEDESC* description, DWORD flags, HANDLE event) override;
  HRESULT WINAPI Restore() override;
  HRESULT WINAPI SetClipper(IDirectDrawClipper* clipper) override;
  HRESULT WINAPI Unlock(LPVOID address) override;

  const char* plural_name() const override { return "DirectDraw surfaces"; }
  bool is_primary() const { return caps_ & DDSCAPS_PRIMARYSURFACE; }
  bool is_lost() const { return lost_; }

  // Its contents go, but its memory stays until it is released: the client learns of the loss only at its next
  // call, and goes on drawing until then.
  void lose();

 private:
  void on_last_release() override;
  HRESULT copy(const Region& area, const RECT& to, const Surface& source, const RECT* from) const;

  DWORD caps_;
  DisplayMode mode_;               // of the display when it was made
  PixelBuffer* buffer_ = nullptr;  // null in system memory
  std::unique_ptr<Mapping> system_memory_;
  std::unique_ptr<LockView> system_memory_view_;
  LockView* view_;
  Raster raster_;
  Clipper* clipper_ = nullptr;
  unsigned locks_ = 0;
  bool lost_ = false;
};

// Fills in the size, the pitch and the pixel format; false when the record's size word is wrong.
bool describe(const Raster& raster, DDSURFACEDESC& description);

}  // namespace zsim
