// From a pixel format's descriptor to a VisualConfig.
#include "icd/visual.h"

#include "base/field.h"
#include "icd/context_record.h"

namespace zephrel {

// Translates a Win32 pixel format descriptor into the GL core's own description. Flags become
// booleans, the has_ fields follow from nonzero bit counts, and the colour masks are built from
// shift and width; 8 stencil bits, for example, give has_stencil true and stencil_bits 8. The
// whole struct is overwritten, so a Drawable's copy must have memory_dc set after this call.
void build_visual_config(VisualConfig* visual, const PIXELFORMATDESCRIPTOR& format) {
  *visual = {
      .double_buffered = (format.dwFlags & PFD_DOUBLEBUFFER) != 0,
      .stereo = (format.dwFlags & PFD_STEREO) != 0,
      .has_accum = format.cAccumBits != 0,
      .has_depth = format.cDepthBits != 0,
      .has_stencil = format.cStencilBits != 0,
      .red_bits = format.cRedBits,
      .green_bits = format.cGreenBits,
      .blue_bits = format.cBlueBits,
      .alpha_bits = format.cAlphaBits,
      .red_mask = Field{format.cRedShift, format.cRedBits}.mask(),
      .green_mask = Field{format.cGreenShift, format.cGreenBits}.mask(),
      .blue_mask = Field{format.cBlueShift, format.cBlueBits}.mask(),
      .alpha_mask = Field{format.cAlphaShift, format.cAlphaBits}.mask(),
      .color_bits = format.cColorBits,
      .accum_red_bits = format.cAccumRedBits,
      .accum_green_bits = format.cAccumGreenBits,
      .accum_blue_bits = format.cAccumBlueBits,
      .accum_alpha_bits = format.cAccumAlphaBits,
      .depth_bits = format.cDepthBits,
      .stencil_bits = format.cStencilBits,
      .memory_dc = false,
  };
}

}  // namespace zephrel
