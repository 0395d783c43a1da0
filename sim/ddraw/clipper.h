// A clipper: follows the visible region of one window.
#pragma once

#include <optional>

#include "ddraw/object.h"
#include "region.h"

namespace zsim {

class Clipper final : public Implements<IDirectDrawClipper> {
 public:
  HRESULT WINAPI GetClipList(RECT* within, RGNDATA* list, DWORD* size) override;
  HRESULT WINAPI IsClipListChanged(BOOL* changed) override;
  HRESULT WINAPI SetHWnd(DWORD flags, HWND window) override;

  const char* plural_name() const override { return "DirectDraw clippers"; }

  // On the screen; nothing without a living window.
  std::optional<Region> region() const;

 private:
  HWND window_ = nullptr;
  std::optional<Region> reported_;
};

}  // namespace zsim
