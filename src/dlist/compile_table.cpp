// The compile table: what each recordable command does while a list is being compiled.
#include <algorithm>

#include "dlist/command.h"
#include "dlist/list.h"
#include "dlist/save.h"
#include "gl/commands.h"
#include "gl/entry_points.h"
#include "gl/names.h"
#include "pipeline/arrays.h"
#include "pipeline/batch.h"

namespace zephrel {

namespace {

// Commands with a payload of fixed size

template <ListOpcode Opcode, auto Slot, class... Arguments>
void APIENTRY save_arguments(Arguments... arguments) {
  // The payload size is 0 because every argument is stored by value with the op, so nothing the
  // caller points to is involved.
  Command<Slot>::record(Opcode, 0, arguments...);
}

// Count is fixed for each table entry, so the payload size is known without looking at the data:
// glVertex3dv copies 3 * 8 = 24 bytes.
template <ListOpcode Opcode, auto Slot, int Count, class T>
void APIENTRY save_vector(const T* values) {
  Command<Slot>::record(Opcode, Count * sizeof(T), values);
}

// A scalar call keeps its own opcode but is recorded against the slot of the vector form.
// glVertex3f(1, 2, 3) becomes the array {1, 2, 3} with a 12-byte payload, as if glVertex3fv had
// been called.
template <ListOpcode Opcode, auto VectorSlot, class T, class... Rest>
void APIENTRY save_as_vector(T first, Rest... rest) {
  const T values[] = {first, rest...};
  Command<VectorSlot>::record(Opcode, sizeof(values), values);
}

// The two corners come through separate pointers, which one payload could not hold without joining
// them first. They are read here and recorded as the four plain arguments of the scalar rectangle
// command.
template <ListOpcode Opcode, auto ScalarSlot, class T>
void APIENTRY save_corners(const T* a, const T* b) {
  Command<ScalarSlot>::record(Opcode, 0, a[0], a[1], b[0], b[1]);
}

// Commands whose parameter name says how many values they take; 0 for a name that the command does not know

constexpr int fog_param_count(GLenum name) {
  if (name == GL_FOG_COLOR) return 4;
  // The range covers index, density, start, end and mode, whose enum values are consecutive. The
  // bool turns into the count: 1 for a known name, 0 for any other.
  return (name >= GL_FOG_INDEX && name <= GL_FOG_MODE) || name == GL_FOG_COORDINATE_SOURCE_EXT;
}

constexpr int light_param_count(GLenum name) {
  // Ambient, diffuse, specular and position are consecutive enums with four values each. The spot
  // direction lies between them and the single-valued names, so it is tested on its own before the
  // second range.
  if (name >= GL_AMBIENT && name <= GL_POSITION) return 4;
  if (name == GL_SPOT_DIRECTION) return 3;
  return name >= GL_SPOT_EXPONENT && name <= GL_QUADRATIC_ATTENUATION;
}

constexpr int light_model_param_count(GLenum name) {
  if (name == GL_LIGHT_MODEL_AMBIENT) return 4;
  return name == GL_LIGHT_MODEL_LOCAL_VIEWER || name == GL_LIGHT_MODEL_TWO_SIDE ||
         name == GL_LIGHT_MODEL_COLOR_CONTROL_EXT;
}

constexpr int material_param_count(GLenum name) {
  if (is_material_color(name)) return 4;
  // Colour indexes come as three values (ambient, diffuse, specular) and shininess as one; any
  // other name that is not a material colour gives 0.
  return name == GL_COLOR_INDEXES ? 3 : name == GL_SHININESS;
}

constexpr int texgen_param_count(GLenum name) {
  return name == GL_OBJECT_PLANE || name == GL_EYE_PLANE ? 4 : name == GL_TEXTURE_GEN_MODE;
}

constexpr int texparameter_param_count(GLenum name) {
  if (name == GL_TEXTURE_BORDER_COLOR) return 4;
  // The range holds the two filters and the S and T wrap modes. The border colour is the one name
  // here with four values.
  return (name >= GL_TEXTURE_MAG_FILTER && name <= GL_TEXTURE_WRAP_T) || name == GL_TEXTURE_PRIORITY;
}

constexpr int texenv_param_count(GLenum name) {
  return name == GL_TEXTURE_ENV_COLOR ? 4 : name == GL_TEXTURE_ENV_MODE || name == GL_TEXTURE_LOD_BIAS_EXT;
}

// `Object` is the light, face, target or coordinate, for the commands that have one.
template <ListOpcode Opcode, auto Slot, int (*ParamCount)(GLenum), class T, class... Object>
struct NamedValues {
  // The check has to come first, since the payload size is taken from the name. For glLightfv with
  // GL_SPOT_DIRECTION it is 3 * 4 = 12 bytes.
  static void APIENTRY save_vector(Object... object, GLenum name, const T* values) {
    // The error becomes an op of the list rather than being raised here, so it appears when the
    // list runs, and also now under GL_COMPILE_AND_EXECUTE.
    if (GLenum error = check(object..., name, values)) return dlist_record_error(error);
    Command<Slot>::record(Opcode, ParamCount(name) * sizeof(T), object..., name, values);
  }

