// The system's headers, and the conversions between pointers and the 32-bit words of shared records.
#pragma once

#define NOMINMAX 1
#include <ddraw.h>
#include <windows.h>

#include <cstdint>

#include "base/vec.h"

namespace zephrel {

inline uint32_t to_word(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

template <class T>
T* from_word(uint32_t address) {
  return reinterpret_cast<T*>(uintptr_t{address});
}

constexpr RECT to_win32(const Rect& r) { return {r.x0, r.y0, r.x1, r.y1}; }
constexpr Rect from_win32(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Drops a reference to a DirectDraw object, if there is one, and forgets it.
template <class Interface>
void release_interface(Interface*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace zephrel
