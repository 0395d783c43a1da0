// What each parameter accepts.
#include "arguments.h"

#include <gl.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

namespace fuzz {
namespace {

using Tokens = std::vector<GLenum>;

// Both ends are included, so equal arguments give one token and a first above last gives none. It
// counts through every number between, so it suits only tokens that GL numbers in sequence.
Tokens range(GLenum first, GLenum last) {
  Tokens tokens;
  for (GLenum token = first; token <= last; ++token) tokens.push_back(token);
  return tokens;
}

// Takes the left side by value and appends to that copy, leaving the caller's list alone.
// Duplicates are kept on purpose of the lists here: a token that appears twice is twice as likely
// to be drawn.
Tokens operator+(Tokens a, const Tokens& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lambda captures its own copy of the list, so the chooser outlives the local vectors of
// token_rules. Most draws return a listed token. The rest are either four raw input bytes or a
// number within 2 of a listed token, which can be a neighbouring token or, with an offset of 0,
// the same one.
Chooser token(const Tokens& valid) {
  return [=](Input& input) -> double {
    const GLenum chosen = input.among(valid);
    if (!input.wild_one_in(12)) return chosen;
    return input.one_in(3) ? input.bytes(4) : chosen + input.between(-2, 2);
  };
}

// The command must bound its own work, whatever the value.
Chooser mostly(int low, int high) {
  // The range bounds only the usual draws; the others come from any_integer and can be as large as
  // INT_MAX. Use up_to instead where a large value would cost time or memory.
  return [=](Input& input) { return input.wild_one_in(8) ? any_integer(input) : input.between(low, high); };
}

// The value says how much work there is, or how much memory.
Chooser up_to(int usual, int most) {
  // No draw exceeds the larger of the two limits, whatever the input. With up_to(4, 300), usual
  // draws are 0 to 4, and the rarer ones are -1, INT_MIN or 0 to 300.
  return [=](Input& input) -> double {
    if (!input.one_in(8)) return input.between(0, usual);
    return input.wild_one_in(3) ? input.among({-1, INT_MIN}) : input.between(0, most);
  };
}

// Sizes are powers of two, usually 1 to 32 and at times up to 4096. The occasional extra 2 makes
// room for a one-texel border on both sides, as in 64 + 2 = 66.
double texture_size(Input& input) {
  if (input.wild_one_in(8)) return any_integer(input);
  return (1 << input.below(input.one_in(6) ? 13 : 6)) + (input.one_in(12) ? 2 : 0);
}

// For a parameter that is a token or a number, as its name decides.
Chooser token_or_real(const Tokens& tokens) {
  // The token chooser is built once, in the capture, and reused for each draw. About a third of
  // the draws are plain reals instead.
  return [choose = token(tokens)](Input& input) { return input.one_in(3) ? any_real(input) : choose(input); };
}

// Usual results go from 0.25 to 10 in quarter steps, so they are positive and exact in binary.
// Only the wild branch can give zero or a negative.
double extent(Input& input) { return input.wild_one_in(4) ? any_real(input) : input.between(1, 40) / 4.0; }

Tokens evaluator_maps() { return range(GL_MAP1_COLOR_4, GL_MAP1_VERTEX_4) + range(GL_MAP2_COLOR_4, GL_MAP2_VERTEX_4); }

// GL_LIGHTING and GL_FOG are listed twice, which doubles their weight. Clip planes, evaluator maps
// and the remaining texture generation switches are left to server_capabilities, which builds on
// this list.
Tokens drawing_capabilities() {
  return {GL_ALPHA_TEST,
          GL_BLEND,
          GL_DITHER,
          GL_DEPTH_TEST,
          GL_FOG,
          GL_LIGHTING,
          GL_COLOR_MATERIAL,
          GL_LINE_STIPPLE,
          GL_LINE_SMOOTH,
          GL_POINT_SMOOTH,
          GL_POLYGON_SMOOTH,
          GL_CULL_FACE,
          GL_POLYGON_STIPPLE,
          GL_SCISSOR_TEST,
          GL_STENCIL_TEST,
          GL_NORMALIZE,
          GL_AUTO_NORMAL,
          GL_POLYGON_OFFSET_POINT,
          GL_POLYGON_OFFSET_LINE,
          GL_POLYGON_OFFSET_FILL,
          GL_COLOR_LOGIC_OP,
          GL_INDEX_LOGIC_OP,
          GL_TEXTURE_1D,
          GL_TEXTURE_2D,
          GL_SHARED_TEXTURE_PALETTE_EXT,
          GL_LIGHT0,
          GL_LIGHT1,
          GL_LIGHTING,
          GL_FOG,
          GL_TEXTURE_GEN_S};
}

// For the parameters of that name in the commands whose name contains `command`. The first rule that fits holds.
struct Rule {
  // These are views, not copies, so the text must outlive the rule. The tables below use string
  // literals, which last for the whole run.
  std::string_view command, parameter;
  Chooser choose;

  // The parameter must match exactly, including case, which is why internalformat and
  // internalFormat have separate rules. The command need only contain the text, so an empty
  // command fits every one.
  bool fits(std::string_view called, std::string_view name) const {
    return parameter == name && called.find(command) != called.npos;
  }
};

// Rules with a specific command must stand before those that would also match it. For example,
// LightModel precedes Light because glLightModelf contains both, and the rules with an empty
// command close their group. invalid_value also takes a match in this table to mean that the
// parameter is a token, so a rule for a plain number belongs in number_rules.
std::vector<Rule> token_rules() {
  const Tokens arrays =
      range(GL_VERTEX_ARRAY, GL_EDGE_FLAG_ARRAY) + Tokens{GL_VERTEX_ARRAY, GL_FOG_COORDINATE_ARRAY_EXT};
  const Tokens planes = range(GL_CLIP_PLANE0, GL_CLIP_PLANE5), lights = {GL_LIGHT0, GL_LIGHT1, GL_LIGHT7};
  const Tokens faces = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK},
               buffers = range(GL_FRONT_LEFT, GL_AUX0) + faces + Tokens{GL_NONE};
  const Tokens material_colors = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_AMBIENT_AND_DIFFUSE};
  const Tokens blocks = range(GL_COMPRESSED_RGB_QVTC_DXT1_EXT, GL_COMPRESSED_RGBA_QVTC_DXT5_EXT),
               packtex = range(0x83A0, 0x83A8);
  // GL_RGB and GL_RGBA are repeated for weight. They come a third time in formats, whose range
  // from GL_COLOR_INDEX to GL_LUMINANCE_ALPHA includes them.
  const Tokens colors = {GL_RGB, GL_RGBA, GL_RGB, GL_RGBA, GL_ABGR_EXT, GL_BGR_EXT, GL_BGRA_EXT};
  const Tokens formats = colors + range(GL_COLOR_INDEX, GL_LUMINANCE_ALPHA);
  // The numbers 1 to 4 are the component counts that GL 1.0 took in place of a named internal
  // format.
  const Tokens internal_formats = range(1, 4) + range(GL_ALPHA, GL_LUMINANCE_ALPHA) + range(GL_ALPHA4, GL_RGBA16) +
                                  Tokens{GL_R3_G3_B2} + range(GL_COLOR_INDEX1_EXT, GL_COLOR_INDEX16_EXT) +
                                  range(GL_COMPRESSED_ALPHA_ARB, GL_COMPRESSED_RGBA_ARB) + blocks + packtex;
  const Tokens scalars = range(GL_BYTE, GL_FLOAT);
  const Tokens factors = Tokens{GL_ZERO, GL_ONE} + range(GL_SRC_COLOR, GL_SRC_ALPHA_SATURATE),
               stencil_ops = range(GL_KEEP, GL_DECR) + Tokens{GL_ZERO, GL_INVERT};
  // The rules for 1D and 2D commands put these three behind Tokens(12, ...), which with
  // parentheses means twelve copies of one target. The ordinary target thus holds 12 of 15 places.
  const Tokens other_targets = {GL_PROXY_TEXTURE_1D, GL_PROXY_TEXTURE_2D, GL_SHARED_TEXTURE_PALETTE_EXT};
  return {
      {"", "cap", token(drawing_capabilities() + drawing_capabilities() + server_capabilities() + arrays)},
      {"", "array", token(arrays)},
      {"", "plane", token(planes)},
      {"", "light", token(lights)},
      {"", "face", token(faces)},
      {"", "func", token(range(GL_NEVER, GL_ALWAYS))},
      {"", "opcode", token(range(GL_CLEAR, GL_SET))},
      {"", "op", token(range(GL_ACCUM, GL_ADD))},
      {"", "sfactor", token(factors)},
      {"", "dfactor", token(factors)},
      {"", "fail", token(stencil_ops)},
      {"", "zfail", token(stencil_ops)},
      {"", "zpass", token(stencil_ops)},
      {"", "buf", token(buffers)},
      {"", "src", token(buffers)},
      {"", "query", token(range(GL_COEFF, GL_DOMAIN))},
      {"", "map", token(range(GL_PIXEL_MAP_I_TO_I, GL_PIXEL_MAP_A_TO_A))},
      {"TexGen", "coord", token(range(GL_S, GL_Q))},
      {"GetString", "name", token(range(GL_VENDOR, GL_EXTENSIONS))},
      {"glClear", "mask",
       token({GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT,
              GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT})},

      {"NewList", "mode", token({GL_COMPILE, GL_COMPILE_AND_EXECUTE})},
      {"ColorMaterial", "mode", token(material_colors)},
      {"CullFace", "mode", token(faces)},
      {"FrontFace", "mode", token({GL_CW, GL_CCW})},
      {"Hint", "mode", token(range(GL_DONT_CARE, GL_NICEST))},
      {"PolygonMode", "mode", token(range(GL_POINT, GL_FILL))},
      {"EvalMesh", "mode", token(range(GL_POINT, GL_FILL))},
      {"ShadeModel", "mode", token({GL_FLAT, GL_SMOOTH})},
      {"RenderMode", "mode", token(range(GL_RENDER, GL_SELECT))},
      {"MatrixMode", "mode", token(range(GL_MODELVIEW, GL_TEXTURE))},
      {"", "mode", token(range(GL_POINTS, GL_POLYGON))},

      {"Hint", "target",
       token(range(GL_PERSPECTIVE_CORRECTION_HINT, GL_FOG_HINT) +
             Tokens{GL_CLIP_VOLUME_CLIPPING_HINT_EXT, GL_TEXTURE_COMPRESSION_HINT_ARB})},
      {"TexEnv", "target", token({GL_TEXTURE_ENV, GL_TEXTURE_FILTER_CONTROL_EXT})},
      {"Map", "target", token(evaluator_maps())},
      {"1D", "target", token(Tokens(12, GL_TEXTURE_1D) + other_targets)},
      {"2D", "target", token(Tokens(12, GL_TEXTURE_2D) + other_targets)},
      {"", "target",
       token(Tokens(6, GL_TEXTURE_2D) + Tokens{GL_TEXTURE_1D, GL_SHARED_TEXTURE_PALETTE_EXT} + other_targets)},

      {"Fog", "pname", token(range(GL_FOG_INDEX, GL_FOG_COLOR) + Tokens{GL_FOG_COORDINATE_SOURCE_EXT})},
      {"LightModel", "pname",
       token(range(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_LIGHT_MODEL_AMBIENT) + Tokens{GL_LIGHT_MODEL_COLOR_CONTROL_EXT})},
      {"Light", "pname", token(range(GL_AMBIENT, GL_QUADRATIC_ATTENUATION))},
      {"Material", "pname",
       token(material_colors + Tokens{GL_SHININESS, GL_COLOR_INDEXES, GL_INDEX_SHIFT, GL_INDEX_OFFSET})},
      {"TexParameter", "pname",
       token(range(GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_T) +
             Tokens{GL_TEXTURE_BORDER_COLOR, GL_TEXTURE_PRIORITY, GL_TEXTURE_RESIDENT})},
      {"TexLevel", "pname",
       token(range(GL_TEXTURE_WIDTH, GL_TEXTURE_BORDER) + range(GL_TEXTURE_RED_SIZE, GL_TEXTURE_INTENSITY_SIZE) +
             Tokens{GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB, GL_TEXTURE_COMPRESSED_ARB})},
      {"TexEnv", "pname", token({GL_TEXTURE_ENV_MODE, GL_TEXTURE_ENV_COLOR, GL_TEXTURE_LOD_BIAS_EXT})},
      {"TexGen", "pname", token(range(GL_TEXTURE_GEN_MODE, GL_EYE_PLANE))},
      {"ColorTable", "pname", token(range(GL_COLOR_TABLE_FORMAT_EXT, GL_COLOR_TABLE_INTENSITY_SIZE_EXT))},
      {"PointParameter", "pname", token(range(GL_POINT_SIZE_MIN_EXT, GL_DISTANCE_ATTENUATION_EXT))},
      {"PixelStore", "pname",
       token(range(GL_UNPACK_SWAP_BYTES, GL_UNPACK_ALIGNMENT) + range(GL_PACK_SWAP_BYTES, GL_PACK_ALIGNMENT))},
      {"PixelTransfer", "pname", token(range(GL_MAP_COLOR, GL_DEPTH_BIAS))},
      {"GetPointer", "pname",
       token(range(GL_VERTEX_ARRAY_POINTER, GL_EDGE_FLAG_ARRAY_POINTER) +
             Tokens{GL_FEEDBACK_BUFFER_POINTER, GL_SELECTION_BUFFER_POINTER, GL_FOG_COORDINATE_ARRAY_POINTER_EXT})},
      {"", "pname",
       token(range(GL_CURRENT_COLOR, GL_SELECTION_BUFFER_SIZE) +
             range(GL_POLYGON_OFFSET_FILL, GL_EDGE_FLAG_ARRAY_POINTER) +
             range(GL_NUM_COMPRESSED_TEXTURE_FORMATS_ARB, GL_COMPRESSED_TEXTURE_FORMATS_ARB) +
             range(GL_POINT_SIZE_MIN_EXT, GL_DISTANCE_ATTENUATION_EXT) + Tokens{GL_TEXTURE_COMPRESSION_HINT_ARB})},

      {"Compressed", "internalformat", token(blocks)},
      {"Compressed", "format", token(blocks)},
      {"", "internalformat", token(internal_formats)},
      {"", "internalFormat", token(internal_formats)},
      {"Interleaved", "format", token(range(GL_V2F, GL_T4F_C4F_N3F_V4F))},
      {"TexImage2D", "format", token(formats + Tokens{GL_COLOR_INDEX, GL_INTENSITY} + range(0x83A0, 0x83A4))},
      {"", "format", token(formats)},

      {"CallLists", "type", token(range(GL_BYTE, GL_4_BYTES))},
      {"Feedback", "type", token(range(GL_2D, GL_4D_COLOR_TEXTURE))},
      {"CopyPixels", "type", token(range(GL_COLOR, GL_STENCIL))},
      {"Region", "type", token({0, 1, 2})},
      {"Elements", "type", token({GL_UNSIGNED_INT, GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT})},
      {"Pointer", "type", token(scalars + Tokens{GL_FLOAT, GL_FLOAT, GL_DOUBLE})},
      {"", "type",
       token(Tokens(8, GL_UNSIGNED_BYTE) + scalars + Tokens{GL_BITMAP} +
             range(GL_UNSIGNED_BYTE_3_3_2_EXT, GL_UNSIGNED_INT_10_10_10_2_EXT))},
  };
}

// Covers values whose meaning depends on the pname passed beside them. The pname is not known
// here, so each chooser mixes tokens or small settings with numbers, and the pair may or may not
// belong together.
std::vector<Rule> parameter_value_rules() {
  const std::pair<std::string_view, Chooser> values[] = {
      {"PixelStore", [](Input& input) { return input.one_in(2) ? mostly(0, 8)(input) : input.below(2); }},
      {"TexParameter", token_or_real(range(GL_NEAREST, GL_LINEAR) + range(GL_CLAMP, GL_REPEAT) +
                                     range(GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR))},
      {"TexEnv", token_or_real({GL_MODULATE, GL_DECAL, GL_BLEND, GL_REPLACE})},
      {"TexGen", token_or_real(range(GL_EYE_LINEAR, GL_SPHERE_MAP))},
      {"Fog", token_or_real({GL_LINEAR, GL_EXP, GL_EXP2, GL_FOG_COORDINATE_EXT, GL_FRAGMENT_DEPTH_EXT})},
      {"LightModel", token_or_real({0, 1, GL_SINGLE_COLOR_EXT, GL_SEPARATE_SPECULAR_COLOR_EXT})},
  };
  std::vector<Rule> rules;
  for (const auto& [command, choose] : values) {
    // The scalar and the array form of a command name this parameter differently, so each of the
    // six entries becomes two rules.
    for (const char* parameter : {"param", "params"}) rules.push_back({command, parameter, choose});
  }
  return rules;
}

// As in token_rules, specific commands come first: n is a real for DepthRange, at most 12 for
// CallLists and at most 300 elsewhere.
std::vector<Rule> number_rules() {
  // Stops at longest_array - 1, so it can serve as an index into an array of that length.
  const Chooser element = [](Input& input) { return input.below(longest_array); };
  // Outside the wild branch the result is the truth value of one_in(10), so it is 0 or, about one
  // time in ten, 1.
  const Chooser rarely_one = [](Input& input) { return input.wild_one_in(12) ? any_integer(input) : input.one_in(10); };
  const Chooser level = [](Input& input) { return input.one_in(4) ? mostly(-3, 12)(input) : 0; };
  // The upper bound is drawn anew on each call, and the chooser made from it is used once. Usual
  // orders are 1 to 4, with an occasional reach to 41.
  const Chooser order = [](Input& input) { return mostly(1, input.one_in(8) ? 41 : 4)(input); };
  const Chooser offset = [](Input& input) { return input.one_in(2) ? mostly(-1, 8)(input) : 0; };
  const Chooser stride = [](Input& input) { return input.one_in(2) ? up_to(40, 80)(input) : 0; };
  // Three draws in four give 1 to 256 as a power of two; the others mostly fall anywhere from 0 to
  // 300.
  const Chooser power_of_two = [](Input& input) {
    return input.one_in(4) ? mostly(0, 300)(input) : 1 << input.below(9);
  };
  return {
      {"Attrib", "mask", [](Input& input) { return input.bytes(3); }},
      {"LineWidth", "width", extent},
      {"PointSize", "size", extent},
      {"Frustum", "zNear", extent},
      {"Frustum", "zFar", extent},
      {"", "list", mostly(1, 3)},
      {"", "texture", mostly(0, 4)},
      {"", "textures", mostly(0, 4)},
      {"", "region", mostly(1, 3)},
      {"", "base", mostly(0, 1)},
      {"DepthRange", "n", any_real},
      {"CallLists", "n", up_to(4, 12)},
      {"", "n", up_to(4, 300)},
      {"", "level", level},
      {"", "border", rarely_one},
      {"", "xoffset", offset},
      {"", "yoffset", offset},
      {"", "start", offset},
      {"", "mapsize", power_of_two},
      {"ColorTable", "width", power_of_two},
      {"TexImage", "width", texture_size},
      {"TexImage", "height", texture_size},
      {"TexSubImage", "width", power_of_two},
      {"TexSubImage", "height", mostly(1, 4)},
      {"ArrayElement", "i", element},
      {"", "first", up_to(0, longest_array)},
      {"Pointer", "count", any_integer},
      {"", "count", up_to(24, longest_array)},
      {"Pointer", "size", mostly(1, 4)},
      {"Buffer", "size", up_to(200, 4000)},
      {"Map", "stride", up_to(12, 40)},
      {"Map", "ustride", up_to(16, 40)},
      {"Map", "vstride", up_to(8, 40)},
      {"", "stride", stride},
      {"", "order", order},
      {"", "uorder", order},
      {"", "vorder", order},
  };
}

}  // namespace