  // The scalar form accepts only names that take exactly one value, so GL_POSITION with its four
  // is refused just as an unknown name is. What passes is recorded under the vector command's
  // opcode and slot.
  static void APIENTRY save_scalar(Object... object, GLenum name, T value) {
    if (ParamCount(name) != 1) return dlist_record_error(GL_INVALID_ENUM);
    const T values[4] = {value};
    save_vector(object..., name, values);
  }

  // The name is tested before values[0] is read, so an unknown name is refused without touching
  // the caller's array.
  static GLenum check([[maybe_unused]] Object... object, GLenum name, [[maybe_unused]] const T* values) {
    if (ParamCount(name) == 0) return GL_INVALID_ENUM;
    // Materials are merged when the list ends, which only valid ones can be.
    if constexpr (is_material(Opcode)) return material_check_args(object..., name, static_cast<float>(values[0]));
    return GL_NO_ERROR;
  }
};

// Commands with behaviour of their own

void APIENTRY glBegin_save(GLenum mode) {
  using enum ListOpcode;
  // The mode is the index, so the order must follow the GL enums from GL_POINTS = 0 to GL_POLYGON
  // = 9; GL_QUADS is 7 and picks begin_quads. With one opcode per mode, a scan of the stream can
  // recognise the start of a primitive from the opcode alone.
  constexpr ListOpcode by_mode[] = {begin_points,     begin_lines,          begin_line_loop,    begin_line_strip,
                                    begin_triangles,  begin_triangle_strip, begin_triangle_fan, begin_quads,
                                    begin_quad_strip, begin_polygon};
  // This must stay ahead of the lookup below, which has only ten entries.
  if (!is_primitive_mode(mode)) return dlist_record_error(GL_INVALID_ENUM);
  Command<&DispatchTable::glBegin>::record(by_mode[mode], 0, mode);
}

// Only the number is stored. The list is looked up when the outer list runs, so a list defined or
// replaced in the meantime is the one that gets called.
void APIENTRY glCallList_save(GLuint list) {
  if (list == 0) return dlist_record_error(GL_INVALID_VALUE);
  Command<&DispatchTable::glCallList>::record(ListOpcode::glCallList, 0, list);
}

void APIENTRY glCallLists_save(GLsizei n, GLenum type, const void* lists) {
  // These are the same checks that glCallLists makes, so a bad call gives the same error whether
  // it is compiled or run directly. The names are copied now, but the list base is applied only at
  // replay.
  if (GLenum error = call_lists_check_args(n, type)) return dlist_record_error(error);
  // The product is widened first: 2^30 names of four bytes make 2^32 bytes, which would wrap to 0
  // in 32 bits.
  Command<&DispatchTable::glCallLists>::record(ListOpcode::glCallLists, uint64_t(n) * call_lists_name_size(type), n,
                                               type, lists);
}

// The array enables are client state, which is never recorded.
template <ListOpcode Opcode, auto Slot>
void APIENTRY save_capability(GLenum name) {
  // While a list is compiled, in_use points to the saved table, so the call takes effect at once.
  // Going through the active table would lead straight back to this function.
  if (name >= GL_VERTEX_ARRAY && name <= GL_EDGE_FLAG_ARRAY) return (current_context()->dispatch.in_use->*Slot)(name);
  Command<Slot>::record(Opcode, 0, name);
}

void APIENTRY glClipPlane_save(GLenum plane, const GLdouble* equation) {
  Command<&DispatchTable::glClipPlane>::record(ListOpcode::glClipPlane, 4 * sizeof(GLdouble), plane, equation);
}

template <ListOpcode Opcode, auto Slot, class T>
void APIENTRY save_pixel_map(GLenum map, GLsizei size, const T* values) {
  // The size is checked before it is multiplied, as a negative one would turn into a huge unsigned
  // byte count. Zero passes and gives an empty payload.
  if (size < 0 || size > limits::pixel_map_size) return dlist_record_error(GL_INVALID_VALUE);
  Command<Slot>::record(Opcode, size * sizeof(T), map, size, values);
}

// The priorities follow the names.
void glPrioritizeTextures_exec(GLsizei n, const GLuint* names) {
  // Both arrays share one payload, so the priorities start n names in: with n = 3 the names fill
  // bytes 0 to 11 and the priorities bytes 12 to 23. Null names make the replay do nothing.
  if (names) glPrioritizeTextures(n, names, reinterpret_cast<const GLfloat*>(names + n));
}

void APIENTRY glPrioritizeTextures_save(GLsizei n, const GLuint* names, const GLfloat* priorities) {
  using Prioritize = Command<glPrioritizeTextures_exec>;
  // Each texture takes 4 + 4 = 8 bytes, and 2^29 of them would be exactly 2^32 bytes.
  constexpr GLsizei too_many = 1 << 29;  // the payload would not fit 32 bits
  if (n < 0 || n >= too_many) return dlist_record_error(GL_INVALID_VALUE);
  const auto copy = [&](void* data) {
    auto* stored_names = static_cast<GLuint*>(data);
    // The inner copy_n returns the end of the names it wrote, which is where the priorities must
    // begin for glPrioritizeTextures_exec to find them.
    std::copy_n(priorities, n, reinterpret_cast<GLfloat*>(std::copy_n(names, n, stored_names)));
  };
  const uint64_t bytes = uint64_t(n) * (sizeof(GLuint) + sizeof(GLfloat));
  // If either array is null, the payload pointer passed is null, since one array is of no use
  // without the other.
  Prioritize::record_with(ListOpcode::glPrioritizeTextures, Prioritize::execute, bytes, copy, n,
                          priorities ? names : nullptr);
}

// The parameter types are deduced from the table entry it is assigned to, so one template fits any
// signature. The arguments are ignored, and running the list raises the error.
template <class... Arguments>
void APIENTRY save_unsupported(Arguments...) {
  dlist_record_error(GL_INVALID_OPERATION);
}

// This expands to two template arguments, so that the opcode and the slot cannot get out of step.
#define CODE_AND_SLOT(name) ListOpcode::name, &DispatchTable::name
// The argument types are not spelled out: the compiler deduces them from the function pointer type
// of the table entry.
#define PLAIN(name) table.name = save_arguments<CODE_AND_SLOT(name)>
#define VECTOR(name, count) table.name = save_vector<CODE_AND_SLOT(name), count>
// Both forms replay through the vector slot, but each has its own opcode. The macro expands to two
// statements, so it must not be the body of an unbraced condition.
#define BOTH_FORMS(name, count)                                           \
  table.name = save_as_vector<ListOpcode::name, &DispatchTable::name##v>; \
  table.name##v = save_vector<ListOpcode::name, &DispatchTable::name##v, count>
#define COORDINATE_FORMS(stem, count) \
  BOTH_FORMS(stem##d, count);         \
  BOTH_FORMS(stem##f, count);         \
  BOTH_FORMS(stem##i, count);         \
  BOTH_FORMS(stem##s, count)
// With the four coordinate types and these four, a stem fills sixteen entries, eight scalar and
// eight vector.
#define COLOR_FORMS(stem, count) \
  COORDINATE_FORMS(stem, count); \
  BOTH_FORMS(stem##b, count);    \
  BOTH_FORMS(stem##ub, count);   \
  BOTH_FORMS(stem##ui, count);   \
  BOTH_FORMS(stem##us, count)
// The v entry is also given the scalar opcode and slot, because save_corners unpacks its pointers
// into scalar arguments.
#define RECT_FORMS(name) \
  PLAIN(name);           \
  table.name##v = save_corners<CODE_AND_SLOT(name)>
// The variable arguments are the count function, the value type and, for commands that name an
// object, the object's type. Both entries use the opcode of the v form, so replay sees only vector
// commands.
#define NAMED_VALUES(name, ...)                                               \
  table.name = NamedValues<CODE_AND_SLOT(name##v), __VA_ARGS__>::save_scalar; \
  table.name##v = NamedValues<CODE_AND_SLOT(name##v), __VA_ARGS__>::save_vector

constexpr void fill_vertex_commands(DispatchTable& table) {
  table.glBegin = glBegin_save;
  PLAIN(glEnd);
  COORDINATE_FORMS(glVertex2, 2);
  COORDINATE_FORMS(glVertex3, 3);
  COORDINATE_FORMS(glVertex4, 4);
  COLOR_FORMS(glColor3, 3);
  COLOR_FORMS(glColor4, 4);
  // This must follow COLOR_FORMS(glColor4, 4), which has just put save_as_vector into the same
  // entry.
  PLAIN(glColor4f);  // it rounds by processor, as its vector form does not
  COORDINATE_FORMS(glIndex, 1);
  BOTH_FORMS(glIndexub, 1);
  COORDINATE_FORMS(glNormal3, 3);
  BOTH_FORMS(glNormal3b, 3);
  COORDINATE_FORMS(glTexCoord1, 1);
  COORDINATE_FORMS(glTexCoord2, 2);
  COORDINATE_FORMS(glTexCoord3, 3);
  COORDINATE_FORMS(glTexCoord4, 4);
  BOTH_FORMS(glEdgeFlag, 1);
  // The EXT suffix comes after the v in the vector names, so BOTH_FORMS would paste names that do
  // not exist. The two forms are installed separately.
  PLAIN(glFogCoorddEXT);
  PLAIN(glFogCoordfEXT);
  VECTOR(glFogCoorddvEXT, 1);
  VECTOR(glFogCoordfvEXT, 1);
  COORDINATE_FORMS(glRasterPos2, 2);
  COORDINATE_FORMS(glRasterPos3, 3);
  COORDINATE_FORMS(glRasterPos4, 4);
  RECT_FORMS(glRectd);
  RECT_FORMS(glRectf);
  RECT_FORMS(glRecti);
  RECT_FORMS(glRects);
  table.glArrayElement = table.glArrayElementEXT = glArrayElement_save;
  table.glDrawArrays = table.glDrawArraysEXT = glDrawArrays_save;
  table.glDrawElements = glDrawElements_save;
}

constexpr void fill_named_value_commands(DispatchTable& table) {
  // Only the vector forms go through the name check; glFogf and glFogi are recorded by
  // fill_plain_commands with their arguments as given.
  table.glFogfv = NamedValues<CODE_AND_SLOT(glFogfv), fog_param_count, GLfloat>::save_vector;
  table.glFogiv = NamedValues<CODE_AND_SLOT(glFogiv), fog_param_count, GLint>::save_vector;
  NAMED_VALUES(glLightModelf, light_model_param_count, GLfloat);
  NAMED_VALUES(glLightModeli, light_model_param_count, GLint);
  NAMED_VALUES(glLightf, light_param_count, GLfloat, GLenum);
  NAMED_VALUES(glLighti, light_param_count, GLint, GLenum);
  // Since the scalar forms are recorded as glMaterialfv and glMaterialiv, the merging of materials
  // has just these two opcodes to deal with.
  NAMED_VALUES(glMaterialf, material_param_count, GLfloat, GLenum);
  NAMED_VALUES(glMateriali, material_param_count, GLint, GLenum);
  NAMED_VALUES(glTexParameterf, texparameter_param_count, GLfloat, GLenum);
  NAMED_VALUES(glTexParameteri, texparameter_param_count, GLint, GLenum);
  NAMED_VALUES(glTexEnvf, texenv_param_count, GLfloat, GLenum);
  NAMED_VALUES(glTexEnvi, texenv_param_count, GLint, GLenum);
  NAMED_VALUES(glTexGend, texgen_param_count, GLdouble, GLenum);
  NAMED_VALUES(glTexGenf, texgen_param_count, GLfloat, GLenum);
  NAMED_VALUES(glTexGeni, texgen_param_count, GLint, GLenum);
}

constexpr void fill_plain_commands(DispatchTable& table) {
  // clang-format off
  PLAIN(glListBase); PLAIN(glPushAttrib); PLAIN(glPopAttrib); PLAIN(glHint);
  PLAIN(glColorMaterial); PLAIN(glShadeModel); PLAIN(glFogf); PLAIN(glFogi);
  PLAIN(glPointSize); PLAIN(glLineWidth); PLAIN(glLineStipple);
  PLAIN(glCullFace); PLAIN(glFrontFace); PLAIN(glPolygonMode); PLAIN(glPolygonOffset);
  PLAIN(glInitNames); PLAIN(glLoadName); PLAIN(glPushName); PLAIN(glPopName); PLAIN(glPassThrough);
  PLAIN(glScissor); PLAIN(glAlphaFunc); PLAIN(glStencilFunc); PLAIN(glStencilOp); PLAIN(glDepthFunc);
  PLAIN(glBlendFunc); PLAIN(glLogicOp);
  PLAIN(glDrawBuffer); PLAIN(glColorMask); PLAIN(glIndexMask); PLAIN(glDepthMask); PLAIN(glStencilMask);
  PLAIN(glClear); PLAIN(glClearColor); PLAIN(glClearIndex); PLAIN(glClearDepth); PLAIN(glClearStencil);
  PLAIN(glClearAccum); PLAIN(glAccum);
  PLAIN(glMapGrid1d); PLAIN(glMapGrid1f); PLAIN(glMapGrid2d); PLAIN(glMapGrid2f);
  PLAIN(glEvalMesh1); PLAIN(glEvalMesh2); PLAIN(glEvalPoint1); PLAIN(glEvalPoint2);
  PLAIN(glPixelZoom); PLAIN(glPixelTransferf); PLAIN(glPixelTransferi); PLAIN(glReadBuffer); PLAIN(glCopyPixels);
  PLAIN(glReadBufferRegion); PLAIN(glDrawBufferRegion);
  PLAIN(glViewport); PLAIN(glDepthRange); PLAIN(glMatrixMode); PLAIN(glPushMatrix); PLAIN(glPopMatrix);
  PLAIN(glLoadIdentity); PLAIN(glFrustum); PLAIN(glOrtho);
  PLAIN(glRotated); PLAIN(glRotatef); PLAIN(glScaled); PLAIN(glScalef); PLAIN(glTranslated); PLAIN(glTranslatef);
  PLAIN(glBindTexture); PLAIN(glCopyColorTableEXT);
  PLAIN(glCopyTexImage1D); PLAIN(glCopyTexImage2D); PLAIN(glCopyTexSubImage1D); PLAIN(glCopyTexSubImage2D);
  // A matrix is copied whole when recorded: 128 bytes for doubles, 64 for floats.
  VECTOR(glLoadMatrixd, 16); VECTOR(glLoadMatrixf, 16); VECTOR(glMultMatrixd, 16); VECTOR(glMultMatrixf, 16);
  // clang-format on
  BOTH_FORMS(glEvalCoord1d, 1);
  BOTH_FORMS(glEvalCoord1f, 1);
  BOTH_FORMS(glEvalCoord2d, 2);
  BOTH_FORMS(glEvalCoord2f, 2);
}

constexpr void fill_special_commands(DispatchTable& table) {
  table.glCallList = glCallList_save;
  table.glCallLists = glCallLists_save;
  table.glEnable = save_capability<CODE_AND_SLOT(glEnable)>;
  table.glDisable = save_capability<CODE_AND_SLOT(glDisable)>;
  table.glClipPlane = glClipPlane_save;
  table.glPixelMapfv = save_pixel_map<CODE_AND_SLOT(glPixelMapfv)>;
  table.glPixelMapuiv = save_pixel_map<CODE_AND_SLOT(glPixelMapuiv)>;
  table.glPixelMapusv = save_pixel_map<CODE_AND_SLOT(glPixelMapusv)>;
  table.glPrioritizeTextures = glPrioritizeTextures_save;
  table.glCompressedTexImage1DARB = save_unsupported;
  table.glCompressedTexImage3DARB = save_unsupported;
  table.glCompressedTexSubImage1DARB = save_unsupported;
  table.glCompressedTexSubImage3DARB = save_unsupported;
// Each command in the list needs a function with its name plus _save, or the table does not
// compile.
#define INSTALL_SAVE_ENTRY(name) table.name = name##_save;
  GL_UNPACKED_COMMANDS(INSTALL_SAVE_ENTRY)
}

}  // namespace

// Every other command acts at once.
constinit const DispatchTable compile_dispatch_table = [] {
  // The immediate table has to come first, as the fill functions overwrite single entries in it.
  // An entry that none of them touches keeps its immediate behaviour while a list is compiled.
  DispatchTable table = make_immediate_table();
  fill_vertex_commands(table);
  fill_named_value_commands(table);
  fill_plain_commands(table);
  fill_special_commands(table);
  return table;
}();

}  // namespace zephrel
