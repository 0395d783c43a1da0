// How much client memory each command may touch, worked out from OpenGL's rules alone.
#include <gl.h>
#include <zsim.h>

#include <cctype>
#include <cmath>

#include "call.h"

namespace fuzz {
namespace {

// Works out, for one call whose arguments are chosen, how much memory lies behind its pointers.
// elements_touched() recognises a command by its parameter names first and by parts of its own
// name after that, and hands images, vertex arrays and evaluator maps to helpers. Where the answer
// depends on GL state, such as the size of a texture level or the order of a map, the helpers ask
// the driver, so a context must be current. Image sizes are computed in double because wild
// arguments go far beyond 32 bits.
int format_components(GLenum format) {
  switch (format) {
    case GL_RGBA:
    case GL_ABGR_EXT:
    case GL_BGRA_EXT: return 4;
    case GL_RGB:
    case GL_BGR_EXT: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    default: return format == GL_INTENSITY || (format >= GL_COLOR_INDEX && format <= GL_LUMINANCE);
  }
}

// For 5 x 2 pixels of GL_RGB and GL_UNSIGNED_BYTE with alignment 4, a row has 15 bytes, rounded up
// to 16. The result is 16 * 1 + 15 = 31, since the last row ends with its last pixel and has no
// padding.
double image_bytes(double width, double height, GLenum format, GLenum type, const StoreModes& modes) {
  if (width <= 0 || height <= 0) return 0;
  // A packed type holds all components of a pixel in one value, so its size is not multiplied by
  // their number.
  const bool packed = type >= GL_UNSIGNED_BYTE_3_3_2_EXT && type <= GL_UNSIGNED_INT_10_10_10_2_EXT;
  const double pixel = type == GL_BITMAP ? 1 / 8.0 : size_of_type(type) * (packed ? 1 : format_components(format));
  const double row =
      std::ceil(pixel * (modes.row_length ? modes.row_length : width) / modes.alignment) * modes.alignment;
  return row * (modes.skip_rows + height - 1) + std::ceil(pixel * (modes.skip_pixels + width));
}

// GL_QV_packtex gives blocks, and under a negative level a whole chain of them.
double packtex_bytes(const Call& call) {
  const GLenum format = call["format"];
  const int block = format == 0x83A2 || format == 0x83A4 ? 16 : 8;
  const int borders = call["border"] == 1 ? 2 : 0;
  double bytes = 0;
  // Level 0 counts whatever the argument is. A level of -3 adds levels 1, 2 and 3, and the limit
  // of 32 stops the loop for wild negative values.
  for (int level = 0; level == 0 || (level < 32 && -level >= call["level"]); ++level) {
    // A width of 18 with a border is 16 inside; level 2 leaves 4 of that, the border makes it 6,
    // and 6 texels take 2 blocks.
    const auto blocks = [=](int64_t size) {
      return std::ceil((std::max<int64_t>((size - borders) >> level, 1) + borders) / 4.0);
    };
    bytes += blocks(call["width"]) * blocks(call["height"]) * block;
  }
  return bytes;
}

GLint level_parameter(const Call& call, GLenum name) {
  // The 0 remains if GL refuses the query, and an image of that size then counts as empty.
  GLint value = 0;
  glGetTexLevelParameteriv(call["target"], call["level"], name, &value);
  return value;
}

double touched_image(const Call& call) {
  const GLenum format = call["format"], type = call["type"];
  if (call.is("GetTexImage")) {
    return image_bytes(level_parameter(call, GL_TEXTURE_WIDTH), level_parameter(call, GL_TEXTURE_HEIGHT), format, type,
                       call.pack);
  }
  if (call.is("GetColorTable")) {
    GLint width = 0;
    const auto query =
        reinterpret_cast<glGetColorTableParameterivEXT_fn>(wglGetProcAddress("glGetColorTableParameterivEXT"));
    // Without the extension there is no entry point, the width stays 0 and so does the result.
    if (query) query(call["target"], GL_COLOR_TABLE_WIDTH_EXT, &width);
    return image_bytes(width, 1, format, type, call.pack);
  }
  if (call.is("TexImage2D") && format >= 0x83A0 && format <= 0x83A4) return packtex_bytes(call);
  const double width = call[call.has("width") ? "width" : "count"], height = call.has("height") ? call["height"] : 1;
  return image_bytes(width, height, format, type, call.is("ReadPixels") ? call.pack : call.unpack);
}

int values_of(GLenum name) {
  switch (name) {
    case GL_MODELVIEW_MATRIX:
    case GL_PROJECTION_MATRIX:
    case GL_TEXTURE_MATRIX: return 16;
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE:
    case GL_POSITION:
    case GL_FOG_COLOR:
    case GL_LIGHT_MODEL_AMBIENT:
    case GL_TEXTURE_BORDER_COLOR:
    case GL_TEXTURE_ENV_COLOR:
    case GL_OBJECT_PLANE:
    case GL_EYE_PLANE:
    case GL_CURRENT_COLOR:
    case GL_CURRENT_TEXTURE_COORDS:
    case GL_CURRENT_RASTER_COLOR:
    case GL_CURRENT_RASTER_TEXTURE_COORDS:
    case GL_CURRENT_RASTER_POSITION:
    case GL_VIEWPORT:
    case GL_SCISSOR_BOX:
    case GL_COLOR_WRITEMASK:
    case GL_COLOR_CLEAR_VALUE:
    case GL_ACCUM_CLEAR_VALUE:
    case GL_MAP2_GRID_DOMAIN: return 4;
    case GL_SPOT_DIRECTION:
    case GL_COLOR_INDEXES:
    case GL_DISTANCE_ATTENUATION_EXT:
    case GL_CURRENT_NORMAL:
    case GL_COMPRESSED_TEXTURE_FORMATS_ARB: return 3;
    case GL_DEPTH_RANGE:
    case GL_POLYGON_MODE:
    case GL_POINT_SIZE_RANGE:
    case GL_LINE_WIDTH_RANGE:
    case GL_MAX_VIEWPORT_DIMS:
    case GL_MAP1_GRID_DOMAIN:
    case GL_MAP2_GRID_SEGMENTS: return 2;
    default: return 1;
  }
}

int map_components(GLenum target) {
  constexpr int components[] = {4, 1, 3, 1, 2, 3, 4, 3, 4};
  // The index is unsigned, so a target below the first name wraps to a large number and gives 0.
  // GL_MAP2_VERTEX_3 lies 7 after GL_MAP2_COLOR_4, which gives 3 components.
  const GLenum index = target - (target >= GL_MAP2_COLOR_4 ? GL_MAP2_COLOR_4 : GL_MAP1_COLOR_4);
  return index < std::size(components) ? components[index] : 0;
}

double touched_map(const Call& call) {
  const GLenum target = call["target"];
  // The distance from the first control point to the last, in elements. Order 4 and stride 3 give
  // 9, and a three-component map then touches 9 + 3 = 12.
  const auto extent = [&](const char* order, const char* stride) {
    return std::max(call[order] - 1.0, 0.0) * std::max(call[stride], 0);
  };
  if (call.is("Map1")) return extent("order", "stride") + map_components(target);
  if (call.is("Map2")) return extent("uorder", "ustride") + extent("vorder", "vstride") + map_components(target);
  const int axes = target >= GL_MAP2_COLOR_4 ? 2 : 1;
  if (call["query"] != GL_COEFF) return call["query"] == GL_DOMAIN ? 2 * axes : axes;
  // A one-dimensional map fills in only the first order, so the 1 keeps the product right; a
  // refused query leaves 0.
  GLint orders[2] = {0, 1};
  glGetMapiv(target, GL_ORDER, orders);
  return orders[0] * orders[1] * map_components(target);
}

double touched_array(const Call& call) {
  // Bytes of one vertex, in the order of the format names from GL_V2F on.
  constexpr int interleaved_sizes[] = {8, 12, 12, 16, 24, 24, 40, 20, 32, 24, 32, 32, 48, 60};
  int element = 1;
  if (call.is("Interleaved")) {
    const GLenum index = static_cast<GLenum>(call["format"]) - GL_V2F;
    element = index < std::size(interleaved_sizes) ? interleaved_sizes[index] : 0;
  } else if (call.has("type")) {
    element = size_of_type(call["type"]) * (call.has("size")    ? std::clamp(call["size"], 0, 4)
                                            : call.is("Normal") ? 3
                                                                : 1);
  }
  // The last element needs no padding after it: 24 vertices of three floats take 23 * 12 + 12 =
  // 288 bytes with stride 0, and 23 * 16 + 12 = 380 with stride 16.
  return (call.array_length - 1) * (call["stride"] > 0 ? call["stride"] : element) + element;
}

GLint pixel_map_size(GLenum map) {
  GLint size = 0;
  // The names of the sizes follow the same order as the names of the maps, so one offset serves
  // both.
  if (map >= GL_PIXEL_MAP_I_TO_I && map <= GL_PIXEL_MAP_A_TO_A)
    glGetIntegerv(map - GL_PIXEL_MAP_I_TO_I + GL_PIXEL_MAP_I_TO_I_SIZE, &size);
  return size;
}

}  // namespace

int size_of_type(uint32_t type) {
  constexpr int plain[] = {1, 1, 2, 2, 4, 4, 4, 2, 3, 4, 8}, packed[] = {1, 2, 2, 4, 4};
  // A type below GL_BYTE wraps round in the unsigned subtraction and fails the test. GL_FLOAT is 6
  // after GL_BYTE and gives 4.
  if (type - GL_BYTE < std::size(plain)) return plain[type - GL_BYTE];
  return type - GL_UNSIGNED_BYTE_3_3_2_EXT < std::size(packed) ? packed[type - GL_UNSIGNED_BYTE_3_3_2_EXT] : 0;
}

// The order of the tests matters. glVertexPointer has a "size" too and must be caught by "pointer"
// before the loop over counts, and the pixel map commands contain "Map" and must be gone before
// touched_map().
double elements_touched(const Call& call) {
  if (call.has("pname")) return values_of(call["pname"]);
  if (call.has("imageSize")) return call["imageSize"];
  if (call.has("format") && call.has("type")) return touched_image(call);
  if (call.has("pointer")) return touched_array(call);
  if (call.has("indices")) return 1.0 * call["count"] * size_of_type(call["type"]);
  if (call.has("lists")) return 1.0 * call["n"] * size_of_type(call["type"]);
  for (const char* count : {"n", "size", "mapsize"}) {
    if (call.has(count)) return call[count];
  }
  if (call.is("GetPixelMap")) return pixel_map_size(call["map"]);
  if (call.is("Map")) return touched_map(call);
  if (call.is("GetCompressed")) return level_parameter(call, GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB);
  if (call.is("Bitmap")) return image_bytes(call["width"], call["height"], GL_COLOR_INDEX, GL_BITMAP, call.unpack);
  if (call.is("Stipple"))
    return image_bytes(32, 32, GL_COLOR_INDEX, GL_BITMAP, call.is("Get") ? call.pack : call.unpack);
  if (call.is("Matrix")) return 16;
  if (call.is("ClipPlane")) return 4;
  if (call.is("Rect")) return 2;
  // The digit in a vector command's name is its count: glColor3fv gives 3, and glEdgeFlagv,
  // without a digit, gives 1.
  const auto digit = std::ranges::find_if(call.command, [](char c) { return std::isdigit(c); });
  return digit == call.command.end() ? 1 : *digit - '0';
}

}  // namespace fuzz
