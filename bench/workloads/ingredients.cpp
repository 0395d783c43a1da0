// Geometry, images and state that several workloads use.
#include <cmath>
#include <random>

#include "workload.h"

namespace bench {

// Supplies the vertices, images, textures, display lists and matrix setups from which workloads
// are put together. The data makers are plain functions of their arguments, while the others act
// on the current GL context. The matrix setups multiply onto what is there and load no identity,
// so they expect fresh matrices and one call per context. A texture made here stays bound, with
// texturing enabled, for the drawing that follows.
Vertex sheet_vertex(float u, float v) {
  // The sheet is z = -(x² + y²) / 4, whose slopes are -x/2 and -y/2. Its normal is therefore (x/2,
  // y/2, 1) divided by its length.
  const float x = 2 * u - 1, y = 2 * v - 1, length = std::hypot(x / 2, y / 2, 1.0f);
  return {{x, y, -(x * x + y * y) / 4},
          {x / 2 / length, y / 2 / length, 1 / length},
          {u, v},
          {GLubyte(255 * u), GLubyte(255 * v), 128, 255}};
}

std::vector<Vertex> sheet_strip(int vertices) {
  std::vector<Vertex> strip;
  // The integer division gives both vertices of a pair the same u. With 6 vertices u runs 0, 0,
  // 1/3, 1/3, 2/3, 2/3, while v alternates between 0.6 and 0.4.
  for (int i = 0; i < vertices; ++i) strip.push_back(sheet_vertex(float(i / 2 * 2) / vertices, i % 2 ? 0.4f : 0.6f));
  return strip;
}

void draw_textured(GLenum mode, const std::vector<Vertex>& vertices) {
  glBegin(mode);
  for (const Vertex& vertex : vertices) {
    // Colour and texture coordinate come before the position, since glVertex completes a vertex
    // with the values current at that moment.
    glColor3ubv(vertex.color);
    glTexCoord2fv(vertex.texcoord);
    glVertex3fv(vertex.position);
  }
  glEnd();
}

void use_perspective() {
  glMatrixMode(GL_PROJECTION);
  glFrustum(-0.5, 0.5, -0.5, 0.5, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  // The sheet's middle goes to a depth of 3, between the near plane at 1 and the far plane at 10.
  glTranslatef(0, 0, -3);
  glRotatef(10, 0, 1, 0);
}

void use_window_coordinates() {
  glMatrixMode(GL_PROJECTION);
  glOrtho(0, window_width, 0, window_height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
}

void use_one_light() {
  const GLfloat direction[] = {0.2f, 0.3f, 1, 0}, specular[] = {0.5f, 0.5f, 0.5f, 1};
  // The last component 0 makes this a direction. GL transforms it by the modelview matrix current
  // at this call, so the view has to be set up first.
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT, GL_SHININESS, 10);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
}

std::vector<GLubyte> make_image(int side) {
  // The default seed makes every call with the same side return the same image.
  std::minstd_rand random;
  std::vector<GLubyte> image;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // No slope exceeds `side`, so a channel is at most 220 + 31 = 251 and fits a byte.
      for (int slope : {x, y, (x + y) / 2, side - x}) image.push_back(220 * slope / side + random() % 32);
    }
  }
  return image;
}

GLuint make_texture(int side, GLint filter, GLint format) {
  GLuint name;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // The default minifying filter needs mipmaps, and with level 0 alone the texture would count as
  // incomplete and not be applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexImage2D(GL_TEXTURE_2D, 0, format, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, make_image(side).data());
  glEnable(GL_TEXTURE_2D);
  return name;
}

GLuint make_list(const std::function<void()>& commands) {
  const GLuint list = glGenLists(1);
  // The commands run once, here, and are recorded without being executed.
  glNewList(list, GL_COMPILE);
  commands();
  glEndList();
  return list;
}

void draw_square(float x, float y, float side) {
  constexpr GLfloat corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  constexpr GLubyte colors[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    glColor3ubv(colors[i]);
    glTexCoord2fv(corners[i]);
    glVertex2f(x + side * corners[i][0], y + side * corners[i][1]);
  }
  glEnd();
}

}  // namespace bench