// Built on the first call and kept, so the returned reference stays valid and does not depend on
// the order in which other files' globals are set up. The concatenation repeats GL_TEXTURE_GEN_S,
// which drawing_capabilities already holds.
const Tokens& server_capabilities() {
  static const Tokens all = drawing_capabilities() + range(GL_CLIP_PLANE0, GL_CLIP_PLANE5) + evaluator_maps() +
                            range(GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_Q) + Tokens{GL_LIGHT7};
  return all;
}

// A tame input gets only 0, 1 or hundredths from -0.95 to 0.95. Otherwise the sixteen cases act as
// weights: nine give -1.25 to 1.25, three give -1 to 2, two give -8 to 130, one gives raw bits and
// one an extreme value.
double any_real(Input& input) {
  if (input.tame) return input.one_in(4) ? input.below(2) : input.between(-95, 95) / 100.0;
  switch (input.below(16)) {
    case 15:
      // Includes values that do not survive conversion to float: 1e300 is out of its range, and
      // 1e-42 is a denormal. 2147483520 is the largest float below 2 to the 31st, and the next
      // entry is that power itself.
      return input.among<double>({NAN,          INFINITY,     -INFINITY, FLT_MAX, -FLT_MAX, FLT_MIN, 1e-42,
                                  1e300,        -0.0,         3e9,       -3e9,    65536,    1e-7,    180,
                                  2147483520.0, 2147483648.0, 1e6,       -1e6,    2047.5,   1e19});
    // Any bit pattern can come out, including NaNs, infinities and denormals.
    case 14: return std::bit_cast<float>(input.bytes(4));
    case 13:
    case 12: return input.between(-8, 130);
    case 11:
    case 10:
    case 9: return input.between(-1, 2);
    default: return input.between(-125, 125) / 100.0;
  }
}

