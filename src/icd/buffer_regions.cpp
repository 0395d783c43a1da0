// GL_KTX_buffer_region. A region is a surface of the window's size, with its pixels in window coordinates.
#include "icd/buffer_regions.h"

#include "chip/chip.h"
#include "chip/kernel.h"
#include "gl/entry_points.h"
#include "icd/heap.h"
#include "icd/linked_list.h"
#include "icd/process.h"
#include "icd/surface_buffers.h"
#include "icd/window_record.h"

namespace zephrel {

// The depth buffer, type 2, is no DirectDraw surface and has no regions.
enum RegionType : GLenum { front_region, back_region };

// Owns its surface. The width and height are those of the window when the surface was last made,
// and tell a later read or draw whether the window has changed size since.
struct BufferRegion {
  BufferRegion *prev, *next;
  int width, height;
  GLuint number;
  GLenum type;
  IDirectDrawSurface* surface;
};

// The head is a sentinel and no region itself. last_number goes up with each attempt at a creation
// and is not lowered by a deletion, so a deleted number is not handed out again at once.
struct BufferRegionList {
  GLuint last_number;
  BufferRegion head;
};

namespace {

// The answer to a creation that failed, and the number of a region that lost its surface.
constexpr GLuint no_region = ~GLuint{0};

BufferRegion* find_region(const GLContext* gc, GLuint number) {
  const BufferRegionList* list = gc->drawable->window->regions;
  // A region that lost its surface stays in the list under no_region, so a search for that number
  // could match it and must be refused here.
  if (!list || number == no_region) return nullptr;
  return find_from(list->head.next, [&](const BufferRegion& region) { return region.number == number; });
}

void destroy_region(BufferRegion* region) {
  release_interface(region->surface);
  unlink(region);
  heap_free(region);
}

SurfaceBlitter blitter_for(GLContext* gc, const BufferRegion* region) {
  validate_if_needed(gc);
  return {gc, region->type == front_region ? &gc->drawable->front : &gc->drawable->back};
}

// In the format and the memory of the buffer's own surface.
bool create_region_surface(GLContext* gc, BufferRegion* region, const SurfaceBlitter& buffer) {
  // The old surface goes first, with whatever it held, so its memory is free for the new one.
  release_interface(region->surface);
  DDSURFACEDESC description = empty_surface_description();
  if (buffer && buffer.surface()->GetSurfaceDesc(&description) == DD_OK) {
    // The description is a copy of the buffer's, and DirectDraw chooses the pitch of a new surface
    // itself.
    description.dwFlags &= ~DDSD_PITCH;
    region->width = gc->drawable->width;
    region->height = gc->drawable->height;
    // A minimised window has no pixels, but a surface must have some.
    description.dwWidth = std::max(region->width, 1);
    description.dwHeight = std::max(region->height, 1);
    // The front buffer's capabilities are those of the primary surface, which a region cannot be.
    // A back region keeps the ones it copied.
    if (region->type == front_region) description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    if (direct_draw()->CreateSurface(&description, &region->surface, nullptr) == DD_OK) return true;
  }
  region->surface = nullptr;
  request_revalidate(gc);
  return false;
}

// Rows count down from the top.
Rect window_rect(const GLContext* gc, int x, int y, int width, int height) {
  // In a drawable 600 high, y 0 with a height of 200 becomes rows 400 to 600.
  const Rect rect = rect_from_size(x, y, width, height);
  return {rect.x0, gc->drawable->height - rect.y1, rect.x1, gc->drawable->height - rect.y0};
}

}  // namespace

bool create_region_list(WindowRecord* window) {
  window->regions = heap_new<BufferRegionList>();
  return window->regions != nullptr;
}

// destroy_region unlinks what it destroys, so taking the first region again and again empties the
// list and ends the loop.
void destroy_region_list(WindowRecord* window) {
  while (window->regions && window->regions->head.next) destroy_region(window->regions->head.next);
  heap_delete(window->regions);
}

GLuint APIENTRY glNewBufferRegion_impl(GLenum type) {
  GLContext* gc = current_context();
  DriverLock lock;
  BufferRegionList* list = gc->drawable->window->regions;
  // GLenum is unsigned, so one comparison refuses everything but the front and the back.
  if (!list || type > back_region) return no_region;
  auto* region = heap_new<BufferRegion>();
  if (!region) return no_region;
  region->number = ++list->last_number;
  region->type = type;
  // Linked before it has a surface, because destroy_region, which cleans up after a failure,
  // unlinks the region.
  link_behind(list->head, region);

  if (create_region_surface(gc, region, blitter_for(gc, region))) return region->number;
  destroy_region(region);
  return no_region;
}

void APIENTRY glDeleteBufferRegion_impl(GLuint number) {
  DriverLock lock;
  // A number that is not in the list is ignored.
  if (BufferRegion* region = find_region(current_context(), number)) destroy_region(region);
}

void APIENTRY glReadBufferRegion_impl(GLuint number, GLint x, GLint y, GLsizei width, GLsizei height) {
  GLContext* gc = current_context();
  DriverLock lock;
  BufferRegion* region = find_region(gc, number);
  if (!region) return;
  const SurfaceBlitter buffer = blitter_for(gc, region);
  if (!buffer) return;

  // The surface is kept while its size still matches and its memory is there. Otherwise it is made
  // anew, and pixels saved earlier outside this rectangle are gone.
  const bool fits = region->width == gc->drawable->width && region->height == gc->drawable->height &&
                    region->surface->IsLost() == DD_OK;
  if (!fits && !create_region_surface(gc, region, buffer)) {
    // The region is not freed but loses its number: later calls with the old one find nothing, and
    // destroy_region_list frees it with the rest.
    region->number = no_region;
    return;
  }
  const Rect pixels = buffer.clip(window_rect(gc, x, y, width, height));
  // The region holds window coordinates, so the target rectangle is used as it is, while the
  // source goes through place to find the same pixels in the buffer's surface.
  RECT from = buffer.place(pixels), to = to_win32(pixels);
  if (!pixels.empty()) region->surface->Blt(&to, buffer.surface(), &from, DDBLT_ASYNC, nullptr);
}

void APIENTRY glDrawBufferRegion_impl(GLuint number, GLint x, GLint y, GLsizei width, GLsizei height, GLint x_dest,
                                      GLint y_dest) {
  GLContext* gc = current_context();
  DriverLock lock;
  const BufferRegion* region = find_region(gc, number);
  if (!region) return;
  const SurfaceBlitter buffer = blitter_for(gc, region);
  if (!buffer) return;

  // The region's rows are those of the window as it was when they were saved.
  const Rect source = window_rect(gc, x, y, width, height).moved(0, region->height - gc->drawable->height);
  const Rect destination = window_rect(gc, x_dest, y_dest, width, height);
  // Say the region was saved at height 480 and the window is now 600 high. The lowest 100 rows are
  // 500 to 600 here, and moved by -120 they are the region's 380 to 480. Drawn back to y 0 they go
  // to 500 to 600, so dy is 120.
  const int dx = destination.x0 - source.x0, dy = destination.y1 - source.y1;
  // Cut to the region first, then moved to the destination and clipped there. Moving the result
  // back gives a source of the same size, so the blit does not stretch.
  const Rect pixels = buffer.clip(intersect(source, {0, 0, region->width, region->height}).moved(dx, dy));
  RECT from = to_win32(pixels.moved(-dx, -dy));
  if (!pixels.empty()) buffer.blit(buffer.place(pixels), region->surface, &from, DDBLT_ASYNC, nullptr);
}

GLuint APIENTRY glBufferRegionEnabled_impl() {
  constexpr uint32_t ample_memory = 8 << 20;
  constexpr int too_wide = 952, too_wide_at_32_bits = 800;
  GLContext* gc = current_context();
  DriverLock lock;
  // The width decides when the query gives no answer: 1024 at 16 bits or 800 at 32 is refused,
  // while 640 at 32 is left to the device's flag. So is an answer below 8 << 20.
  if (uint32_t memory; escape_query_113(gc, &memory)) {
    if (memory >= ample_memory) return GL_TRUE;
  } else {
    const WindowRecord* window = gc->drawable->window;
    if (window_display_width(window) >= (window_display_bpp(window) > 16 ? too_wide_at_32_bits : too_wide))
      return GL_FALSE;
  }
  return gc->device.flags.has(DriverFlag::buffer_regions);
}

}  // namespace zephrel
