// The part of DirectDraw that the driver uses. The private methods only hold their places in the method tables.
#pragma once

#include <windows.h>

// Gives driver code the result codes, flags, descriptors and interfaces of DirectDraw. Calls go
// through method tables, so the order of the virtual methods is the binary contract: each
// placeholder fills one slot and traps if it is called. A caller gets its first object from
// DirectDrawCreate, sets a cooperative level, and then creates surfaces and clippers through that
// object. Structures that carry dwSize expect the caller to fill it in before a call.
constexpr HRESULT directdraw_error(DWORD code) { return static_cast<HRESULT>(0x88760000 | code); }

constexpr HRESULT DD_OK = S_OK;
// These share their values with the general COM codes, so a comparison cannot tell DDERR_GENERIC
// from E_FAIL.
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
// The code goes into the low half: 0x05F gives 0x8876005F, whose top bit makes FAILED true.
constexpr HRESULT DDERR_INCOMPATIBLEPRIMARY = directdraw_error(0x05F);
constexpr HRESULT DDERR_INVALIDOBJECT = directdraw_error(0x082);
constexpr HRESULT DDERR_INVALIDRECT = directdraw_error(0x096);
constexpr HRESULT DDERR_NOCLIPLIST = directdraw_error(0x0CD);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = directdraw_error(0x0D4);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = directdraw_error(0x0E1);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = directdraw_error(0x17C);
constexpr HRESULT DDERR_SURFACEBUSY = directdraw_error(0x1AE);
constexpr HRESULT DDERR_CANTLOCKSURFACE = directdraw_error(0x1B3);
constexpr HRESULT DDERR_SURFACELOST = directdraw_error(0x1C2);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = directdraw_error(0x234);
constexpr HRESULT DDERR_REGIONTOOSMALL = directdraw_error(0x236);
constexpr HRESULT DDERR_NOTLOCKED = directdraw_error(0x248);
constexpr HRESULT DDERR_WRONGMODE = directdraw_error(0x24B);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = directdraw_error(0x24E);

constexpr DWORD DDSCL_FULLSCREEN = 0x1, DDSCL_NORMAL = 0x8, DDSCL_EXCLUSIVE = 0x10;
// In DDSURFACEDESC::dwFlags these tell which fields hold a value; a field without its bit is to be
// ignored.
constexpr DWORD DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8, DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40, DDSCAPS_OVERLAY = 0x80, DDSCAPS_PRIMARYSURFACE = 0x200,
                DDSCAPS_SYSTEMMEMORY = 0x800, DDSCAPS_3DDEVICE = 0x2000, DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDPF_FOURCC = 0x4, DDPF_PALETTEINDEXED8 = 0x20, DDPF_RGB = 0x40;
// Being 0, DDLOCK_SURFACEMEMORYPTR cannot be tested with a bitwise and.
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x0, DDLOCK_WAIT = 0x1;
constexpr DWORD DDBLT_ASYNC = 0x200, DDBLT_COLORFILL = 0x400, DDBLT_WAIT = 0x1000000;

struct DDSCAPS {
  DWORD dwCaps;
};

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue, dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
  DWORD dwSize, dwFlags, dwFourCC, dwRGBBitCount, dwRBitMask, dwGBitMask, dwBBitMask, dwRGBAlphaBitMask;
};