// Tame inputs get 0 to 3 or 0 to 39, with no negatives. Otherwise ten cases of sixteen give -8 to
// 70, four give -2 to 2, and one each gives raw bits and a boundary value. A double holds every
// 32-bit integer exactly, so nothing is rounded.
double any_integer(Input& input) {
  if (input.tame) return input.below(input.one_in(2) ? 4 : 40);
  switch (input.below(16)) {
    // The cast makes patterns with the top bit set negative: 0xFFFFFFFF becomes -1.
    case 15: return static_cast<int32_t>(input.bytes(4));
    case 14:
      // Mostly powers of two and their neighbours, where size limits, 16-bit counts and products
      // of two sizes tend to overflow.
      return input.among(
          {INT_MAX, INT_MIN, INT_MAX - 1, 1 << 30, 1 << 29, 1 << 16, 65537, 32768, 4096, 2049, 2048, -2048, 256, 255});
    case 13:
    case 12:
    case 11:
    case 10: return input.between(-2, 2);
    default: return input.between(-8, 70);
  }
}

// Searches the three tables in order and returns a copy of the first fitting chooser. For n of
// glCallLists the first two have no match, and number_rules yields up_to(4, 12) before its general
// rule for n. The tables are built once, on the first call. A parameter that no rule names gets
// any_real or any_integer according to its kind.
Chooser chooser_for(std::string_view command, std::string_view parameter, Kind kind) {
  static const std::vector<Rule> rule_sets[] = {token_rules(), parameter_value_rules(), number_rules()};
  for (const std::vector<Rule>& rules : rule_sets) {
    for (const Rule& rule : rules) {
      if (rule.fits(command, parameter)) return rule.choose;
    }
  }
  return kind == Kind::real ? any_real : any_integer;
}

