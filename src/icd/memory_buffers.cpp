// The buffers that only the processor reaches: system memory, DIB sections and the application's bitmap.
#include <numeric>
#include <utility>

#include "gl/limits.h"
#include "icd/buffers.h"
#include "icd/heap.h"
#include "icd/window_record.h"
#include "swrast/swrast.h"

namespace zephrel {

namespace {

// Only colour and depth are cleared this way, so an element has two bytes or four.
bool memory_buffer_clear(DrawableBuffer* buffer, Drawable* drawable, uint32_t value, const Rect& rect) {
  const Rect pixels = intersect(rect, {0, 0, drawable->width, drawable->height});
  if (pixels.empty()) return true;

  const int element_size = buffer->element_size;
  // The front buffer is the whole bitmap, so the window's rows begin at screen_y there. The other
  // buffers have the drawable's own origin.
  const int first_row = pixels.y0 + (buffer == &drawable->front ? drawable->screen_y : 0);
  uint8_t* first = buffer->base + first_row * buffer->pitch + pixels.x0 * element_size;
  // The distance from the end of one filled row to the start of the next. With a pitch of 2048 and
  // 100 elements of 4 bytes it is 1648; with a pitch of -2048 it is -2448, which leads to the row
  // before in memory.
  const ptrdiff_t skip = buffer->pitch - pixels.width() * element_size;
  if (element_size == 4)
    fill_rect32(first, pixels.width(), pixels.height(), skip, value);
  else
    fill_rect16(first, pixels.width(), pixels.height(), skip, static_cast<uint16_t>(value));
  return true;
}

// System memory

void sysmem_buffer_free(DrawableBuffer* buffer, Drawable*, uint32_t) {
  heap_delete(buffer->block);
  buffer->allocated_bytes = 0;
}

// It only grows.
bool sysmem_buffer_alloc(DrawableBuffer* buffer, Drawable* drawable, GLContext*) {
  constexpr uintptr_t alignment = 2048;
  const int pitch = drawable->width * buffer->element_size;
  const size_t bytes = static_cast<size_t>(pitch) * drawable->height;
  // Bytes are compared, not width and height. At 2 bytes an element, a block made for 640 by 480
  // (614400 bytes) also serves 800 by 300 (480000 bytes), with the pitch going from 1280 to 1600.
  if (bytes > buffer->allocated_bytes) {
    free_buffer(buffer, drawable, 0);
    buffer->block = heap_alloc(bytes + alignment - 1);
    if (!buffer->block) return false;
    buffer->allocated_bytes = bytes;
    // Moves up to the next multiple of 2048. A block at address 4112 is 16 past one, so 2032 is
    // added, giving 6144. The step is at most 2047, which is what was allocated on top.
    buffer->base = static_cast<uint8_t*>(buffer->block) + -reinterpret_cast<uintptr_t>(buffer->block) % alignment;
  }
  buffer->width = drawable->width;
  buffer->height = drawable->height;
  buffer->pitch = pitch;
  return true;
}

// DIB sections

struct SectionInfo {
  BITMAPINFOHEADER header;
  union {
    DWORD colors[2];
    DWORD masks[3];
    WORD palette_indexes[256];
  };
};

HBITMAP create_section(const Drawable* drawable, int width, int height, int bits, void** memory) {
  SectionInfo info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = -height;  // the top row first
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bits);
  if (bits == 1) {
    info.colors[1] = RGB(255, 255, 255);
  } else if (bits == 8) {
    // With DIB_PAL_COLORS the table holds palette indexes instead of colours, so here each pixel
    // value stands for the palette entry of the same number.
    std::iota(std::begin(info.palette_indexes), std::end(info.palette_indexes), WORD{0});
  } else if (bits == 16) {
    // Without explicit masks, a 16-bit DIB has five bits for each colour; these give green six.
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800, info.masks[1] = 0x07E0, info.masks[2] = 0x001F;
  }
  return CreateDIBSection(drawable->visual.memory_dc ? drawable->window->hdc : nullptr,
                          reinterpret_cast<BITMAPINFO*>(&info), bits == 8 ? DIB_PAL_COLORS : DIB_RGB_COLORS, memory,
                          nullptr, 0);
}

void dib_buffer_free(DrawableBuffer* buffer, Drawable*, uint32_t) {
  // GDI does not delete a bitmap that is selected into a device context, so the old one is
  // selected back first. The fields are left null, so a half-made buffer or a second call does no
  // harm.
  const auto dc = static_cast<HDC>(std::exchange(buffer->dc, nullptr));
  if (void* old_bitmap = std::exchange(buffer->old_bitmap, nullptr)) SelectObject(dc, old_bitmap);
  if (void* section = std::exchange(buffer->section, nullptr)) DeleteObject(section);
  if (dc) DeleteDC(dc);
}

// It is made again only when the window outgrows it.
bool dib_buffer_alloc(DrawableBuffer* buffer, Drawable* drawable, GLContext*) {
  constexpr int row_alignment_bits = 128;
  if (drawable->width <= buffer->width && drawable->height <= buffer->height) return true;
  free_buffer(buffer, drawable, 0);

  const int bits = buffer->bits_per_element;
  // Rows are rounded up to 16 bytes. At 16 bits that is 8 pixels, so a width of 635 becomes 640
  // and the window can grow to that before a new section is needed.
  const int width = round_up(drawable->width, row_alignment_bits / bits), height = drawable->height + 1;
  void* memory = nullptr;
  buffer->section = create_section(drawable, width, height, bits, &memory);
  if (buffer->section) buffer->dc = CreateCompatibleDC(nullptr);
  if (buffer->dc) buffer->old_bitmap = SelectObject(static_cast<HDC>(buffer->dc), buffer->section);
  // Each step runs only if the one before it worked, so this test stands for all three.
  if (!buffer->old_bitmap) return false;
  buffer->width = width;
  buffer->height = height;
  buffer->base = static_cast<uint8_t*>(memory);
  // Agrees with GDI's own row size, since a multiple of 16 bytes is also a multiple of the 4 that
  // a DIB row is padded to.
  buffer->pitch = width * bits / 8;
  return true;
}

// The bitmap of a memory device context. The application may select another at any time, so each lock looks again.

// False when the processor cannot draw into it in the drawable's format.
bool describe_bitmap(const WindowRecord* window, DIBSECTION* section) {
  const HGDIOBJ bitmap = GetCurrentObject(window->hdc, OBJ_BITMAP);
  // A device-dependent bitmap gives no bmBits, so only DIB sections pass.
  return bitmap && GetObjectA(bitmap, sizeof *section, section) && section->dsBm.bmBits &&
         section->dsBm.bmBitsPixel == window->drawable.front.bits_per_element;
}

bool is_top_down(const DIBSECTION& section) { return section.dsBmih.biHeight < 0; }

bool bitmap_buffer_alloc(DrawableBuffer*, Drawable*, GLContext*) { return true; }

LockResult bitmap_buffer_lock(DrawableBuffer* buffer, Drawable* drawable, GLContext*) {
  DIBSECTION section{};
  if (!describe_bitmap(drawable->window, &section)) return LockResult::failed;
  const BITMAP& bitmap = section.dsBm;
  if (bitmap.bmWidth < drawable->width || bitmap.bmHeight < drawable->height) return LockResult::failed;
  // GDI may still hold drawing calls in its batch; they must reach the bitmap before the processor
  // touches it.
  GdiFlush();
  buffer->section = GetCurrentObject(drawable->window->hdc, OBJ_BITMAP);
  buffer->width = bitmap.bmWidth;
  buffer->height = bitmap.bmHeight;
  buffer->base = static_cast<uint8_t*>(bitmap.bmBits);
  buffer->pitch = round_up(bitmap.bmWidthBytes, 4);
  // Stored rows that run against the drawable's direction are walked backwards. With 100 rows of
  // 400 bytes, base moves on by 39600 to the last stored row and the pitch becomes -400, so row 99
  // is the first one in memory.
  if (is_top_down(section) != drawable->y_inverted) {
    buffer->base += (buffer->height - 1) * buffer->pitch;
    buffer->pitch = -buffer->pitch;
  }
  // Of a bitmap larger than any window, the lower left corner is used.
  drawable->screen_y = drawable->y_inverted ? buffer->height - drawable->height : 0;
  return LockResult::locked;
}

}  // namespace

