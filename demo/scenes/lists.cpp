// One display list, drawn some hundreds of times with another colour and place.
#include <cmath>

#include "geometry.h"
#include "scene.h"

namespace demo {
namespace {

void draw_lists() {
  constexpr float night[] = {0.03f, 0.03f, 0.08f, 1}, white[] = {1, 1, 1, 1}, sun[] = {1, 2, 1.5f, 0};
  constexpr int reach = 9;
  glClearColor(night[0], night[1], night[2], 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  perspective(42, 2, 80);
  orbit(19, 30, 30);
  for (GLenum capability : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL, GL_FOG})
    glEnable(capability);
  glLightfv(GL_LIGHT0, GL_POSITION, sun);
  // The fog takes the same colour as the background, so distant rings fade into it without an
  // edge.
  glFogfv(GL_FOG_COLOR, night);
  glFogi(GL_FOG_MODE, GL_EXP2);
  glFogf(GL_FOG_DENSITY, 0.035f);

  const GLuint ring = glGenLists(1);
  // GL_COMPILE records without drawing. No colour is set between here and glEndList, which lets
  // each glCallList use the colour set just before it.
  glNewList(ring, GL_COMPILE);
  glMaterialfv(GL_FRONT, GL_SPECULAR, white);
  glMaterialf(GL_FRONT, GL_SHININESS, 30);
  draw(torus(0.45f, 0.17f, 24));
  glEndList();

  for (int x = -reach; x <= reach; ++x) {
    for (int z = -reach; z <= reach; ++z) {
      // Phase depends only on distance from the centre, so colour, height and tilt form circular
      // waves. At x = 3, z = 4 it is 0.6 * 5 = 3.
      const float phase = 0.6f * std::hypot(x, z);
      glColor3f(0.6f + 0.4f * std::cos(phase), 0.55f + 0.35f * std::cos(phase + 2), 0.6f + 0.4f * std::cos(phase + 4));
      glPushMatrix();
      glTranslatef(1.4f * x, 1.1f * std::cos(phase), 1.4f * z);
      // The axis is horizontal and at right angles to the line from the centre, and 0.01 keeps it
      // from having zero length at x = z = 0.
      glRotatef(45 * std::sin(phase), z, 0.01f, -x);
      glCallList(ring);
      glPopMatrix();
    }
  }
}

const Scene scene("lists", draw_lists);

}  // namespace
}  // namespace demo
