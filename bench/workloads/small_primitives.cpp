// Primitives so small that what happens between them is the cost: locks, validation, binds and matrices.
#include "workload.h"

namespace bench {
namespace {

// Two quads, with a change before each.
Step quads_between(std::function<void(bool first)> change) {
  use_window_coordinates();
  // In a new context these two get the names 1 and 2, which change_texture relies on. The second
  // stays bound and texturing stays enabled, so the quads are textured even where `change` binds
  // nothing.
  make_texture(16);
  make_texture(16);
  return {2, [change] {
            // The order makes each change a real one across runs as well: textures go 1, 2, 1, 2,
            // and blending goes on, off, on, off.
            for (bool first : {true, false}) {
              change(first);
              draw_square(10, 10, 4);
            }
          }};
}

// Goes through the same loop and the same indirect call as the other changes, so the difference
// from them is the cost of the change itself.
void no_change(bool) {}
void change_texture(bool first) { glBindTexture(GL_TEXTURE_2D, first ? 1 : 2); }
void change_blending(bool first) { first ? glEnable(GL_BLEND) : glDisable(GL_BLEND); }

Step software_quads_between(void (*change)(bool)) {
  use_software();
  return quads_between(change);
}

void draw_lit_quad() {
  glBegin(GL_QUADS);
  // The normal stays current, so one call covers all four vertices.
  glNormal3f(0, 0, 1);
  // The first element fixes the type of the list, and the bare braces after it convert to that
  // pair.
  for (auto [x, y] : {std::pair{0.0f, 0.0f}, {0.1f, 0.0f}, {0.1f, 0.1f}, {0.0f, 0.1f}}) glVertex3f(x, y, 0);
  glEnd();
}

void place_and_call(GLuint list) {
  // The saved matrix is restored at the end. Without the pair, the offset and the turn would pile
  // up from call to call and carry the quad away.
  glPushMatrix();
  glTranslatef(0.2f, 0.1f, 0);
  glRotatef(30, 0, 1, 0);
  glCallList(list);
  glPopMatrix();
}

Step placed_lists(bool lit) {
  use_perspective();
  // The light comes after the view, because its direction is transformed by the modelview matrix
  // of that moment.
  if (lit) use_one_light();
  // The list is compiled when the closure is created, so a run consists of placing and calling it.
  return {1, [list = make_list(draw_lit_quad)] { place_and_call(list); }};
}

Step changing_materials() {
  use_perspective();
  use_one_light();
  return {2, [] {
            static constexpr GLfloat colors[2][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
            for (const GLfloat* color : colors) {
              // Two colours in turn mean that no quad finds its material already set, not even the
              // first one of the next run.
              glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, color);
              draw_lit_quad();
            }
          }};
}

// A little of everything, as a game would draw it.
Step frame() {
  use_perspective();
  use_one_light();
  // Both textures are named by what make_texture returns, so this step does not depend on
  // particular numbers.
  const GLuint textures[] = {make_texture(64), make_texture(64)};
  return {1, [textures, list = make_list(draw_lit_quad), strip = sheet_strip(100)] {
            // Each row has 8 pixels but takes 4 bytes, since the default unpack alignment pads
            // rows to that.
            static constexpr GLubyte glyph[4 * 8] = {0x18, 0, 0, 0, 0x24, 0, 0, 0, 0x7E};
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // Lighting is still on from the preparation. It has to be off here, or the strips
            // would ignore their vertex colours.
            glDisable(GL_LIGHTING);
            glEnable(GL_TEXTURE_2D);
            for (int i = 0; i < 20; ++i) {
              glBindTexture(GL_TEXTURE_2D, textures[i % 2]);
              draw_textured(GL_TRIANGLE_STRIP, strip);
            }
            // Texturing would otherwise apply to the bitmap and to the lit quads as well.
            glDisable(GL_TEXTURE_2D);
            glRasterPos2f(0, 0);
            glBitmap(8, 8, 0, 0, 8, 0, glyph);
            // Saves the enables while lighting is off, so the pop below switches it off again
            // after the placed quads.
            glPushAttrib(GL_ENABLE_BIT);
            glEnable(GL_LIGHTING);
            for (int i = 0; i < 20; ++i) place_and_call(list);
            glPopAttrib();
            glFlush();
          }};
}

}  // namespace

// The entries quad and quad_front prepare the same step and differ in the buffering of the window.
Workloads small_primitive_workloads() {
  return {
      {"quad", "quad", [] { return quads_between(no_change); }},
      {.name = "quad_front",
       .unit = "quad",
       .prepare = [] { return quads_between(no_change); },
       .double_buffered = false},
      {"quad_bind", "quad", [] { return quads_between(change_texture); }},
      {"quad_enable", "quad", [] { return quads_between(change_blending); }},
      {"quad_material", "quad", changing_materials},
      {"quad_software", "quad", [] { return software_quads_between(no_change); }},
      {"quad_software_bind", "quad", [] { return software_quads_between(change_texture); }},
      {"placed_list", "call", [] { return placed_lists(false); }},
      {"placed_list_lit", "call", [] { return placed_lists(true); }},
      {"frame", "frame", frame},
  };
}

}  // namespace bench
