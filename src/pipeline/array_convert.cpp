// Converting whole client arrays into the pipeline's own forms.
#include "pipeline/attribute_forms.h"
#include "pipeline/locked_arrays.h"

namespace zephrel {
namespace {

template <class Out>
using ArrayConverterFn = void (*)(const uint8_t* source, size_t stride, Out* out, int count);

template <class Out, class... T>
Out make_attribute(T... components) {
  if constexpr (std::is_same_v<Out, Vec3>) {
    return make_normal(components...);
  } else if constexpr (std::is_same_v<Out, PackedColor>) {
    return make_packed_color(components...);
  } else if constexpr (std::is_arithmetic_v<Out>) {
    return Out(components...);
  } else {
    const Vec4 coordinates = make_coordinates(components...);
    return load_unaligned<Out>(&coordinates);
  }
}

template <class Out, int N, class T>
void convert(const uint8_t* source, size_t stride, Out* out, int count) {
  for (int i = 0; i < count; ++i, source += stride) {
    out[i] = with_components<N, T>(source, [](auto... components) { return make_attribute<Out>(components...); });
  }
}

// The pointer commands have refused every other type.
template <class Out, int N>
ArrayConverterFn<Out> converter_for(GLenum type) {
  if constexpr (std::is_same_v<Out, PackedColor>) {
    if (type == GL_UNSIGNED_BYTE) return convert<Out, N, GLubyte>;
    if (type == GL_UNSIGNED_SHORT) return convert<Out, N, GLushort>;
    if (type == GL_UNSIGNED_INT) return convert<Out, N, GLuint>;
  }
  switch (type) {
    case GL_BYTE: return convert<Out, N, GLbyte>;
    case GL_SHORT: return convert<Out, N, GLshort>;
    case GL_INT: return convert<Out, N, GLint>;
    case GL_DOUBLE: return convert<Out, N, GLdouble>;
    default: return convert<Out, N, GLfloat>;
  }
}

template <int... Sizes, class Out>
void convert_sized(const VertexArrayState& array, Out* out, int count) {
  ((array.size == Sizes ? converter_for<Out, Sizes>(array.type)(array.pointer, array.stride, out, count) : void()),
   ...);
}

}  // namespace

void convert_array(const VertexArrayState& array, Vec4* coordinates, int count) {
  convert_sized<1, 2, 3, 4>(array, coordinates, count);
}

void convert_array(const VertexArrayState& array, Vec2* texcoords, int count) {
  convert_sized<1, 2>(array, texcoords, count);
}
void convert_array(const VertexArrayState& array, Vec3* normals, int count) { convert_sized<3>(array, normals, count); }
void convert_array(const VertexArrayState& array, PackedColor* colors, int count) {
  convert_sized<3, 4>(array, colors, count);
}
void convert_array(const VertexArrayState& array, float* fog_coords, int count) {
  convert_sized<1>(array, fog_coords, count);
}

void convert_array(const VertexArrayState& array, GLboolean* edge_flags, int count) {
  convert<GLboolean, 1, GLboolean>(array.pointer, array.stride, edge_flags, count);
}

}  // namespace zephrel
