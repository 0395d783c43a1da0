// The steps of an application.
#include "steps.h"

#include <gl.h>

#include "arguments.h"

namespace fuzz {
namespace {

using Names = std::initializer_list<const char*>;

void issue_among(Client& client, Names names) { issue(client, client.input.among(names)); }

// Repeats `action` with choices that grow from a seed, which reaches limits that the input is too short for.
template <class Action>
void repeat(Client& client, int times, Action action) {
  // The whole cost is paid up front, so a client that is short of budget does nothing at all
  // rather than a part. For 130 times that is 26000 of cost and 3120 random bytes.
  constexpr int bytes_each = 24, cost_each = 200;
  if (!client.spend(times * cost_each)) return;
  // The seed must be read before the exchange, as it comes from the real input. The same two bytes
  // and the same count give the same choices.
  const std::vector<uint8_t> bytes = random_bytes(client.input.bytes(2), times * bytes_each);
  // Replaces the input in place, so an action that holds a reference to client.input also reads
  // the random bytes from here on. The vector is a local of this function, so the outer input has
  // to be back before it returns.
  const Input outer = std::exchange(client.input, Input(bytes));
  client.input.tame = outer.tame;
  while (times-- > 0) action();
  client.input = outer;
}

void any_command(Client& client) { issue(client, client.input.below(command_count)); }
void state_command(Client& client) { issue(client, client.input.between(first_state_command, command_count - 1)); }

// The command is fixed before the repetition and only its arguments vary, so that one kind of
// state is pushed, changed or filled again and again.
void repeated_command(Client& client) {
  const int command = client.input.between(first_state_command, command_count - 1);
  repeat(client, client.input.among({4, 18, 70, 130}), [&] { issue(client, command); });
}

void capability(Client& client) { issue(client, client.input.one_in(4) ? "glDisable" : "glEnable"); }

constexpr Names attributes = {"glColor4f",  "glColor3ub",   "glNormal3f",     "glTexCoord2f",   "glTexCoord4f",
                              "glEdgeFlag", "glMaterialfv", "glFogCoordfEXT", "glArrayElement", "glEvalCoord2f"};
constexpr Names vertices = {"glVertex3f", "glVertex2f", "glVertex3f", "glVertex4f"};

// Draws zero to eight vertices between glBegin and glEnd. The begin goes through issue, but glEnd
// is called directly, so that no choice of the bytes can leave it out.
void primitive(Client& client) {
  Input& input = client.input;
  // Chosen before glBegin, whether or not the regular form uses them. In that form eight vertices
  // are 24 calls with the same three names in the same order.
  const char* const usual[] = {input.among(attributes), input.among(attributes), input.among(vertices)};
  const bool regular = input.one_in(2);  // as a list needs it to keep the vertices as arrays
  issue(client, "glBegin");
  for (int left = input.below(9); left > 0; --left) {
    if (regular) {
      for (const char* name : usual) issue(client, name);
      continue;
    }
    // About one vertex in two has something before it, and about one in 16 of those may be a
    // command from the whole table. Most GL commands are errors inside a primitive, and this
    // reaches those refusals.
    if (input.one_in(2)) input.one_in(16) ? any_command(client) : issue_among(client, attributes);
    issue_among(client, vertices);
  }
  glEnd();
}

// A random walk around the size of a batch. Its steps are short, so that it covers few pixels.
void long_primitive(Client& client) {
  // This has to be a reference to client.input and not a copy: repeat swaps the object behind it,
  // and the action below then takes its steps from the random bytes.
  Input& input = client.input;
  const char* attribute = input.among(attributes);
  // With 1 the attribute comes before each vertex, with 256 hardly once in a batch.
  const int every = input.among({1, 40, 256});
  const float step = input.among({0.0002f, 0.001f, 0.00002f});
  float at[3] = {static_cast<float>(any_real(input)), 0, 0};
  issue(client, "glBegin");
  // The count lands on either side of a round number, for example 250 to 257 vertices, which
  // crosses 256. If the budget refuses the repetition, an empty primitive remains.
  repeat(client, input.among({250, 250, 500, 30}) + input.below(8), [&] {
    if (input.one_in(every)) issue(client, attribute);
    // A coordinate moves by at most 128 steps at a time, which is 0.128 for the largest step.
    for (float& coordinate : at) coordinate += step * input.between(-127, 128);
    glVertex3fv(at);
  });
  glEnd();
}

// Alternates draws with changes to the arrays or other state, one to three times, so that a later
// draw meets what the change before it left behind, perhaps while the arrays are still locked.
// Nothing here unlocks them at the end, so a lock can last into later steps.
void array_draw(Client& client) {
  Input& input = client.input;
  issue(client, "glEnableClientState");
  if (input.one_in(2)) issue(client, "glLockArraysEXT", {{"first", 0}, {"count", input.among({longest_array, 20})}});
  for (int left = input.between(1, 3); left > 0; --left) {
    if (input.one_in(2)) {
      issue(client, "glDrawElements", {{"type", GL_UNSIGNED_INT}});
    } else {
      issue_among(client, {"glDrawElements", "glDrawArrays"});
    }
    issue_among(client, {"glUnlockArraysEXT", "glEnable", "glMaterialfv", "glRotatef", "glRasterPos2f", "glNormal3f",
                         "glVertexPointer", "glColorPointer", "glTexCoordPointer", "glNormalPointer",
                         "glInterleavedArrays", "glDisableClientState", "glPopClientAttrib", "glPushClientAttrib"});
  }
}

void image(Client& client) {
  if (client.input.one_in(2)) issue_among(client, {"glPixelZoom", "glPixelTransferf", "glPixelStorei", "glPixelMapfv"});
  // The raster position comes after the pixel modes and before the transfer, because glDrawPixels,
  // glCopyPixels and glBitmap draw at it, and draw nothing while it is invalid.
  issue(client, "glRasterPos2f");
  issue_among(client, {"glDrawPixels", "glDrawPixels", "glCopyPixels", "glBitmap", "glReadPixels"});
}

// A complete one, bound, enabled and drawn with.
void texture(Client& client) {
  Input& input = client.input;
  const GLenum target = input.one_in(8) ? GL_TEXTURE_1D : GL_TEXTURE_2D;
  const bool indexed = input.one_in(5), mipmapped = input.one_in(2);
  // Chosen once, before the loop over the levels: a mipmapped texture is complete only if its
  // levels agree in internal format and border.
  const double internal =
      indexed ? GL_COLOR_INDEX8_EXT : chooser_for("glTexImage2D", "internalformat", Kind::integer)(input);
  const int format = indexed ? GL_COLOR_INDEX : input.among({GL_RGBA, GL_RGB, GL_LUMINANCE_ALPHA, GL_BGRA_EXT});
  const int width = 1 << input.below(9), height = target == GL_TEXTURE_1D ? 1 : 1 << input.below(7);
  const int border = input.one_in(8);
  issue(client, "glBindTexture", {{"target", target}});
  // The filter must suit the levels that follow. GL starts with a mipmap filter, under which a
  // texture with level 0 alone is incomplete and is not applied. The enumerants are consecutive,
  // so adding 0 to 3 gives the four mipmap filters, and adding 0 or 1 gives GL_NEAREST or
  // GL_LINEAR.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                  mipmapped ? GL_NEAREST_MIPMAP_NEAREST + input.below(4) : GL_NEAREST + input.below(2));
  // Goes on until the larger side has shrunk to 1. For 8 by 2 the sides combine to 10, which is
  // still 1 after three shifts and 0 after four, so the levels are 8 by 2, 4 by 1, 2 by 1 and 1 by
  // 1. The border is added to each level after the halving.
  for (int level = 0; level == 0 || (mipmapped && (width | height) >> level); ++level) {
    issue(client, target == GL_TEXTURE_1D ? "glTexImage1D" : "glTexImage2D",
          {{"target", target},
           {"level", level},
           {"internalformat", internal},
           {"width", std::max(width >> level, 1) + 2 * border},
           {"height", std::max(height >> level, 1) + 2 * border},
           {"border", border},
           {"format", format},
           {"type", GL_UNSIGNED_BYTE}});
  }
  // Indexed texels have no colours until the texture has a palette.
  if (indexed) {
    issue(client, "glColorTableEXT",
          {{"internalFormat", input.among({GL_RGB, GL_RGBA, GL_LUMINANCE})}, {"format", GL_RGBA}});
  }
  glEnable(target);
  primitive(client);
}

void texture_change(Client& client) {
  Input& input = client.input;
  if (input.one_in(8)) {
    // GL_QV_packtex: a whole chain of blocks at once.
    issue(client, "glTexImage2D", {{"level", -input.between(0, 6)}, {"format", 0x83A0 + input.below(5)}});
  } else if (input.one_in(3)) {
    // Offsets of 0 or 4 and a size of 4 by 4 keep to the 4 by 4 blocks of S3TC textures, which
    // refuse updates that start inside a block.
    issue(client, input.among({"glCompressedTexSubImage2DARB", "glTexSubImage2D"}),
          {{"xoffset", 4 * input.below(2)}, {"yoffset", 4 * input.below(2)}, {"width", 4}, {"height", 4}});
  } else {
    issue_among(client, {"glTexSubImage2D", "glTexSubImage1D", "glCopyTexSubImage2D", "glCopyTexSubImage1D",
                         "glCopyTexImage2D", "glTexImage2D", "glCompressedTexImage2DARB", "glGetTexImage",
                         "glGetCompressedTexImageARB", "glColorTableEXT", "glColorSubTableEXT", "glTexEnvi",
                         "glTexParameteri", "glBindTexture", "glDeleteTextures"});
  }
  // Draws after the change, so that a texture in use has to show its new state.
  primitive(client);
}

// Some commands about one subject, with what makes them count.
void subject(Client& client, std::initializer_list<GLenum> capabilities, Names commands) {
  // A value that is listed twice is chosen twice as often. The capabilities stay enabled after the
  // step, so the subjects of several steps pile up until something disables them.
  for (int left = client.input.between(1, 4); left > 0; --left) {
    glEnable(client.input.among(capabilities));
    issue_among(client, commands);
  }
  primitive(client);
}

void lighting(Client& client) {
  glEnable(GL_LIGHTING);
  subject(client, {GL_LIGHT0, GL_LIGHT1, GL_LIGHT0, GL_COLOR_MATERIAL},
          {"glLightfv", "glLightfv", "glLightModeli", "glMaterialfv", "glColorMaterial"});
  if (!client.input.one_in(8)) return;
  // GL lights the raster position like a vertex, so each glRasterPos2f makes use of the shininess
  // that was just set. The range 0 to 128 is the one that GL accepts.
  repeat(client, 40, [&] { glMaterialf(GL_FRONT, GL_SHININESS, client.input.below(129)), glRasterPos2f(0, 0); });
}

void geometry(Client& client) {
  subject(client, {GL_FOG, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_DEPTH_TEST},
          {"glFogf", "glTexGeni", "glTexGenfv", "glClipPlane", "glMatrixMode", "glFrustum", "glRotatef", "glScalef",
           "glPointParameterfvEXT"});
}

void fragments(Client& client) {
  subject(client, {GL_STENCIL_TEST, GL_BLEND, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_LINE_SMOOTH, GL_POLYGON_OFFSET_FILL},
          {"glBlendFunc", "glDepthFunc", "glAlphaFunc", "glLineWidth", "glPointSize", "glPolygonMode", "glShadeModel",
           "glPolygonOffset", "glDrawBuffer", "glColorMask", "glDepthMask", "glClear"});
}

void evaluator(Client& client) {
  const bool surface = client.input.one_in(2);
  const GLenum vertex_map = surface ? GL_MAP2_VERTEX_4 : GL_MAP1_VERTEX_4;
  // The nine map targets of one dimension are consecutive and end with the four-component vertex
  // map. The first choice is any of the nine; the second is a vertex map of three or four
  // components, without which the mesh would produce no vertices.
  for (const GLenum target : {vertex_map - client.input.below(9), vertex_map - client.input.below(2)}) {
    issue(client, surface ? "glMap2f" : "glMap1f", {{"target", target}});
    glEnable(target);
  }
  issue(client, surface ? "glMapGrid2f" : "glMapGrid1f");
  issue(client, surface ? "glEvalMesh2" : "glEvalMesh1");
}

void list(Client& client) {
  Input& input = client.input;
  // With so few names, lists are soon redefined and called by one another.
  const int name = input.between(1, 3);
  issue(client, "glNewList", {{"list", name}});
  for (int left = input.below(6); left > 0; --left) {
    // Picks a function and calls it at once. The bytes are read while the list is recorded, so
    // calling the list later repeats the same commands.
    input.among({primitive, primitive, primitive, any_command, any_command, state_command, array_draw, image,
                 long_primitive, texture_change})(client);
  }
  glEndList();
  issue(client, "glCallList", {{"list", name}});
}

void list_call(Client& client) { issue_among(client, {"glCallList", "glCallLists"}); }

void feedback_or_selection(Client& client) {
  Input& input = client.input;
  const bool selection = input.one_in(2);
  // The buffer has to be given before the mode is entered, since glRenderMode refuses GL_SELECT or
  // GL_FEEDBACK without one.
  issue(client, selection ? "glSelectBuffer" : "glFeedbackBuffer");
  glRenderMode(selection ? GL_SELECT : GL_FEEDBACK);
  for (int left = input.below(4); left > 0; --left) {
    repeat(client, input.among({1, 1, 2, 130}), [&] {
      issue_among(client, {"glPushName", "glPushName", "glLoadName", "glPopName", "glPassThrough"});
    });
    input.among({primitive, primitive, array_draw, image, list_call, long_primitive})(client);
  }
  // One time in eight the mode stays on, and later steps run in it without drawing pixels until
  // leave_modes or another call ends it.
  if (!input.one_in(8)) glRenderMode(GL_RENDER);
}

// Wild calls soon leave a context in which nothing is drawn.
void recover(Client& client) {
  // Must come first: inside a primitive the calls below would be refused, and inside a list many
  // of them would be recorded.
  leave_modes();
  reset_view(48, 40);
  for (const auto& [first, last] :
       {std::pair{GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS}, {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_PIXELS}}) {
    // Row length, skipped rows and skipped pixels are consecutive names. The alignment comes right
    // after them and is left out, because 0 is no legal value for it.
    for (int name = first; name <= last; ++name) glPixelStorei(name, 0);
  }
  // The loop above set the modes directly and not through issue, so the client has to read them
  // again.
  client.read_store_modes();
  if (!client.input.one_in(2)) return;
  for (GLenum capability : server_capabilities()) glDisable(capability);
}

}  // namespace

// Runs one step picked from a table, in which repeated entries are weights. The steps share
// nothing but the client and the GL context, and many leave state behind on purpose for the next
// one to meet.
void application_step(Client& client) {
  static constexpr void (*steps[])(Client&) = {state_command,
                                               state_command,
                                               state_command,
                                               state_command,
                                               state_command,
                                               state_command,
                                               state_command,
                                               state_command,
                                               any_command,
                                               any_command,
                                               any_command,
                                               capability,
                                               capability,
                                               capability,
                                               primitive,
                                               primitive,
                                               long_primitive,
                                               array_draw,
                                               array_draw,
                                               image,
                                               image,
                                               image,
                                               texture,
                                               texture_change,
                                               texture_change,
                                               lighting,
                                               geometry,
                                               fragments,
                                               evaluator,
                                               list,
                                               list_call,
                                               feedback_or_selection,
                                               repeated_command,
                                               recover,
                                               recover};
  // Half of the steps come from the client's favourites, which makes some kinds frequent within a
  // run. The remainder keeps any number inside the 35 entries: 100 gives entry 30, which is
  // list_call. Adding or moving an entry changes what existing inputs do.
  const int kind = client.input.one_in(2) ? client.input.among(client.favourite_steps) : client.input.bytes(1);
  steps[kind % std::size(steps)](client);
}

// Gives seven arrays a pointer although only the vertex array is enabled here, because later steps
// may enable the others. Three floats are legal for vertices, colours and texture coordinates
// alike, and a stride of 0 means tightly packed.
void point_at_arrays(Client& client) {
  for (const char* name : {"glVertexPointer", "glColorPointer", "glTexCoordPointer", "glNormalPointer",
                           "glIndexPointer", "glEdgeFlagPointer", "glFogCoordPointerEXT"}) {
    issue(client, name, {{"size", 3}, {"type", GL_FLOAT}, {"stride", 0}});
  }
  glEnableClientState(GL_VERTEX_ARRAY);
}

void leave_modes() {
  // The primitive has to end before the list, as glEndList is an error inside a primitive. Where
  // there is nothing to end, these calls only raise a GL error.
  glEnd();
  glEndList();
  glEnd();  // the first one may only have been recorded
  glRenderMode(GL_RENDER);
}

void reset_view(int width, int height) {
  // The modelview matrix comes last, so that it is the current one for whatever follows.
  for (GLenum matrix : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) glMatrixMode(matrix), glLoadIdentity();
  glViewport(0, 0, width, height);
  glDepthRange(0, 1);
  glDrawBuffer(GL_FRONT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

}  // namespace fuzz