// Field order and widths are part of the interface. lPitch is the distance in bytes between rows,
// which may exceed the width of the pixels, so code that walks lpSurface must step by it.
struct DDSURFACEDESC {
  DWORD dwSize, dwFlags, dwHeight, dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount, dwRefreshRate, dwAlphaBitDepth, dwReserved;
  LPVOID lpSurface;
  DDCOLORKEY ddckCKDestOverlay, ddckCKDestBlt, ddckCKSrcOverlay, ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

// The 19 unused words keep dwFillColor at byte 80, where DDBLT_COLORFILL finds it.
struct DDBLTFX {
  DWORD dwSize;
  DWORD unused_effects[19];
  DWORD dwFillColor;
  DDCOLORKEY ddckDestColorkey, ddckSrcColorkey;
};

// Eight words make 32 bytes, and 1 + 19 + 1 + 4 words make 100.
static_assert(sizeof(DDPIXELFORMAT) == 32 && sizeof(DDBLTFX) == 100);
// Checked only with 4-byte pointers, since lpSurface and its alignment enlarge the structure in a
// 64-bit build.
static_assert(sizeof(void*) != 4 || sizeof(DDSURFACEDESC) == 108);

// These three take slots 0 to 2 of every interface below. A virtual destructor here would add
// entries and shift all later slots; objects end through Release instead.
struct IUnknown {
  virtual HRESULT WINAPI QueryInterface(const IID& id, void** object) = 0;
  virtual ULONG WINAPI AddRef() = 0;
  virtual ULONG WINAPI Release() = 0;
};

// clang-format off
#define DDRAW_UNUSED(name) private: virtual void name() { __builtin_trap(); } public:

struct IDirectDrawClipper : IUnknown {
  virtual HRESULT WINAPI GetClipList(RECT* within, RGNDATA* list, DWORD* size) = 0;
  // GetHWnd and Initialize hold slots 4 and 5, which puts IsClipListChanged in slot 6.
  DDRAW_UNUSED(GetHWnd) DDRAW_UNUSED(Initialize)
  virtual HRESULT WINAPI IsClipListChanged(BOOL* changed) = 0;
  DDRAW_UNUSED(SetClipList)
  virtual HRESULT WINAPI SetHWnd(DWORD flags, HWND window) = 0;
};

struct IDirectDrawSurface : IUnknown {
  // With slots 3 and 4 held here, Blt is slot 5, at byte 20 of a 32-bit table.
  DDRAW_UNUSED(AddAttachedSurface) DDRAW_UNUSED(AddOverlayDirtyRect)
  virtual HRESULT WINAPI Blt(RECT* to, IDirectDrawSurface* source, RECT* from, DWORD flags, DDBLTFX* effects) = 0;
  DDRAW_UNUSED(BltBatch) DDRAW_UNUSED(BltFast) DDRAW_UNUSED(DeleteAttachedSurface)
  DDRAW_UNUSED(EnumAttachedSurfaces) DDRAW_UNUSED(EnumOverlayZOrders) DDRAW_UNUSED(Flip)
  DDRAW_UNUSED(GetAttachedSurface) DDRAW_UNUSED(GetBltStatus) DDRAW_UNUSED(GetCaps) DDRAW_UNUSED(GetClipper)
  DDRAW_UNUSED(GetColorKey) DDRAW_UNUSED(GetDC) DDRAW_UNUSED(GetFlipStatus) DDRAW_UNUSED(GetOverlayPosition)
  DDRAW_UNUSED(GetPalette) DDRAW_UNUSED(GetPixelFormat)
  virtual HRESULT WINAPI GetSurfaceDesc(DDSURFACEDESC* description) = 0;
  DDRAW_UNUSED(Initialize)
  virtual HRESULT WINAPI IsLost() = 0;
  // A successful Lock gives the address and pitch through the description, and must be paired with
  // Unlock before the surface is blitted.
  virtual HRESULT WINAPI Lock(RECT* rect, DDSURFACEDESC* description, DWORD flags, HANDLE event) = 0;
  DDRAW_UNUSED(ReleaseDC)
  virtual HRESULT WINAPI Restore() = 0;
  virtual HRESULT WINAPI SetClipper(IDirectDrawClipper* clipper) = 0;
  DDRAW_UNUSED(SetColorKey) DDRAW_UNUSED(SetOverlayPosition) DDRAW_UNUSED(SetPalette)
  virtual HRESULT WINAPI Unlock(LPVOID address) = 0;
};

// What both versions of the DirectDraw interface begin with.
struct DirectDrawMethods : IUnknown {
  // Holds slot 3, so that CreateClipper is slot 4 and CreateSurface, after CreatePalette, slot 6.
  DDRAW_UNUSED(Compact)
  virtual HRESULT WINAPI CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;
  DDRAW_UNUSED(CreatePalette)
  virtual HRESULT WINAPI CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, IUnknown* outer) = 0;
  DDRAW_UNUSED(DuplicateSurface) DDRAW_UNUSED(EnumDisplayModes) DDRAW_UNUSED(EnumSurfaces)
  DDRAW_UNUSED(FlipToGDISurface) DDRAW_UNUSED(GetCaps)
  virtual HRESULT WINAPI GetDisplayMode(DDSURFACEDESC* mode) = 0;
  DDRAW_UNUSED(GetFourCCCodes) DDRAW_UNUSED(GetGDISurface) DDRAW_UNUSED(GetMonitorFrequency)
  DDRAW_UNUSED(GetScanLine) DDRAW_UNUSED(GetVerticalBlankStatus) DDRAW_UNUSED(Initialize)
  DDRAW_UNUSED(RestoreDisplayMode)
  virtual HRESULT WINAPI SetCooperativeLevel(HWND window, DWORD flags) = 0;
};

struct IDirectDraw : DirectDrawMethods {};

// The added method lands in slot 21, right after SetCooperativeLevel. The five-parameter form
// belongs to this version of the interface, so an IDirectDraw pointer must first go through
// QueryInterface.
struct IDirectDraw2 : DirectDrawMethods {
  virtual HRESULT WINAPI SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refresh_rate, DWORD flags) = 0;
};

#undef DDRAW_UNUSED
// clang-format on

using LPDIRECTDRAW = IDirectDraw*;
using LPDIRECTDRAW2 = IDirectDraw2*;
using LPDIRECTDRAWSURFACE = IDirectDrawSurface*;
using LPDIRECTDRAWCLIPPER = IDirectDrawClipper*;

extern "C" HRESULT WINAPI DirectDrawCreate(GUID* device, IDirectDraw** object, IUnknown* outer);
