// Points and lines, built from triangles.
#include <algorithm>
#include <bit>
#include <span>

#include "base/math.h"
#include "base/rounding.h"
#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "chip/emit.h"
#include "chip/raster_points.h"
#include "pipeline/attribute_forms.h"
#include "pipeline/pipeline.h"
#include "pipeline/point_square.h"
#include "pipeline/round_points.h"

namespace zephrel {
namespace {

// A little over a half, so that a raster point at a pixel's centre cannot fall through it.
constexpr float point_factor = 0.5f + subpixel_step;

// Writes one packet: a header, then for each vertex position, colour, specular and texture
// coordinates in that order. Omitting depth drops both z and w. The words written here must match
// VertexPacket::vertex_words for the same `omitted`, because callers size their space by it.
void write_shape(uint32_t* out, TriangleOrder order, Omitted omitted, std::span<const ChipVertex> vertices) {
  auto put = [&out](auto... values) { ((*out++ = std::bit_cast<uint32_t>(values)), ...); };
  put(VertexPacket::header(order, static_cast<int>(vertices.size()), omitted));
  for (const ChipVertex& vertex : vertices) {
    put(vertex.position.x, vertex.position.y);
    if (!omitted.has(Omit::depth)) put(vertex.position.z, vertex.position.w);
    put(vertex.color);
    if (!omitted.has(Omit::specular)) put(vertex.specular);
    if (!omitted.has(Omit::texcoords)) put(vertex.texcoord.x, vertex.texcoord.y);
  }
}

// The 1 counts the header: four vertices with nothing omitted take 1 + 4 * 8 = 33 words. The same
// count is reserved and advanced.
void emit_shape(GLContext* gc, TriangleOrder order, Omitted omitted, std::span<const ChipVertex> vertices) {
  const size_t words = 1 + vertices.size() * VertexPacket::vertex_words(omitted);
  write_shape(cmd_buffer_reserve(gc, words), order, omitted, vertices);
  cmd_buffer_advance(gc, words);
}

Omitted unused_words(const GLContext* gc) { return VertexPacket::unused_by(gc->vb.format_bits); }

// The vertex comes by value, so the caller's stays as it was; depth, colours and texture
// coordinates go along unchanged.
ChipVertex moved(ChipVertex vertex, Vec2 direction, float distance) {
  vertex.position.x += direction.x * distance;
  vertex.position.y += direction.y * distance;
  return vertex;
}

// The corners go round the perimeter, as a fan needs. emit_point_quad sets texture coordinates by
// index and so depends on this order.
std::array<ChipVertex, 4> square_around(const ChipVertex& center, float half) {
  return {moved(center, {1, 1}, half), moved(center, {1, -1}, half), moved(center, {-1, -1}, half),
          moved(center, {-1, 1}, half)};
}

// Edges midway between pixel centres, where rounding to the chip's grid cannot move them across one. `pixels` are in
// window coordinates, which lie `bias` away from the chip's.
std::array<ChipVertex, 4> square_over(const ChipVertex& center, const Rect& pixels, Vec2 bias) {
  auto corner = [&](int x, int y) {
    ChipVertex vertex = center;
    vertex.position.x = float(x) - bias.x;
    vertex.position.y = float(y) - bias.y;
    return vertex;
  };
  return {corner(pixels.x1, pixels.y1), corner(pixels.x1, pixels.y0), corner(pixels.x0, pixels.y0),
          corner(pixels.x0, pixels.y1)};
}

struct Segment {
  ChipVertex a, b;

  Segment(const VertexBuffer& vb, VertexIndex from, VertexIndex to)
      : a(chip_vertex(vb, from)), b(chip_vertex(vb, to)) {}

