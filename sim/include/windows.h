// The part of Win32 that the driver uses. Built for i386, layouts and calling conventions are those of 32-bit
// Windows; natively only pointers and the pointer-sized integers grow.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __i386__
// Declares the Win32 types, constants and functions for two builds from one source. On i386 the
// callee removes the arguments from the stack, so a function or pointer declared without WINAPI
// would leave the stack unbalanced. Elsewhere the macro is empty and the platform's normal
// convention applies. Nothing here implements a function; the static_asserts guard the layouts
// that binary interfaces depend on.
#define WINAPI __attribute__((__stdcall__))
#else
#define WINAPI
#endif
// Procedures handed to the system need the same convention, because the system is then the caller.
#define CALLBACK WINAPI

// Scalars and handles

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = unsigned;
using BOOL = int;
using CHAR = char;
using SIZE_T = size_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = LONG;
using COLORREF = DWORD;
using LPVOID = void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;

using HANDLE = void*;
using HGLOBAL = HANDLE;
using HGDIOBJ = void*;
using HINSTANCE = struct InstanceHandle*;
using HMODULE = HINSTANCE;
using HKEY = struct KeyHandle*;
using HWND = struct WindowHandle*;
using HDESK = struct DesktopHandle*;
using HDC = struct DeviceContextHandle*;
using HBITMAP = struct BitmapHandle*;
using HBRUSH = struct BrushHandle*;

using PROC = INT_PTR(WINAPI*)();
using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using WNDENUMPROC = BOOL(CALLBACK*)(HWND, LPARAM);

#define FALSE 0
#define TRUE 1

// Both macros go through ULONG_PTR and so accept WPARAM and LPARAM of either width: 0x12345678
// splits into 0x5678 and 0x1234. Bits above 31 are dropped.
#define LOWORD(value) (static_cast<WORD>(static_cast<ULONG_PTR>(value) & 0xFFFF))
#define HIWORD(value) (static_cast<WORD>((static_cast<ULONG_PTR>(value) >> 16) & 0xFFFF))
// Red is the lowest byte: RGB(0x11, 0x22, 0x33) is 0x332211. Arguments are not masked, so a value
// above 255 spills into the next channel.
#define RGB(red, green, blue) (static_cast<COLORREF>((red) | (green) << 8 | (blue) << 16))
// Success is any value that is not negative, so a result other than S_OK can still be a success.
#define SUCCEEDED(result) (static_cast<HRESULT>(result) >= 0)
#define FAILED(result) (static_cast<HRESULT>(result) < 0)

constexpr HRESULT S_OK = 0;
// The cast keeps the bit pattern, whose top bit makes the signed value negative and thus a
// failure.
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

struct POINT {
  LONG x, y;
};

// Right and bottom lie just outside the area: {10, 20, 74, 84} is 64 by 64.
struct RECT {
  LONG left, top, right, bottom;
};
using LPRECT = RECT*;

struct GUID {
  DWORD Data1;
  WORD Data2, Data3;
  BYTE Data4[8];
};
using IID = GUID;

// Process, memory and threads

constexpr DWORD DLL_PROCESS_DETACH = 0, DLL_PROCESS_ATTACH = 1, DLL_THREAD_ATTACH = 2, DLL_THREAD_DETACH = 3;
constexpr DWORD VER_PLATFORM_WIN32s = 0, VER_PLATFORM_WIN32_WINDOWS = 1, VER_PLATFORM_WIN32_NT = 2;
constexpr UINT GMEM_FIXED = 0, GMEM_ZEROINIT = 0x40, GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// INFINITE and WAIT_FAILED have the same bits, but one is a timeout passed in and the other a
// result.
constexpr DWORD INFINITE = 0xFFFFFFFF, WAIT_OBJECT_0 = 0, WAIT_FAILED = 0xFFFFFFFF;
// Index 0 is a valid TLS index, so failure needs this value.
constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;

// The caller sets dwOSVersionInfoSize before GetVersionExA, which uses it to recognise the
// structure.
struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformId;
  CHAR szCSDVersion[128];
};

struct MEMORYSTATUS {
  DWORD dwLength, dwMemoryLoad;
  SIZE_T dwTotalPhys, dwAvailPhys, dwTotalPageFile, dwAvailPageFile, dwTotalVirtual, dwAvailVirtual;
};

