// The commands that set the store modes, the transfer state, the zoom and the read buffer.
#include <bit>

#include "base/math.h"
#include "base/rounding.h"
#include "gl/entry_points.h"
#include "gl/memory.h"
#include "pixel/pixel.h"
#include "pixel/span.h"

namespace zephrel {
namespace {

// Each GL_PACK_ name lies this far above its GL_UNPACK_ twin.
constexpr GLenum pack_distance = GL_PACK_SWAP_BYTES - GL_UNPACK_SWAP_BYTES;

// The six names from GL_PACK_SWAP_BYTES to GL_PACK_ALIGNMENT are consecutive numbers, so two
// comparisons find them.
constexpr bool is_pack_name(GLenum name) { return name >= GL_PACK_SWAP_BYTES && name <= GL_PACK_ALIGNMENT; }
// Other names pass unchanged, so an unknown one still reaches the default case in glPixelStorei
// and is reported there.
constexpr GLenum as_unpack_name(GLenum name) { return is_pack_name(name) ? name - pack_distance : name; }

void store_if(bool valid, int& mode, int value) {
  // A refused value leaves the mode as it was.
  if (!valid) return gl_record_error(GL_INVALID_VALUE);
  mode = value;
}

// Returns a pointer into the state so that one change_state call can serve all ten factors. Null
// means that the name is not a factor.
float* transfer_factor(PixelTransferState& transfer, GLenum name) {
  switch (name) {
    case GL_RED_SCALE: return &transfer.scale.r;
    case GL_GREEN_SCALE: return &transfer.scale.g;
    case GL_BLUE_SCALE: return &transfer.scale.b;
    case GL_ALPHA_SCALE: return &transfer.scale.a;
    case GL_DEPTH_SCALE: return &transfer.depth_scale;
    case GL_RED_BIAS: return &transfer.bias.r;
    case GL_GREEN_BIAS: return &transfer.bias.g;
    case GL_BLUE_BIAS: return &transfer.bias.b;
    case GL_ALPHA_BIAS: return &transfer.bias.a;
    case GL_DEPTH_BIAS: return &transfer.depth_bias;
    default: return nullptr;
  }
}

// To a multiple of the sub-pixel step, away from zero; a factor too large for round_nearest stays as it is.
float snap_zoom(float factor) {
  // The limit leaves room for the half step that is added before rounding: the sum stays below
  // 2^22.
  constexpr float rounding_range = 0x1p22f - 1;
  const float steps = factor / subpixel_step;
  if (math::abs(steps) >= rounding_range) return factor;
  // Written as a negation so that a NaN, which fails both comparisons, becomes 0 as well.
  if (!(math::abs(steps) > 0)) return 0;
  // Half a step outward turns rounding to nearest into rounding away from zero: 1.2 steps become
  // 1.7 and then 2, and -1.2 become -2.
  return float(round_nearest(steps + (factor > 0 ? 0.5f : -0.5f))) * subpixel_step;
}

GLenum check_read_buffer(const GLContext* gc, GLenum mode) {
  switch (mode) {
    case GL_FRONT:
    case GL_FRONT_LEFT:
    case GL_LEFT: return GL_NO_ERROR;
    case GL_BACK:
    case GL_BACK_LEFT: return gc->visual.double_buffered ? GL_NO_ERROR : GL_INVALID_OPERATION;
    // These are valid names for buffers that are not there, hence an invalid operation and not an
    // invalid enum.
    case GL_FRONT_RIGHT:
    case GL_BACK_RIGHT:
    case GL_RIGHT: return GL_INVALID_OPERATION;
    // No pixel format has auxiliary buffers.
    default: return mode >= GL_AUX0 && mode <= GL_AUX3 ? GL_INVALID_OPERATION : GL_INVALID_ENUM;
  }
}

}  // namespace

bool pixel_state_init(GLContext* gc) {
  // The assignment forgets old pointers without freeing them, so tables and scratch must not be
  // allocated yet.
  PixelState& state = gc->pixel = {};
  // Both fields change together: one is the buffer that is read, the other the name that the
  // application gave.
  if (gc->visual.double_buffered) state.transfer.read_buffer = state.transfer.read_buffer_name = GL_BACK;
  state.scratch = allocate<PixelScratch>(gc);
  return state.scratch != nullptr;
}

void pixel_state_free(GLContext* gc) {
  for (PixelMap& map : gc->pixel.maps) deallocate(gc, map.table);
  deallocate(gc, gc->pixel.scratch);
}

// Every pixel rectangle comes through here, and most find the tables as they need them. Nothing else is kept: the
// stages read the state itself, so that a texture image need not wait for a validation.
void validate_pixel_transfer(GLContext* gc) {
  PixelLookupTables& lookup = gc->pixel.scratch->lookup;
  // The whole transfer state is compared, so even a new zoom factor invalidates the tables. The
  // maps are not compared, so a change to a map alone goes unnoticed here.
  if (lookup.transfer == gc->pixel.transfer && lookup.units == gc->buffers.front.max) return;
  lookup.transfer = gc->pixel.transfer;
  lookup.units = gc->buffers.front.max;
  lookup.invalidate();
}

// Nothing is derived from the store modes, and text changes them around every glyph: they cost no validation.
void APIENTRY glPixelStorei(GLenum name, GLint value) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // An unknown name selects the unpack modes too, but the switch rejects it before anything is
  // written.
  PixelStoreModes& modes = is_pack_name(name) ? gc->pixel.pack : gc->pixel.unpack;
  switch (as_unpack_name(name)) {
    case GL_UNPACK_SWAP_BYTES: modes.swap_bytes = value != 0; return;
    case GL_UNPACK_LSB_FIRST: modes.lsb_first = value != 0; return;
    case GL_UNPACK_ROW_LENGTH: return store_if(value >= 0, modes.row_length, value);
    case GL_UNPACK_SKIP_ROWS: return store_if(value >= 0, modes.skip_rows, value);
    case GL_UNPACK_SKIP_PIXELS: return store_if(value >= 0, modes.skip_pixels, value);
    case GL_UNPACK_ALIGNMENT:
      // Accepts 1, 2, 4 and 8. Zero has no bit set, and a negative value becomes a huge unsigned
      // number that fails the second test.
      return store_if(std::has_single_bit(unsigned(value)) && unsigned(value) <= 8, modes.alignment, value);
    default: return gl_record_error(GL_INVALID_ENUM);
  }
}

