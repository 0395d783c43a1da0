// Cutting lines and triangles in clip space, one plane at a time.
#include "pipeline/clip.h"

#include <array>
#include <bit>
#include <utility>

#include "base/rounding.h"
#include "pipeline/clip_code.h"

namespace zephrel {
namespace {

// A pass that adds more than two corners ends the clipping, and none can add more than half as many as it was given.
constexpr int max_corners = 40;

// Corners are indices into the batch's vertex arrays, in order round the outline. An accepted pass
// adds at most two, so a triangle enters the last of the twelve planes with at most 3 + 11 * 2 =
// 25 corners, and that pass can write at most 12 more: 37, which fits.
struct Polygon {
  std::array<VertexIndex, max_corners> corners;
  int count;
};

struct Line {
  VertexIndex a, b;
};

// User planes are tested in eye space, frustum planes in clip space. Every user plane's bit is at
// or above clip_user0, so one comparison tells them apart.
template <ClipCode Plane>
const Vec4* plane_space(const VertexBuffer& vb) {
  return Plane >= clip_user0 ? vb.eye_positions : vb.clip_positions;
}

// Not negative inside the plane.
template <ClipCode Plane>
float plane_value(const GLContext* gc, const Vec4& p) {
  // The bit gives the index: clip_user(2) is 0x100, and 0x100 / 0x40 = 4 has two trailing zeros.
  // No plane's form adds a constant, so the value of a difference of points is the difference of
  // their values, which intersect_edge relies on.
  if constexpr (Plane >= clip_user0) return dot(gc->transform.clip_planes[std::countr_zero(Plane / clip_user0)], p);
  const float coordinate = Plane & (clip_x_min | clip_x_max) ? p.x : Plane & (clip_y_min | clip_y_max) ? p.y : p.z;
  return Plane & (clip_x_min | clip_y_min | clip_z_min) ? p.w + coordinate : p.w - coordinate;
}

Vec4 lerp(const Vec4& from, const Vec4& to, float t) { return from + (to - from) * t; }

bool clippable(const VertexBuffer& vb, VertexIndex vertex) {
  return is_clippable(vb.clip_codes[vertex], vb.clip_positions[vertex]);
}

// False when the new vertex has no finite window position, which loses the primitive.
bool make_vertex(GLContext* gc, ClipCode plane, VertexIndex made, VertexIndex from, VertexIndex to, float t) {
  VertexBuffer& vb = gc->vb;
  const Vec4& position = vb.clip_positions[made] = lerp(vb.clip_positions[from], vb.clip_positions[to], t);
  ClipCode outside = frustum_code(position);
  // The user's planes come first, so after them only an attenuated point reads the eye position.
  if (plane >= clip_user0 || vb.work_bits.has(FlushWork::eye_positions)) {
    // A later user plane may cut an edge that ends in this vertex, and then reads its eye
    // position.
    vb.eye_positions[made] = lerp(vb.eye_positions[from], vb.eye_positions[to], t);
  }
  if (plane >= clip_user0) outside |= user_plane_code(gc, vb.eye_positions[made]);
  // Done even for a vertex that is still outside another plane, because the next cut interpolates
  // from it.
  vb.clip_interpolate(gc, made, from, to, t);

  // Rounding must not put it outside this plane, nor outside one that both ends were inside.
  vb.clip_codes[made] = outside & (vb.clip_codes[from] | vb.clip_codes[to]) & ~plane;
  // A vertex still outside some plane is cut off by a later pass, so it needs no window position.
  // For the others, a w of 0 shows up here as a reciprocal that is not finite.
  if (vb.clip_codes[made] != 0) return true;
  return is_finite(vb.window_positions[made] = window_position(vb.viewport_transform, position));
}

// `along_plane` means that both ends have the same distance from the plane although their codes
// differ, so there is no point to compute. `lost` gives up the whole primitive.
enum class Cut { made, along_plane, lost };

// Makes the vertex `made` where the edge meets the plane.
template <ClipCode Plane>
Cut intersect_edge(GLContext* gc, VertexIndex made, VertexIndex from, VertexIndex to) {
  const Vec4* points = plane_space<Plane>(gc->vb);
  // With values of 3 at `from` and -1 at `to`, the fall is 4 and t is 3 / 4. Going the other way
  // both signs turn, and t is -1 / -4 = 1 / 4, so t always runs from `from`.
  const float fall = plane_value<Plane>(gc, points[from] - points[to]);
  if (fall == 0) return Cut::along_plane;
  const float t = clamp01(plane_value<Plane>(gc, points[from]) / fall);
  return make_vertex(gc, Plane, made, from, to, t) ? Cut::made : Cut::lost;
}

// False abandons the polygon.
template <ClipCode Plane>
bool clip_poly(GLContext* gc, const Polygon& in, Polygon& out, VertexIndex& next_free) {
  const VertexBuffer& vb = gc->vb;
  // Vertices made by earlier passes are not reclaimed, so this bounds the cuts of all passes over
  // one polygon together.
  const auto room_end = VertexIndex(vb.count + clip_room);
  out.count = 0;
  // Starts with the closing edge. If only b of a, b, c is outside, the edges c-a, a-b and b-c give
  // c, a, the cut on a-b and the cut on b-c. The result therefore begins with the old last corner,
  // not with a.
  VertexIndex previous = in.corners[in.count - 1];
  for (int i = 0; i < in.count; previous = in.corners[i++]) {
    const VertexIndex corner = in.corners[i];
    const bool was_inside = !(vb.clip_codes[previous] & Plane), is_inside = !(vb.clip_codes[corner] & Plane);
    if (was_inside) out.corners[out.count++] = previous;
    if (was_inside == is_inside) continue;

    if (next_free == room_end) return false;
    const Cut cut = intersect_edge<Plane>(gc, next_free, previous, corner);
    if (cut == Cut::lost) return false;
    if (cut == Cut::along_plane) {
      // The end that is inside stands in for the cut. It is also put out as a corner in its own
      // right, so it appears twice, as neighbours round the outline.
      out.corners[out.count++] = was_inside ? previous : corner;
      continue;
    }
    // The cut is a boundary; where an edge comes back in, the rest of it stays shown or hidden as it was.
    if (vb.work_bits.has(FlushWork::edge_flags)) vb.edge_flags[next_free] = was_inside || vb.edge_flags[previous];
    out.corners[out.count++] = next_free++;
  }
  // Fewer than three corners leave no area to draw.
  return out.count >= 3 && out.count <= in.count + 2;
}

// False drops the line.
template <ClipCode Plane>
bool clip_line_to(GLContext* gc, Line& line, VertexIndex& next_free) {
  // Read anew after each cut: make_vertex writes the code of the new vertex into this same array.
  const ClipCode* codes = gc->vb.clip_codes;
  if (!((codes[line.a] | codes[line.b]) & Plane)) return true;
  // Just one end is outside here, since a line whose ends share an outside plane has already been
  // dropped. A line with no distinct cut is dropped too.
  if (intersect_edge<Plane>(gc, next_free, line.a, line.b) != Cut::made) return false;
  (codes[line.a] & Plane ? line.a : line.b) = next_free++;
  // The shortened line can turn out to lie wholly beyond another plane, as when it passes a corner
  // of the frustum.
  return !(codes[line.a] & codes[line.b]);
}

// One plane's bit with its two clipping routines, so that the loops below can walk a table while
// each routine has its plane as a constant.
struct PlanePasses {
  ClipCode plane;
  bool (*polygon)(GLContext* gc, const Polygon& in, Polygon& out, VertexIndex& next_free);
  bool (*line)(GLContext* gc, Line& line, VertexIndex& next_free);
};

constexpr auto clip_poly_x_max = clip_poly<clip_x_max>;
constexpr auto clip_poly_x_min = clip_poly<clip_x_min>;
constexpr auto clip_poly_y_max = clip_poly<clip_y_max>;
constexpr auto clip_poly_y_min = clip_poly<clip_y_min>;
constexpr auto clip_poly_z_min = clip_poly<clip_z_min>;
constexpr auto clip_poly_z_max = clip_poly<clip_z_max>;
constexpr auto clip_poly_user0 = clip_poly<clip_user(0)>;
constexpr auto clip_poly_user1 = clip_poly<clip_user(1)>;
constexpr auto clip_poly_user2 = clip_poly<clip_user(2)>;
constexpr auto clip_poly_user3 = clip_poly<clip_user(3)>;
constexpr auto clip_poly_user4 = clip_poly<clip_user(4)>;
constexpr auto clip_poly_user5 = clip_poly<clip_user(5)>;

constexpr auto clip_line_x_max = clip_line_to<clip_x_max>;
constexpr auto clip_line_x_min = clip_line_to<clip_x_min>;
constexpr auto clip_line_y_max = clip_line_to<clip_y_max>;
constexpr auto clip_line_y_min = clip_line_to<clip_y_min>;
constexpr auto clip_line_z_min = clip_line_to<clip_z_min>;
constexpr auto clip_line_z_max = clip_line_to<clip_z_max>;
constexpr auto clip_line_user0 = clip_line_to<clip_user(0)>;
constexpr auto clip_line_user1 = clip_line_to<clip_user(1)>;
constexpr auto clip_line_user2 = clip_line_to<clip_user(2)>;
constexpr auto clip_line_user3 = clip_line_to<clip_user(3)>;
constexpr auto clip_line_user4 = clip_line_to<clip_user(4)>;
constexpr auto clip_line_user5 = clip_line_to<clip_user(5)>;

constexpr PlanePasses x_max{clip_x_max, clip_poly_x_max, clip_line_x_max};
constexpr PlanePasses x_min{clip_x_min, clip_poly_x_min, clip_line_x_min};
constexpr PlanePasses y_max{clip_y_max, clip_poly_y_max, clip_line_y_max};
constexpr PlanePasses y_min{clip_y_min, clip_poly_y_min, clip_line_y_min};
constexpr PlanePasses z_min{clip_z_min, clip_poly_z_min, clip_line_z_min};
constexpr PlanePasses z_max{clip_z_max, clip_poly_z_max, clip_line_z_max};
constexpr PlanePasses user0{clip_user(0), clip_poly_user0, clip_line_user0};
constexpr PlanePasses user1{clip_user(1), clip_poly_user1, clip_line_user1};
constexpr PlanePasses user2{clip_user(2), clip_poly_user2, clip_line_user2};
constexpr PlanePasses user3{clip_user(3), clip_poly_user3, clip_line_user3};
constexpr PlanePasses user4{clip_user(4), clip_poly_user4, clip_line_user4};
constexpr PlanePasses user5{clip_user(5), clip_poly_user5, clip_line_user5};

// User planes must stay in front: cuts by frustum planes need not store eye positions, which a
// user plane would then read. Each plane bit that a code can hold must be listed, because the
// loops stop only once all bits are cleared.
constexpr std::array polygon_order = {user0, user1, user2, user3, user4, user5,
                                      y_min, x_max, z_max, x_min, y_max, z_min};
constexpr std::array line_order = {user0, user1, user2, user3, user4, user5, z_max, z_min, x_max, x_min, y_max, y_min};

// Under flat shading, lends one vertex the colours of another while it lives. Each keeps its own fog factor.
class [[nodiscard]] BorrowedColors {
 public:
  BorrowedColors(const VertexBuffer& vb, VertexIndex borrower, VertexIndex lender) {
    if (!vb.render_flags.has(Render::flat) || vb.format_bits.has(VertexFormat::constant_color)) return;
    auto borrow = [&](PackedColor* colors, PackedColor bits) {
      // The borrower's own word is saved before it is overwritten. Neighbouring primitives may
      // share the vertex, so the destructor must put it back after the draw.
      loans_[count_++] = {&colors[borrower], colors[borrower]};
      colors[borrower] = (colors[borrower] & ~bits) | (colors[lender] & bits);
    };
    borrow(vb.front_colors, ~0u);
    borrow(vb.back_colors, ~0u);
    borrow(vb.front_secondary, rgb_bits);
    borrow(vb.back_secondary, rgb_bits);
  }
  ~BorrowedColors() {
    for (int i = 0; i < count_; ++i) *loans_[i].place = loans_[i].own;
  }
  // A copy would hold the same loans and write them back a second time.
  BorrowedColors(const BorrowedColors&) = delete;
  BorrowedColors& operator=(const BorrowedColors&) = delete;

