// The names that the driver exports.
#pragma once

// Applies a macro X to each exported name, so that declarations, lookups and bindings share one
// list; each name must also be a member of DriverExports.
#define DRIVER_EXPORTS(X)      \
  X(DllMain)                   \
  X(DrvCreateContext)          \
  X(DrvCreateLayerContext)     \
  X(DrvSetContext)             \
  X(DrvReleaseContext)         \
  X(DrvDeleteContext)          \
  X(DrvShareLists)             \
  X(DrvCopyContext)            \
  X(DrvGetProcAddress)         \
  X(DrvValidateVersion)        \
  X(DrvDescribeLayerPlane)     \
  X(DrvGetLayerPaletteEntries) \
  X(DrvRealizeLayerPalette)    \
  X(DrvSetLayerPaletteEntries)