// Must be initialized before its first use and must stay at its address until it is deleted, so it
// cannot be copied or moved.
struct CRITICAL_SECTION {
  void* DebugInfo;
  LONG LockCount, RecursionCount;
  HANDLE OwningThread, LockSemaphore;
  ULONG_PTR SpinCount;
};

// Left incomplete: only pointers to it can be passed.
struct SECURITY_ATTRIBUTES;

extern "C" {
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL WINAPI GlobalFree(HGLOBAL block);
SIZE_T WINAPI GlobalSize(HGLOBAL block);
void WINAPI GlobalMemoryStatus(MEMORYSTATUS* status);

BOOL WINAPI GetVersionExA(OSVERSIONINFOA* version);
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size);
[[noreturn]] void WINAPI ExitProcess(UINT code);
int WINAPI lstrcmpiA(LPCSTR first, LPCSTR second);

DWORD WINAPI GetCurrentThreadId();
void WINAPI Sleep(DWORD milliseconds);
DWORD WINAPI TlsAlloc();
BOOL WINAPI TlsFree(DWORD index);
HANDLE WINAPI CreateMutexA(SECURITY_ATTRIBUTES* attributes, BOOL owned, LPCSTR name);
// A thread that already owns the mutex gets through at once, but owes one ReleaseMutex for each
// successful wait.
DWORD WINAPI WaitForSingleObject(HANDLE mutex, DWORD milliseconds);
BOOL WINAPI ReleaseMutex(HANDLE mutex);
BOOL WINAPI CloseHandle(HANDLE mutex);
void WINAPI InitializeCriticalSection(CRITICAL_SECTION* section);
void WINAPI DeleteCriticalSection(CRITICAL_SECTION* section);
void WINAPI EnterCriticalSection(CRITICAL_SECTION* section);
void WINAPI LeaveCriticalSection(CRITICAL_SECTION* section);

// Native build only: the word at 0xBF0 of the thread block, which the system keeps for the OpenGL driver.
extern __thread void* system_gl_driver_word;

// Native build only: CPUID's eax, ebx, ecx and edx. False when the processor lacks the instruction.
bool system_cpuid(unsigned leaf, unsigned registers[4]);
}

// Registry

#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000005))))
constexpr DWORD KEY_READ = 0x20019, REG_SZ = 1;
// Registry functions return the error itself, so 0 is success, the reverse of functions that
// return BOOL.
constexpr LONG ERROR_SUCCESS = 0, ERROR_FILE_NOT_FOUND = 2, ERROR_INVALID_HANDLE = 6, ERROR_MORE_DATA = 234;

extern "C" {
LONG WINAPI RegOpenKeyExA(HKEY parent, LPCSTR path, DWORD options, DWORD access, HKEY* key);
// On entry size is the room in data, on return the bytes stored or needed. A REG_SZ value may come
// without a terminating zero, so the reader has to add one.
LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG WINAPI RegCloseKey(HKEY key);
}

// Windows and messages

constexpr UINT WM_DESTROY = 0x2, WM_SETFOCUS = 0x7, WM_KILLFOCUS = 0x8, WM_WINDOWPOSCHANGED = 0x47,
               WM_DISPLAYCHANGE = 0x7E, WM_NCPAINT = 0x85, WM_SYSCOMMAND = 0x112, WM_TIMER = 0x113,
               WM_POWERBROADCAST = 0x218, WM_USER = 0x400;
// The system uses the low four bits of a WM_SYSCOMMAND wparam itself; mask with 0xFFF0 before
// comparing with SC_SCREENSAVE.
constexpr WPARAM SC_SCREENSAVE = 0xF140, PBT_APMSUSPEND = 4, PBT_APMRESUMESUSPEND = 7;
constexpr int GWLP_WNDPROC = -4;

#ifdef __i386__
// 32-bit Windows exports only the plain names. The macros also rewrite the prototypes below, which
// then declare GetWindowLongA and SetWindowLongA.
#define GetWindowLongPtrA GetWindowLongA
#define SetWindowLongPtrA SetWindowLongA
#endif

