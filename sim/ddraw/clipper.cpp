// Clip lists.
#include "ddraw/clipper.h"

#include <utility>

#include "win32/window.h"

namespace zsim {

// Works out the window's visible region anew at each call and keeps in reported_ the one last
// handed out, for IsClipListChanged to compare.
std::optional<Region> Clipper::region() const {
  const Window* window = find_window(window_);
  if (!window) return std::nullopt;
  return visible_region(*window);
}

HRESULT WINAPI Clipper::GetClipList(RECT* within, RGNDATA* list, DWORD* size) {
  MachineLock lock;
  if (HRESULT error = admit(DirectDrawCall::get_clip_list)) return error;
  const std::optional<Region> visible = region();
  if (!visible) return DDERR_NOCLIPLIST;
  const Region wanted = within ? visible->intersected(Region(*within)) : *visible;
  // Read before *size is overwritten with the size needed.
  const DWORD room = list ? *size : 0;
  *size = wanted.data_size();
  if (!list) return DD_OK;
  if (room < *size) return DDERR_REGIONTOOSMALL;
  wanted.write_data(list);
  // Keeps the whole region, not the part cut to within, because IsClipListChanged compares whole
  // regions. A call that only asks for the size does not get here.
  reported_ = visible;
  return DD_OK;
}

HRESULT WINAPI Clipper::IsClipListChanged(BOOL* changed) {
  MachineLock lock;
  if (HRESULT error = admit(DirectDrawCall::is_clip_list_changed)) return error;
  *changed = region() != reported_;
  return DD_OK;
}

HRESULT WINAPI Clipper::SetHWnd(DWORD, HWND window) {
  MachineLock lock;
  if (HRESULT error = admit(DirectDrawCall::set_hwnd)) return error;
  if (window && !find_window(window)) return DDERR_INVALIDPARAMS;
  if (std::exchange(window_, window) != window) reported_.reset();
  return DD_OK;
}

}  // namespace zsim
