// Device contexts, DIB sections and brushes. Only memory device contexts can be painted.
#include "win32/gdi.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <variant>

#include "machine.h"
#include "raster.h"
#include "win32/pixel_format.h"

namespace zsim {
namespace {

// A bitmap of exactly this size, 67,108,864 bytes, is still accepted.
constexpr int64_t largest_bitmap_bytes = 64 << 20;

// The bitmap is kept as a handle and looked up at each use, so a context never holds a pointer
// into another entry.
struct DeviceContext {
  HGDIOBJ bitmap;  // null unless it is a memory device context
  int pixel_format;
};

struct Bitmap {
  BITMAPINFOHEADER header;
  // CreateDIBSection and GetObjectA hand out the address of these bytes. They must not be resized
  // once the bitmap is in the table; moving the Bitmap there keeps the buffer where it is.
  std::vector<uint8_t> bytes;

  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which take 4 words or 16
  // bytes. The sum is done in 64 bits because width times depth can exceed an int.
  int64_t row_bytes() const { return (int64_t{header.biWidth} * header.biBitCount + 31) / 32 * 4; }
  int height() const { return std::abs(header.biHeight); }

  // A positive height means that the bottom row comes first in memory. The origin is then the last
  // stored row and the pitch is negative: 3 rows of 16 bytes start at offset 32 with pitch -16.
  // The result points into bytes and must not outlive the bitmap.
  Raster raster() {
    const ptrdiff_t pitch = row_bytes();
    if (header.biHeight < 0) return {bytes.data(), pitch, header.biWidth, height(), header.biBitCount};
    return {bytes.data() + bytes.size() - pitch, -pitch, header.biWidth, height(), header.biBitCount};
  }
};

struct Brush {
  COLORREF color;
};

// The owner decides who may delete an object. The driver can delete only its own, and only those
// count as leaks. DeleteObject on a system object succeeds and does nothing.
enum class Owner { system, application, driver };

struct Object {
  // report_gdi_leaks uses the position of each alternative as an index, so a change of order here
  // must be made there too.
  std::variant<DeviceContext, Bitmap, Brush> value;
  Owner owner;
};

// All handles of every kind live in one table, guarded by MachineLock in the functions that the
// driver calls.
struct {
  std::map<const void*, Object> objects;
  HGDIOBJ stock_bitmap = nullptr, white_brush = nullptr, black_brush = nullptr;
} gdi;

// Objects belong to the driver unless the caller says otherwise. Map entries stay in place, so
// pointers from find survive later additions and end only when their own entry is erased.
template <typename Handle = HGDIOBJ, typename T>
Handle add(T value, Owner owner = Owner::driver) {
  const Handle handle = new_handle<Handle>();
  gdi.objects.emplace(handle, Object{std::move(value), owner});
  return handle;
}

// Null means either a dead handle or an object of another kind.
template <typename T>
T* find(const void* handle) {
  const auto found = gdi.objects.find(handle);
  return found == gdi.objects.end() ? nullptr : std::get_if<T>(&found->second.value);
}

// Null passes without a fault: it is what a failed creation gave.
template <typename T>
T* require(const void* handle, const char* caller) {
  T* object = find<T>(handle);
  if (!object && handle) fault(std::string(caller) + " was given a dead handle or one of the wrong kind");
  return object;
}

// Goes from the context to its bitmap's handle and on to the bitmap. A display context has no
// bitmap, so painting or selecting on one is a fault.
Bitmap* selected_bitmap(const void* dc, const char* caller) {
  const DeviceContext* context = require<DeviceContext>(dc, caller);
  if (context && !context->bitmap) fault(std::string(caller) + " needs a memory device context");
  return context ? find<Bitmap>(context->bitmap) : nullptr;
}

bool is_selected(HGDIOBJ bitmap) {
  return std::ranges::any_of(gdi.objects, [bitmap](const auto& entry) {
    const DeviceContext* context = std::get_if<DeviceContext>(&entry.second.value);
    return context && context->bitmap == bitmap;
  });
}

HBITMAP add_bitmap(const BITMAPINFOHEADER& header, Owner owner) {
  const int bits = header.biBitCount;
  if (bits != 1 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  // Only the height may be negative, for a top-down bitmap.
  if (header.biSize != sizeof header || header.biPlanes != 1 || header.biWidth < 1 || header.biHeight == 0) {
    return nullptr;
  }
  // The bitmap is made without bytes first, so that its own row_bytes gives the size before any
  // memory is taken.
  Bitmap bitmap{header, {}};
  const int64_t size = bitmap.row_bytes() * bitmap.height();
  if (size > largest_bitmap_bytes) return nullptr;
  bitmap.bytes.resize(size);
  return add<HBITMAP>(std::move(bitmap), owner);
}

// Sixteen bits need BI_BITFIELDS, because BI_RGB at that depth means 5-5-5 and the pixels here are
// 5-6-5.
BITMAPINFOHEADER bitmap_header(int width, int height, WORD bits) {
  return {sizeof(BITMAPINFOHEADER), width, height, 1, bits, bits == 16 ? BI_BITFIELDS : BI_RGB, 0, 0, 0, 0, 0};
}

// Palettes are not kept: in one bit black is 0 and all else 1, and in eight the colour's low byte is the index.
uint32_t pixel_of(COLORREF color, int bits) {
  // A COLORREF has red in its low byte, while the pixels have blue there. RGB(255, 128, 0) becomes
  // 0xFC00 in 16 bits and 0xFF8000 in 24 or 32.
  const uint32_t red = color & 0xFF, green = color >> 8 & 0xFF, blue = color >> 16 & 0xFF;
  if (bits == 8) return red;
  if (bits == 16) return red >> 3 << 11 | green >> 2 << 5 | blue >> 3;
  return red << 16 | green << 8 | blue;
}

}  // namespace

void reset_gdi() {
  // The table is emptied before the stock objects are made; the other way round would wipe them
  // out. Every earlier handle is dead after this.
  gdi = {};
  gdi.stock_bitmap = add_bitmap(bitmap_header(1, 1, 1), Owner::system);
  gdi.white_brush = add(Brush{RGB(255, 255, 255)}, Owner::system);
  gdi.black_brush = add(Brush{RGB(0, 0, 0)}, Owner::system);
}

void report_gdi_leaks(LeakReport& report) {
  constexpr const char* kinds[] = {"memory device contexts", "bitmaps", "brushes"};
  size_t counts[std::size(kinds)] = {};
  // The comparison adds 0 or 1. Display contexts belong to the system, so the contexts counted are
  // the driver's memory ones.
  for (const auto& [handle, object] : gdi.objects) counts[object.value.index()] += object.owner == Owner::driver;
  for (size_t kind = 0; kind < std::size(kinds); ++kind) report.add(counts[kind], kinds[kind]);
}

HDC create_display_dc(int pixel_format) { return add<HDC>(DeviceContext{nullptr, pixel_format}, Owner::system); }

void destroy_display_dc(void* dc) { gdi.objects.erase(dc); }

void* open_bitmap(const BitmapOptions& options) {
  MachineLock lock;
  // A bitmap format is never double-buffered, and its colour depth is the bitmap's own, not the
  // display's.
  const int format = pixel_format_number(
      {options.color_bits, false, options.depth_bits, options.alpha_bits, options.stencil_bits, options.accum_bits});
  if (format == 0) return nullptr;
  const int height = options.top_down ? -options.height : options.height;
  // As the application's objects, the bitmap and its context cannot be deleted by the driver and
  // are not reported as its leaks.
  const HBITMAP bitmap = add_bitmap(bitmap_header(options.width, height, options.color_bits), Owner::application);
  return bitmap ? add(DeviceContext{bitmap, format}, Owner::application) : nullptr;
}

void close_bitmap(void* dc) {
  MachineLock lock;
  // The bitmap goes first, because its handle is read from the context's entry.
  if (const DeviceContext* context = require<DeviceContext>(dc, __func__)) gdi.objects.erase(context->bitmap);
  gdi.objects.erase(dc);
}

RawPixels read_bitmap(void* dc) {
  MachineLock lock;
  Bitmap* bitmap = selected_bitmap(dc, __func__);
  // The copy runs from the top row down, whichever way the bitmap is stored.
  return bitmap ? bitmap->raster().read(bitmap->raster().bounds()) : RawPixels{};
}

}  // namespace zsim

using namespace zsim;

int WINAPI GetPixelFormat(HDC dc) {
  MachineLock lock;
  // A dead handle just gives 0 here, without a fault.
  const DeviceContext* context = find<DeviceContext>(dc);
  return context ? context->pixel_format : 0;
}

// FillRect writes straight to the bitmap's bytes, so nothing is ever queued.
BOOL WINAPI GdiFlush() { return TRUE; }

DWORD WINAPI GetObjectType(HGDIOBJ object) {
  MachineLock lock;
  if (const DeviceContext* context = find<DeviceContext>(object)) return context->bitmap ? OBJ_MEMDC : OBJ_DC;
  return find<Bitmap>(object) ? OBJ_BITMAP : find<Brush>(object) ? OBJ_BRUSH : 0;
}

// bmHeight is always positive; the header's height is negative for a top-down section.
int WINAPI GetObjectA(HANDLE object, int size, LPVOID description) {
  MachineLock lock;
  Bitmap* bitmap = find<Bitmap>(object);
  if (!bitmap || size < int{sizeof(BITMAP)}) return 0;
  const BITMAPINFOHEADER& header = bitmap->header;
  DIBSECTION section{};
  section.dsBm = {0, header.biWidth,    bitmap->height(),    static_cast<LONG>(bitmap->row_bytes()),
                  1, header.biBitCount, bitmap->bytes.data()};
  section.dsBmih = header;
  if (header.biBitCount == 16) std::ranges::copy(std::array{0xF800, 0x07E0, 0x001F}, section.dsBitfields);
  // A BITMAP is the first member of a DIBSECTION, so a buffer too small for the whole gets that
  // leading part.
  const int written = size < int{sizeof section} ? sizeof(BITMAP) : sizeof section;
  std::memcpy(description, &section, written);
  return written;
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
  MachineLock lock;
  const DeviceContext* context = find<DeviceContext>(dc);
  return context && type == OBJ_BITMAP ? context->bitmap : nullptr;
}

HGDIOBJ WINAPI GetStockObject(int which) {
  MachineLock lock;
  return which == WHITE_BRUSH ? gdi.white_brush : which == BLACK_BRUSH ? gdi.black_brush : nullptr;
}

// Only bitmaps can be selected. Both handles are checked before anything changes, and the previous
// bitmap is returned so that the caller can put it back.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
  MachineLock lock;
  if (!selected_bitmap(dc, __func__) || !require<Bitmap>(object, __func__)) return nullptr;
  return std::exchange(find<DeviceContext>(dc)->bitmap, object);
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  MachineLock lock;
  if (!object) return FALSE;
  const auto found = gdi.objects.find(object);
  // Device contexts count as missing here; they go through DeleteDC.
  const bool exists = found != gdi.objects.end() && !find<DeviceContext>(object);
  if (exists && found->second.owner == Owner::system) return TRUE;
  // Deleting a selected bitmap would leave a context with a dead handle, so the driver must select
  // another one first.
  if (!exists || found->second.owner != Owner::driver || is_selected(object)) {
    fault("DeleteObject of an object that is dead, selected or someone else's");
    return FALSE;
  }
  gdi.objects.erase(found);
  return TRUE;
}