void APIENTRY glPixelStoref(GLenum name, GLfloat value) {
  const GLenum mode = as_unpack_name(name);
  // The two flags are tested before rounding, so 0.3 switches them on where rounding would give 0.
  glPixelStorei(name, mode == GL_UNPACK_SWAP_BYTES || mode == GL_UNPACK_LSB_FIRST ? value != 0 : round_away(value));
}

void APIENTRY glPixelTransferf(GLenum name, GLfloat value) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  PixelTransferState& transfer = gc->pixel.transfer;
  // A negative value switches a flag on as well, and a NaN leaves it off.
  const bool on = math::abs(value) > 0;
  switch (name) {
    case GL_MAP_COLOR: return change_state(gc, transfer.map_color, on, Dirty::pixel);
    case GL_MAP_STENCIL: return change_state(gc, transfer.map_stencil, on, Dirty::pixel);
    case GL_INDEX_SHIFT: return change_state(gc, transfer.index_shift, round_away(value), Dirty::pixel);
    case GL_INDEX_OFFSET: return change_state(gc, transfer.index_offset, round_away(value), Dirty::pixel);
  }
  // Names that the switch did not take must be scales or biases. These are stored unrounded and
  // unclamped.
  float* factor = transfer_factor(transfer, name);
  if (!factor) return gl_record_error(GL_INVALID_ENUM);
  change_state(gc, *factor, value, Dirty::pixel);
}

void APIENTRY glPixelTransferi(GLenum name, GLint value) { glPixelTransferf(name, static_cast<float>(value)); }

void APIENTRY glPixelZoom(GLfloat x, GLfloat y) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // The snapped factor is what the state keeps, so the pixel operations never see the
  // application's exact number.
  change_state(gc, gc->pixel.transfer.zoom_x, snap_zoom(x), Dirty::pixel);
  change_state(gc, gc->pixel.transfer.zoom_y, snap_zoom(y), Dirty::pixel);
}

void APIENTRY glReadBuffer(GLenum mode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (const GLenum error = check_read_buffer(gc, mode)) return gl_record_error(error);
  PixelTransferState& transfer = gc->pixel.transfer;
  // Stored apart from the buffer because several names mean the same one: going from GL_FRONT to
  // GL_LEFT changes the name but not read_buffer.
  transfer.read_buffer_name = mode;
  const GLenum buffer = mode == GL_BACK || mode == GL_BACK_LEFT ? GL_BACK : GL_FRONT;
  change_state(gc, transfer.read_buffer, buffer, Dirty::pixel | Dirty::draw_buffer);
}

void APIENTRY glGetPolygonStipple(GLubyte* mask) {
  GLContext* gc = context_outside_begin();
  if (!gc || !mask) return;
  PixelTransferRecord record{};
  record.width = record.height = stipple_size;
  // The context's own pattern has no padding or skips, so it is read with tight modes. Only the
  // destination follows the application's pack modes.
  record.source = image_layout(stipple_size, GL_COLOR_INDEX, GL_BITMAP, gc->polygon_stipple.data(), tight_store_modes);
  record.destination = image_layout(stipple_size, GL_COLOR_INDEX, GL_BITMAP, mask, gc->pixel.pack);
  // With equal formats and no transfer the path is bitmap to indices to bitmap, and the pattern's
  // bits arrive unchanged.
  pixel_convert_image(gc, &record, false);
}

}  // namespace zephrel
