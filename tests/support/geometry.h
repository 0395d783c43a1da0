// Coloured vertices, the roads that they can take to the screen, and what feedback reports of them.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "support/scene.h"

struct Corner {
  float x, y;
  Rgb color = white;
  bool edge = true;
};
using Corners = std::vector<Corner>;

inline void draw(GLenum mode, const Corners& corners) {
  glBegin(mode);
  for (const Corner& corner : corners) {
    glColor3ub(corner.color.red, corner.color.green, corner.color.blue);
    glEdgeFlag(corner.edge);
    glVertex2f(corner.x, corner.y);
  }
  glEnd();
  glEdgeFlag(GL_TRUE);
}

// Keeps what lies where a x + b y + c is not negative.
inline void clip_to(int plane, double a, double b, double c) {
  const double equation[] = {a, b, 0, c};
  glClipPlane(GL_CLIP_PLANE0 + plane, equation);
  glEnable(GL_CLIP_PLANE0 + plane);
}

// Red, green, blue and yellow quarters, counted from (0, 0) with s first.
inline void use_quartered_texture() {
  const GLubyte texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glEnable(GL_TEXTURE_2D);
}

// A light on either side of the window. Each face has its own diffuse colour, and the front a separate highlight; all
// fade as the normal leans away from z.
inline void use_two_sided_highlights() {
  const GLfloat behind[] = {0, 0, -1, 0}, full[] = {1, 1, 1, 1};
  const GLfloat reddish[] = {0.9f, 0.2f, 0, 1}, bluish[] = {0, 0.2f, 0.9f, 1};
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, GL_SEPARATE_SPECULAR_COLOR_EXT);
  glLightfv(GL_LIGHT1, GL_POSITION, behind);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, full);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, reddish);
  glMaterialfv(GL_FRONT, GL_SPECULAR, bluish);
  glMaterialfv(GL_BACK, GL_DIFFUSE, bluish);
  glMaterialf(GL_FRONT, GL_SHININESS, 2);
  for (GLenum capability : {GL_LIGHTING, GL_LIGHT0, GL_LIGHT1}) glEnable(capability);
}

// Each changes how primitives travel, and nothing that they show.
struct NamedRoad {
  const char* name;
  GLenum capability;
};
constexpr NamedRoad whole_runs{"whole runs", GL_AUTO_NORMAL};
constexpr NamedRoad polygon_by_polygon{"polygon by polygon", GL_POLYGON_OFFSET_FILL};
constexpr NamedRoad in_software{"in software", GL_STENCIL_TEST};
constexpr NamedRoad all_roads[] = {whole_runs, polygon_by_polygon, in_software};

struct FedVertex {
  std::array<float, 4> position, color, texcoord;
};

struct FedPrimitive {
  GLenum token;
  std::vector<FedVertex> vertices;
};

inline std::vector<FedPrimitive> fed_primitives(const std::function<void()>& drawing) {
  std::vector<GLfloat> buffer(40000);
  glFeedbackBuffer(buffer.size(), GL_4D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  drawing();
  const int used = glRenderMode(GL_RENDER);
  EXPECT_GE(used, 0);

  std::vector<FedPrimitive> primitives;
  for (const GLfloat* next = buffer.data(); next < buffer.data() + used;) {
    FedPrimitive& primitive = primitives.emplace_back(FedPrimitive{GLenum(*next++), {}});
    const bool line = primitive.token == GL_LINE_TOKEN || primitive.token == GL_LINE_RESET_TOKEN;
    primitive.vertices.resize(primitive.token == GL_POLYGON_TOKEN ? size_t(*next++) : line ? 2 : 1);
    for (FedVertex& vertex : primitive.vertices) {
      for (auto* field : {&vertex.position, &vertex.color, &vertex.texcoord}) {
        for (float& value : *field) value = *next++;
      }
    }
  }
  return primitives;
}

class GeometryScene : public Scene {
 protected:
  Picture picture_of(const std::function<void()>& drawing) {
    clear_to(black);
    drawing();
    return picture();
  }

  Picture picture_of(GLenum mode, const Corners& corners) {
    return picture_of([&] { draw(mode, corners); });
  }

  // Runs the checks once on each road.
  template <size_t N>
  static void on_roads(const NamedRoad (&roads)[N], const std::function<void()>& checks) {
    for (const NamedRoad& road : roads) {
      SCOPED_TRACE(road.name);
      glEnable(road.capability);
      checks();
      glDisable(road.capability);
    }
  }
};