HDC WINAPI CreateCompatibleDC(HDC) {
  MachineLock lock;
  // A new context holds the one-pixel stock bitmap, so it can be passed to SelectObject at once.
  return add<HDC>(DeviceContext{gdi.stock_bitmap, 0});
}

// The selected bitmap stays in the table and needs its own DeleteObject.
BOOL WINAPI DeleteDC(HDC dc) {
  MachineLock lock;
  if (!require<DeviceContext>(dc, __func__)) return FALSE;
  if (gdi.objects.at(dc).owner != Owner::driver) {
    fault("DeleteDC of someone else's device context");
    return FALSE;
  }
  return gdi.objects.erase(dc);
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  MachineLock lock;
  // The address given back through bits stays valid until the bitmap is deleted.
  const HBITMAP handle = add_bitmap(info->bmiHeader, Owner::driver);
  *bits = handle ? find<Bitmap>(handle)->bytes.data() : nullptr;
  return handle;
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  MachineLock lock;
  Bitmap* bitmap = selected_bitmap(dc, __func__);
  // Both handles are looked up before either result is tested, so each is checked even when the
  // other is bad.
  const Brush* paint = require<Brush>(brush, __func__);
  if (!bitmap || !paint) return FALSE;
  const Raster raster = bitmap->raster();
  raster.fill(*rect, pixel_of(paint->color, raster.bits));
  return TRUE;
}