  // Equal extents count as vertical: from (0, 0) to (4, 4) the test is 4 > 4, so the line is
  // widened along x.
  bool mostly_horizontal() const {
    return math::abs(b.position.x - a.position.x) > math::abs(b.position.y - a.position.y);
  }
  // A line is widened along an axis, not at right angles to itself, so a slanted one becomes a
  // parallelogram.
  Vec2 across() const { return mostly_horizontal() ? Vec2{0, 1} : Vec2{1, 0}; }
};

// Two bands whose alpha falls to nothing away from the line; `reach` says to which side the first one lies.
void emit_smooth_line(GLContext* gc, Segment line, Omitted omitted, float reach) {
  // The chip must shade smoothly for the alpha's sake.
  if (gc->vb.render_flags.has(Render::flat)) {
    // The second vertex gives the colour of the whole line. Of the specular word just the colour
    // bits are copied, since the rest holds each end's own fog factor.
    line.a.color = line.b.color;
    line.a.specular = (line.a.specular & ~rgb_bits) | (line.b.specular & rgb_bits);
  }
  // Clears the alpha and keeps the colour, so that a band fades without changing hue.
  auto rim = [across = line.across()](ChipVertex end, float distance) {
    end.color &= rgb_bits;
    return moved(end, across, distance);
  };
  // Six vertices make four triangles, two for each band, which share the edge from a to b at full
  // alpha. With a reach of 1, a level line at y = 5 has its rims at y = 6 and y = 4.
  const std::array strip = {rim(line.a, reach),  rim(line.b, reach), line.a, line.b,
                            rim(line.a, -reach), rim(line.b, -reach)};
  emit_shape(gc, TriangleOrder::strip, omitted, strip);
}

// Clamping comes before the conversion, so that no channel is negative or spills into its
// neighbour when packed.
PackedColor pack_nearest(const Color& c) {
  auto channel = [](float value) { return uint32_t(round_nearest(clamp_to(value, 0.0f, color_max))); };
  return pack_color(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

// Works on copies of position and texture coordinates, because the division by q changes them. Fog
// shares the specular word, above its colour bits.
ChipVertex chip_vertex(const RasterVertex& vertex) {
  Vec4 position = vertex.window, texcoord = vertex.texcoord;
  divide_by_q(texcoord, position.w);
  const PackedColor specular = (pack_nearest(vertex.secondary) & rgb_bits) | to_channel(vertex.fog) << fog_shift;
  return {position, pack_nearest(vertex.color), specular, {texcoord.x, texcoord.y}};
}

}  // namespace

// Software's pixels: a square centred on the vertex would reach further at some positions and sizes, once rounded.
void emit_point(GLContext* gc, VertexIndex vertex) {
  // The bias is added to choose the pixels in window coordinates, and square_over takes it off
  // again.
  const VertexBuffer& vb = gc->vb;
  const ChipVertex center = chip_vertex(vb, vertex);
  const Vec2 bias = vb.window_bias;
  const Rect pixels = aliased_point_pixels(center.position.x + bias.x, center.position.y + bias.y, vb.chip_point_side);
  emit_shape(gc, TriangleOrder::fan, unused_words(gc), square_over(center, pixels, bias));
}

// It carries the vertex's fog factor where fog is computed for each vertex, but never the separate specular colour.
void emit_point_quad(GLContext* gc, VertexIndex vertex) {
  const VertexBuffer& vb = gc->vb;
  const bool fogged = vb.format_bits.has(VertexFormat::fog);
  const PackedColor fog_only = fogged ? vb.secondary_of(vertex) & ~rgb_bits : ChipVertex::no_specular;
  // The empty texture coordinates matter: corner 2 keeps (0, 0), while the other three are set
  // below.
  const ChipVertex center{vb.window_positions[vertex], vb.color_of(vertex), fog_only, {}};
  const bool smooth = gc->enables.has(Enable::point_smooth);
  auto corners = square_around(center, attenuated_point_size(gc->point, smooth, vb.eye_positions[vertex]) * 0.5f);
  corners[0].texcoord = {1, 1};
  corners[1].texcoord = {1, 0};
  corners[3].texcoord = {0, 1};
  // The omissions do not follow the vertex format here, since the texture coordinates are needed
  // whatever it holds.
  emit_shape(gc, TriangleOrder::fan, fogged ? Omitted{} : Omit::specular, corners);
}

void emit_wide_line(GLContext* gc, VertexIndex a, VertexIndex b) {
  const Segment line{gc->vb, a, b};
  const Vec2 across = line.across();
  const float half = float(gc->line.width.aliased) * 0.5f;
  const std::array fan = {moved(line.a, across, half), moved(line.a, across, -half), moved(line.b, across, -half),
                          moved(line.b, across, half)};
  emit_shape(gc, TriangleOrder::fan, unused_words(gc), fan);
}

void emit_line_quad(GLContext* gc, VertexIndex a, VertexIndex b) {
  emit_smooth_line(gc, {gc->vb, a, b}, Omit::depth | Omit::specular | Omit::texcoords, gc->line.width.smooth);
}

// The sign of the reach makes the first triangle turn the same way for a line towards larger x as
// for one towards larger y.
void emit_wide_line2(GLContext* gc, VertexIndex a, VertexIndex b) {
  const Segment line{gc->vb, a, b};
  const float width = gc->line.width.smooth;
  emit_smooth_line(gc, line, unused_words(gc), line.mostly_horizontal() ? -width : width);
}

// The primitive class is set before validation, which must see points, and the path is read after
// it.
bool validate_for_raster_points(GLContext* gc) {
  set_primitive_class(gc, PrimitiveClass::points);
  validate_if_needed(gc);
  return !gc->device.software_path;
}

// The scissor registers usually hold the viewport, which does not bound a bitmap.
RasterPoints::RasterPoints(GLContext* gc, const RasterVertex& attributes)
    : gc_(gc),
      vertex_words_(VertexPacket::vertex_words(unused_words(gc))),
      own_scissor_(!gc->window.clip_rect.empty() && viewport_rect(gc) != gc->window.clip_rect) {
  if (own_scissor_) emit_scissor_without_viewport(gc);
  ChipVertex center = chip_vertex(attributes);
  // The template stands for window pixel (0, 0), so draw() just adds whole pixels. With a bias of
  // 100, x = 120 gives 0.5 - 100 + 120 = 20.5.
  center.position.x = 0.5f - gc->vb.window_bias.x;
  center.position.y = 0.5f - gc->vb.window_bias.y;
  write_shape(packet_.data(), TriangleOrder::fan, unused_words(gc), square_around(center, point_factor));
}

// Puts back the usual scissor, after the points drawn under the wider one.
RasterPoints::~RasterPoints() {
  if (own_scissor_) emit_scissor(gc_);
}

void RasterPoints::draw(int x, int y) const {
  auto shows = [=](const Rect& rect) { return rect.contains(x, y); };
  const Drawable& drawable = *gc_->drawable;
  if (!shows(gc_->window.clip_rect)) return;
  // Testing the pixel against the visible rectangles here spares a scissor change and a packet for
  // each of them.
  if (gc_->device.per_clip_rect &&
      std::none_of(drawable.clip_rects, drawable.clip_rects + drawable.clip_rect_count, shows)) {
    return;
  }
  const size_t stride = vertex_words_, words = 1 + corners * stride;
  uint32_t* out = cmd_buffer_reserve(gc_, words);
  std::copy_n(packet_.data(), words, out);
  // Adds to the template's value, not to the copy, so the command buffer is never read back and no
  // error builds up between points.
  auto move = [&](size_t i, int by) { out[i] = std::bit_cast<uint32_t>(std::bit_cast<float>(packet_[i]) + float(by)); };
#pragma GCC unroll 4
  // Word 0 is the header. With a stride of 8, x lies in words 1, 9, 17 and 25, and y in the word
  // after each.
  for (size_t corner = 0; corner < corners; ++corner) {
    move(1 + corner * stride, x);
    move(2 + corner * stride, y);
  }
  cmd_buffer_advance(gc_, words);
}

}  // namespace zephrel