// Gives a value meant to raise an error, or nothing when none is known. For glCullFace, mode gives
// 0x7777; for glTexImage2D, width gives -1 and level gives nothing.
std::optional<double> invalid_value(std::string_view command, std::string_view parameter) {
  constexpr GLenum no_token = 0x7777;
  constexpr std::string_view never_negative[] = {"n",      "count",  "range",   "size",    "width", "height",
                                                 "border", "stride", "ustride", "vstride", "order", "uorder",
                                                 "vorder", "first",  "mapsize", "un",      "vn"};
  // These have no error for an argument; or, glDrawElements, none while the chip is out of use.
  for (std::string_view lenient : {"DepthRange", "glAccum", "BufferRegion", "SwapHint", "DrawElements"}) {
    // The match drops the whole command, before the token rules are consulted. So op of glAccum
    // gives nothing although it has a rule, and n of glDepthRange, which is a depth, is not taken
    // for a count.
    if (command.find(lenient) != command.npos) return {};
  }
  static const std::vector<Rule> rules = token_rules();
  if (std::ranges::any_of(rules, [&](const Rule& rule) { return rule.fits(command, parameter); })) return no_token;
  // Compares whole names, so a new count or size parameter has to be added to the list before it
  // is tried with -1.
  if (std::ranges::count(never_negative, parameter)) return -1;
  return {};
}

}  // namespace fuzz