void measure_bitmap(WindowRecord* window) {
  DIBSECTION section{};
  if (!describe_bitmap(window, &section)) return;
  // The first bitmap settles the direction of the rows.
  if (window->client.empty()) window->drawable.y_inverted = is_top_down(section);
  window->client = {0, 0, std::min<int>(section.dsBm.bmWidth, limits::viewport_size),
                    std::min<int>(section.dsBm.bmHeight, limits::viewport_size)};
}

void init_sysmem_buffer(DrawableBuffer* buffer, int bits) {
  init_buffer(buffer, bits);
  buffer->allocate = sysmem_buffer_alloc;
  buffer->clear = memory_buffer_clear;
  buffer->free = sysmem_buffer_free;
}

void init_dib_buffer(DrawableBuffer* buffer, int bits) {
  init_buffer(buffer, bits);
  buffer->allocate = dib_buffer_alloc;
  buffer->clear = memory_buffer_clear;
  buffer->free = dib_buffer_free;
}

// The one kind here with a lock of its own, as address, size and pitch may differ each time. The
// bitmap belongs to the application, so dib_buffer_free is not installed.
void init_bitmap_buffer(DrawableBuffer* buffer, int bits) {
  init_buffer(buffer, bits);
  buffer->allocate = bitmap_buffer_alloc;
  buffer->lock = bitmap_buffer_lock;
  buffer->clear = memory_buffer_clear;
}

}  // namespace zephrel
