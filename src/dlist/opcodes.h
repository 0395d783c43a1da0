// The code under which each command is recorded.
#pragma once

#include <cstdint>

namespace zephrel {

// A command's scalar and vector forms share a code. Gaps belong to forms that are recorded as their vector form.
enum class ListOpcode : uint16_t {
  // clang-format off
  glCallList = 0, glCallLists, glListBase, glBitmap = 4, glColor3b = 5, glColor3d, glColor3f, glColor3i, glColor3s,
  // The colour codes run without a gap from glColor3b, 5, to glColor4us, 20, and attribute_set_by
  // tests them as one range, so a code put among them would count as a colour.
  glColor3ub, glColor3ui, glColor3us, glColor4b, glColor4d, glColor4f, glColor4i, glColor4s, glColor4ub, glColor4ui,
  glColor4us, glEdgeFlag, glEnd, glIndexd = 23, glIndexf, glIndexi, glIndexs, glNormal3b = 27, glNormal3d, glNormal3f,
  glNormal3i, glNormal3s, glRasterPos2d = 32, glRasterPos2f, glRasterPos2i, glRasterPos2s, glRasterPos3d,
  glRasterPos3f, glRasterPos3i, glRasterPos3s, glRasterPos4d, glRasterPos4f, glRasterPos4i, glRasterPos4s, glRectd,
  glRectf, glRecti, glRects, glTexCoord1d = 48, glTexCoord1f, glTexCoord1i, glTexCoord1s, glTexCoord2d, glTexCoord2f,
  glTexCoord2i, glTexCoord2s, glTexCoord3d, glTexCoord3f, glTexCoord3i, glTexCoord3s, glTexCoord4d, glTexCoord4f,
  // The vertex codes run from 64 to 75, by size and then by double, float, int and short.
  // position_readers is indexed by the distance from glVertex2d, so both must keep the same order:
  // glVertex3f is 69 and takes reader 5.
  glTexCoord4i, glTexCoord4s, glVertex2d = 64, glVertex2f, glVertex2i, glVertex2s, glVertex3d, glVertex3f, glVertex3i,
  glVertex3s, glVertex4d, glVertex4f, glVertex4i, glVertex4s, glClipPlane = 76, glColorMaterial, glCullFace, glFogf,
  glFogfv, glFogi, glFogiv, glFrontFace, glHint, glLightfv = 86, glLightiv = 88, glLightModelfv = 90,
  glLightModeliv = 92, glLineStipple, glLineWidth, glMaterialfv = 96, glMaterialiv = 98, glPointSize, glPolygonMode,
  glPolygonStipple, glScissor, glShadeModel, glTexParameterfv = 105, glTexParameteriv = 107, glTexImage1D,
  glTexImage2D, glTexEnvfv = 111, glTexEnviv = 113, glTexGendv = 115, glTexGenfv = 117, glTexGeniv = 119,
  glInitNames = 120, glLoadName, glPassThrough, glPopName, glPushName, glDrawBuffer, glClear, glClearAccum,
  glClearIndex, glClearColor, glClearStencil, glClearDepth, glStencilMask, glColorMask, glDepthMask, glIndexMask,
  glAccum, glDisable, glEnable, glPopAttrib, glPushAttrib, glMap1d, glMap1f, glMap2d, glMap2f, glMapGrid1d,
  glMapGrid1f, glMapGrid2d, glMapGrid2f, glEvalCoord1d = 149, glEvalCoord1f, glEvalCoord2d, glEvalCoord2f,
  glEvalMesh1, glEvalPoint1, glEvalMesh2, glEvalPoint2, glAlphaFunc, glBlendFunc, glLogicOp, glStencilFunc,
  glStencilOp, glDepthFunc, glPixelZoom, glPixelTransferf, glPixelTransferi, glPixelMapfv, glPixelMapuiv,
  glPixelMapusv, glReadBuffer, glCopyPixels, glDrawPixels, glDepthRange = 172, glFrustum, glLoadIdentity,
  glLoadMatrixf, glLoadMatrixd, glMatrixMode, glMultMatrixf, glMultMatrixd, glOrtho, glPopMatrix, glPushMatrix,
  glRotated, glRotatef, glScaled, glScalef, glTranslated, glTranslatef, glViewport, glColorSubTableEXT = 192,
  glColorTableEXT, glCopyColorTableEXT, glPolygonOffset = 198, glCopyTexImage1D, glCopyTexImage2D,
  glCopyTexSubImage1D, glCopyTexSubImage2D, glTexSubImage1D, glTexSubImage2D, glBindTexture, glPrioritizeTextures,
  // glIndexub comes out as 207, far from the other index codes at 23 to 26, so attribute_set_by
  // has to name it apart from their range.
  glIndexub, glReadBufferRegion, glDrawBufferRegion, glFogCoorddEXT, glFogCoorddvEXT, glFogCoordfEXT, glFogCoordfvEXT,
  glCompressedTexImage2DARB, glCompressedTexSubImage2DARB,

  // These ten codes, 1000 to 1009, must stay together, because is_begin takes whatever lies
  // between the first and the last for a begin.
  begin_line_loop = 1000, begin_line_strip, begin_lines, begin_points, begin_polygon, begin_triangle_strip,
  begin_triangle_fan, begin_triangles, begin_quad_strip, begin_quads,
  invalid_value = 1010, invalid_enum, invalid_operation, merged_material = 1014, table_too_large,
  // The glBegin to glEnd of one glDrawArrays or glDrawElements follows, in so many bytes.
  drawing_command = 1016,
  // clang-format on
};

// Both ends count. It compares bare numbers, so a range holds only what is meant while its codes
// stay in one run, and an unnamed code in a gap would pass too.
constexpr bool is_between(ListOpcode code, ListOpcode first, ListOpcode last) { return code >= first && code <= last; }
constexpr bool is_begin(ListOpcode code) {
  return is_between(code, ListOpcode::begin_line_loop, ListOpcode::begin_quads);
}
// Names the two codes singly: 97, between them, has no enumerator.
constexpr bool is_material(ListOpcode code) {
  return code == ListOpcode::glMaterialfv || code == ListOpcode::glMaterialiv;
}
// Decides which ops dlist_find_primitive counts as vertices, and which ones capture reads as
// positions rather than running them.
constexpr bool is_vertex(ListOpcode code) { return is_between(code, ListOpcode::glVertex2d, ListOpcode::glVertex4s); }

}  // namespace zephrel
