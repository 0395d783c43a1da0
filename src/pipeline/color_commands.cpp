// glColor. The common forms have two entries each: one that only packs the colour, and one for GL_COLOR_MATERIAL
// that keeps the floats and runs the colour hook. The dispatch table, not a test, chooses between them.
#include "pipeline/color_commands.h"

#include <bit>

#include "gl/entry_points.h"
#include "pipeline/attribute_forms.h"
#include "pipeline/pipeline.h"

namespace zephrel {
namespace {

// Turns each form of glColor into the current colour, either as a packed word or as floats
// followed by the colour hook. Macros generate most entries over two small setters, and a few byte
// and float forms are written out by hand. The install functions at the end switch between the two
// sets by patching the dispatch table in use, and then notify the loader if that is the context's
// active table.
template <class... T>
inline void set_packed_color(T... components) {
  store_packed_color(make_packed_color(components...));
}

template <class... T>
inline void set_float_color(T... components) {
  GLContext* gc = current_context();
  // Stored before the hook runs, since the hook is handed only the context.
  gc->current.color = make_color(components...);
  gc->vb.touched_bits |= Touched::color;
  gc->procs.color_hook(gc);
}

uint32_t to_channel_cmov(float c) {
  // Converted before the range is checked; the moves below replace the result for 1 and above with
  // 255, and for a set sign bit with 0. The channel is written before the bits are read for the
  // last time, hence the early-clobber mark that keeps them in separate registers.
  int32_t channel = round_nearest(c * color_max);
  asm("cmpl %[one], %[bits]\n\t"
      "cmovge %[full], %[channel]\n\t"
      "testl %[bits], %[bits]\n\t"
      "cmovs %[none], %[channel]"
      : [channel] "+&r"(channel)
      : [bits] "r"(std::bit_cast<int32_t>(c)), [one] "i"(float_one_bits), [full] "rm"(255), [none] "rm"(0)
      : "cc");
  return channel;
}

void publish_patched_table(GLContext* gc) {
  if (gc->dispatch.in_use == &gc->dispatch.active) notify_loader_dispatch_table(gc, &gc->dispatch.active);
}

}  // namespace

// With an empty variant, suffix b gives glColor3b and glColor3bv; with _float it gives
// glColor3b_float and glColor3bv_float.
#define COLOR_COMMANDS(suffix, T, variant, implementation)                                         \
  ATTRIBUTE_COMMAND(glColor3##suffix##variant, glColor3##suffix##v##variant, 3, T, implementation) \
  ATTRIBUTE_COMMAND(glColor4##suffix##variant, glColor4##suffix##v##variant, 4, T, implementation)

COLOR_COMMANDS(b, GLbyte, , set_packed_color)
// Bytes in the order red, green, blue, alpha become the packed word by turning a load about, which takes fewer
// instructions than packing them one by one.
void APIENTRY glColor3ub(GLubyte red, GLubyte green, GLubyte blue) { set_packed_color(red, green, blue); }
void APIENTRY glColor3ubv(const GLubyte* v) {
  // Reads exactly three bytes. For 11 22 33 in hex the load is 0x2211, swapped 0x11220000, shifted
  // 0x00112200; blue and a full alpha make it 0xFF112233.
  store_packed_color(__builtin_bswap32(load_unaligned<uint16_t>(v)) >> 8 | v[2] | pack_color(0, 0, 0, 255));
}
void APIENTRY glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) {
  set_packed_color(red, green, blue, alpha);
}
void APIENTRY glColor4ubv(const GLubyte* v) {
  // Bytes 11 22 33 44 load as 0x44332211, swap to 0x11223344 and rotate to 0x44112233.
  store_packed_color(std::rotr(__builtin_bswap32(load_unaligned<uint32_t>(v)), 8));
}
COLOR_COMMANDS(f, GLfloat, , set_packed_color)
COLOR_COMMANDS(b, GLbyte, _float, set_float_color)
COLOR_COMMANDS(ub, GLubyte, _float, set_float_color)
COLOR_COMMANDS(f, GLfloat, _float, set_float_color)
COLOR_COMMANDS(d, GLdouble, , set_float_color)
COLOR_COMMANDS(i, GLint, , set_float_color)
COLOR_COMMANDS(ui, GLuint, , set_float_color)
COLOR_COMMANDS(s, GLshort, , set_float_color)
COLOR_COMMANDS(us, GLushort, , set_float_color)

void APIENTRY glColor4f_cmov(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  store_packed_color(
      pack_color(to_channel_cmov(red), to_channel_cmov(green), to_channel_cmov(blue), to_channel_cmov(alpha)));
}

void choose_color4f_entry(DispatchTable* table, DriverFlags flags) {
  const auto truncating = flags.has(DriverFlag::amd_3dnow) ? glColor4f_3dnow : glColor4f_sse;
  table->glColor4f = color4f_truncates(flags) ? truncating : flags.has(DriverFlag::cmov) ? glColor4f_cmov : glColor4f;
}

void install_float_color_entries(GLContext* gc) {
#define INSTALL_FLOAT_ENTRY(name) gc->dispatch.in_use->name = name##_float;
  GL_SWITCHED_COLOR_COMMANDS(INSTALL_FLOAT_ENTRY)
  publish_patched_table(gc);
}

// The glColor4f entry is chosen after the list is installed, so that choice stands whatever the
// list put there.
void install_packed_color_entries(GLContext* gc) {
#define INSTALL_PACKED_ENTRY(name) gc->dispatch.in_use->name = name;
  GL_SWITCHED_COLOR_COMMANDS(INSTALL_PACKED_ENTRY)
  choose_color4f_entry(gc->dispatch.in_use, gc->device.flags);
  publish_patched_table(gc);
}

}  // namespace zephrel