 private:
  struct Loan {
    PackedColor* place;
    PackedColor own;
  };
  std::array<Loan, 4> loans_;
  // Stays 0 when nothing is borrowed, so the destructor then does nothing and the unset loans are
  // not read.
  int count_ = 0;
};

}  // namespace

void clip_triangle(GLContext* gc, VertexIndex a, VertexIndex b, VertexIndex c, VertexIndex provoking) {
  const VertexBuffer& vb = gc->vb;
  const ClipCode* codes = vb.clip_codes;
  if (codes[a] & codes[b] & codes[c]) return;

  Polygon first, second;
  first.corners[0] = a, first.corners[1] = b, first.corners[2] = c;
  first.count = 3;
  ClipCode planes = codes[a] | codes[b] | codes[c];
  // Must come before the loop, which has no pass that would clear clip_unusable. Codes that are
  // all 0 need no such test.
  if (planes && !(clippable(vb, a) && clippable(vb, b) && clippable(vb, c))) return;
  // A triangle that carries on an outline must stay a polygon, whose edges are drawn in order.
  if (!planes && !vb.part.resumed) {
    // A fan of one triangle takes its flat colour from the last vertex.
    const BorrowedColors flat{vb, c, provoking};
    return vb.draw(gc, GL_TRIANGLE_FAN, first.corners.data(), first.count);
  }

  Polygon *polygon = &first, *spare = &second;
  // Each primitive starts again just behind the batch and overwrites what the last one made there.
  auto next_free = VertexIndex(vb.count);
  // The set is fixed from the original corners. That suffices because a new vertex gets only bits
  // that an end of its edge had.
  for (const PlanePasses* passes = polygon_order.data(); planes; planes &= ~passes++->plane) {
    if (!(planes & passes->plane)) continue;
    if (!passes->polygon(gc, *polygon, *spare, next_free)) return;
    std::swap(polygon, spare);
  }
  // A polygon takes its flat colour from its first corner, which after a pass may be any corner or
  // a new vertex. Borrowing waits until the cuts are done, so that they interpolate the corners'
  // own colours.
  const BorrowedColors flat{vb, polygon->corners[0], provoking};
  vb.draw(gc, GL_POLYGON, polygon->corners.data(), polygon->count);
}

void clip_line(GLContext* gc, VertexIndex a, VertexIndex b) {
  const VertexBuffer& vb = gc->vb;
  if (vb.clip_codes[a] & vb.clip_codes[b]) return;
  if (!clippable(vb, a) || !clippable(vb, b)) return;

  Line line{a, b};
  auto next_free = VertexIndex(vb.count);
  ClipCode planes = vb.clip_codes[a] | vb.clip_codes[b];
  for (const PlanePasses* passes = line_order.data(); planes; planes &= ~passes++->plane) {
    if ((planes & passes->plane) && !passes->line(gc, line, next_free)) return;
  }
  const VertexIndex ends[] = {line.a, line.b};
  // The last end gives a line its flat colour. If b was cut off, the new end has an interpolated
  // colour and needs that of b; otherwise the loan changes nothing.
  const BorrowedColors flat{vb, line.b, b};
  vb.draw(gc, GL_LINES, ends, 2);
}

}  // namespace zephrel