extern "C" {
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
// Returns the previous value. When a window procedure is replaced, that value must be kept, since
// CallWindowProcA needs it to pass messages on.
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The enumeration goes on while visit returns TRUE.
BOOL WINAPI EnumDesktopWindows(HDESK desktop, WNDENUMPROC visit, LPARAM argument);
HWND WINAPI GetForegroundWindow();
HWND WINAPI GetParent(HWND window);
BOOL WINAPI IsWindow(HWND window);
int WINAPI GetClassNameA(HWND window, LPSTR name, int size);
// The rectangle starts at 0, 0; ClientToScreen turns its corners into screen positions.
BOOL WINAPI GetClientRect(HWND window, RECT* rect);
BOOL WINAPI ClientToScreen(HWND window, POINT* point);
HDC WINAPI GetDC(HWND window);
// Pairs with GetDC, whereas a context from CreateCompatibleDC ends with DeleteDC.
int WINAPI ReleaseDC(HWND window, HDC dc);
HWND WINAPI WindowFromDC(HDC dc);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
}

// GDI

constexpr DWORD OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_BITMAP = 7, OBJ_MEMDC = 10;
constexpr int WHITE_BRUSH = 0, BLACK_BRUSH = 4;
constexpr DWORD BI_RGB = 0, BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1;
constexpr DWORD RDH_RECTANGLES = 1;
constexpr DWORD PFD_DOUBLEBUFFER = 0x1, PFD_STEREO = 0x2, PFD_DRAW_TO_WINDOW = 0x4, PFD_DRAW_TO_BITMAP = 0x8,
                PFD_SUPPORT_GDI = 0x10, PFD_SUPPORT_OPENGL = 0x20;
constexpr BYTE PFD_TYPE_RGBA = 0, PFD_MAIN_PLANE = 0;

struct PIXELFORMATDESCRIPTOR {
  WORD nSize, nVersion;
  DWORD dwFlags;
  BYTE iPixelType, cColorBits;
  BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift, cAlphaBits, cAlphaShift;
  BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
  BYTE cDepthBits, cStencilBits, cAuxBuffers, iLayerType, bReserved;
  DWORD dwLayerMask, dwVisibleMask, dwDamageMask;
};

struct LAYERPLANEDESCRIPTOR;

struct BITMAP {
  LONG bmType, bmWidth, bmHeight, bmWidthBytes;
  WORD bmPlanes, bmBitsPixel;
  LPVOID bmBits;
};

// A negative biHeight means that the top row is stored first: -64 is 64 rows from the top down.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth, biHeight;
  WORD biPlanes, biBitCount;
  DWORD biCompression, biSizeImage;
  LONG biXPelsPerMeter, biYPelsPerMeter;
  DWORD biClrUsed, biClrImportant;
};

// Blue comes first in memory, the reverse of a COLORREF.
struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

// The array is only the start of what follows the header. BI_BITFIELDS puts three DWORD masks
// there, 40 + 12 = 52 bytes in all, more than this type's 44.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

struct RGNDATAHEADER {
  DWORD dwSize, iType, nCount, nRgnSize;
  RECT rcBound;
};

// Buffer begins a run of nCount RECTs, so three of them need 32 + 3 * 16 = 80 bytes.
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};
using LPRGNDATA = RGNDATA*;

extern "C" {
// Positive is success, 0 means the escape is not supported, and negative is an error.
int WINAPI ExtEscape(HDC dc, int escape, int input_size, LPCSTR input, int output_size, LPSTR output);
int WINAPI GetPixelFormat(HDC dc);
int WINAPI DescribePixelFormat(HDC dc, int format, UINT size, PIXELFORMATDESCRIPTOR* descriptor);
// GDI may batch drawing, so this has to come before the bits of a DIB section are touched
// directly.
BOOL WINAPI GdiFlush();

DWORD WINAPI GetObjectType(HGDIOBJ object);
int WINAPI GetObjectA(HANDLE object, int size, LPVOID description);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
HGDIOBJ WINAPI GetStockObject(int which);
// Returns the object that was selected before; select it again before deleting the new one.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
}

// No pointers in these three, so the sizes hold in both builds.
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(PIXELFORMATDESCRIPTOR) == 40 && sizeof(RGNDATAHEADER) == 32);
static_assert(sizeof(void*) != 4 || (sizeof(CRITICAL_SECTION) == 24 && sizeof(DIBSECTION) == 84));
