// What the GL core may ask of the window system.
#pragma once

#include <cstddef>

namespace zephrel {

struct ContextRecord;
struct Drawable;
struct GLContext;

// Every block comes zero-filled and 8-byte aligned; a size of 0 gives null.
struct ContextAllocator {
  void* (*alloc)(GLContext* gc, size_t size);
  void* (*calloc)(GLContext* gc, size_t count, size_t size);
  void* (*realloc)(GLContext* gc, void* block, size_t size);
  void (*free)(GLContext* gc, void* block);
};

struct WindowSystemServices : ContextAllocator {
  void (*abort)();
  Drawable* (*get_drawable)(GLContext* gc);
  void (*get_window_size)(GLContext* gc, int* width, int* height);
  ContextRecord* owner;  // null while the default context is made
  void* (*get_hdc)(ContextRecord* owner);
  void (*release_hdc)(ContextRecord* owner, void* hdc);
  void* (*get_hwnd)(ContextRecord* owner);
  void (*set_cooperative_level)(Drawable* drawable, bool exclusive);
  bool (*low_memory)();
};

// The table, for a context of this owner.
WindowSystemServices window_system_services(ContextRecord* owner);

struct DispatchTable;

// Tells the system's OpenGL library that the context's active table has changed.
void notify_loader_dispatch_table(GLContext* gc, const DispatchTable* table);

}  // namespace zephrel
