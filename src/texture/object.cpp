// The life of texture objects: creation, names, binding and completeness.
#include "texture/object.h"

#include <memory>

#include "base/rounding.h"
#include "chip/texture_registers.h"
#include "gl/entry_points.h"
#include "gl/memory.h"
#include "gl/shared_lock.h"
#include "texture/residency.h"
#include "texture/texture.h"

namespace zephrel {
namespace {

TextureObject* texture_create(GLContext* gc, GLuint name, TextureTarget target) {
  TextureObject* texture = allocate<TextureObject>(gc);
  if (!texture) return nullptr;
  // allocate gives raw memory, so the object is constructed in place to get its member defaults,
  // such as empty levels and null list links.
  std::construct_at(texture);
  texture->refcount = 1;
  texture->name = name;
  texture->target = target;
  return texture;
}

// No context has the texture bound any more, so none can be drawing with it and the lock page is not needed.
void texture_destroy(GLContext* gc, TextureObject* texture) {
  // Comes first, while the object still holds its video blocks and its links in the residency
  // list; the memory with them is freed last.
  texture_make_nonresident(gc, texture);
  for (TextureLevel& level : texture->levels) tex_free_level(gc, level);
  deallocate(gc, texture->palette.table);
  deallocate(gc, texture->palette.chip);
  deallocate(gc, texture);
}

void release_texture_object(GLContext* gc, NamedObject* object) {
  if (--object->refcount == 0) texture_destroy(gc, static_cast<TextureObject*>(object));
}

constexpr NameKind texture_kind{nullptr, release_texture_object};

// The object under a name. It stays alive for as long as the caller holds the SharedObjectsLock.
TextureObject* find_texture(GLContext* gc, GLuint name) {
  auto* texture = static_cast<TextureObject*>(names_lookup(gc->texture.names, name));
  // names_lookup hands out a reference, which is returned at once; the table's own reference keeps
  // the count from reaching zero.
  if (texture) release_texture_object(gc, texture);
  return texture;
}

// With a reference for the caller; null after an error.
TextureObject* find_or_create_texture(GLContext* gc, TextureTarget target, GLuint name) {
  TextureObject* texture = find_texture(gc, name);
  if (!texture) {
    texture = texture_create(gc, name, target);
    if (!texture || !names_insert(gc, gc->texture.names, name, texture)) {
      // A fresh object owns no levels, palette or video memory yet, so freeing its own memory is
      // enough.
      deallocate(gc, texture);
      gl_record_error(GL_OUT_OF_MEMORY);
      return nullptr;
    }
  } else if (texture->target != target) {
    gl_record_error(GL_INVALID_OPERATION);
    return nullptr;
  }
  // The reference from texture_create belongs to the name table and this one to the binding, so a
  // new texture leaves here with 2 and outlives the deletion of its name while bound.
  ++texture->refcount;
  return texture;
}

// The current context for a command that takes a count; null after an error.
GLContext* context_for_count(GLsizei n) {
  GLContext* gc = context_outside_begin();
  if (!gc || n >= 0) return gc;
  gl_record_error(GL_INVALID_VALUE);
  return nullptr;
}

}  // namespace

bool init_texture_state(GLContext* gc) {
  if (!texture_manager_attach(gc)) return false;
  gc->texture.names = names_create(gc, &texture_kind);
  if (!gc->texture.names) return false;
  for (int i = 0; i < texture_target_count; ++i) {
    TextureObject* texture = texture_create(gc, 0, static_cast<TextureTarget>(i));
    if (!texture) return false;
    // One reference covers both pointers: a slot bound to its default object counts no second one,
    // and bind_texture and free_texture_state keep to that.
    gc->texture.slots[i] = {texture, texture};
  }
  return true;
}

void reset_texture_defaults(GLContext* gc) {
  constexpr Vec4 along_x{1, 0, 0, 0}, along_y{0, 1, 0, 0};
  gc->texture.env = {};
  gc->texture.gen = {{{GL_EYE_LINEAR, along_x, along_x},
                      {GL_EYE_LINEAR, along_y, along_y},
                      {GL_EYE_LINEAR, {}, {}},
                      {GL_EYE_LINEAR, {}, {}}}};
}

void free_texture_state(GLContext* gc) {
  {
    const SharedObjectsLock lock;
    for (TextureTargetSlot& slot : gc->texture.slots) {
      if (slot.bound != slot.default_object) release_texture_object(gc, slot.bound);
      if (slot.default_object) release_texture_object(gc, slot.default_object);
      slot = {};
    }
    gc->texture.current = nullptr;
    names_drop(gc, gc->texture.names);
  }
  // Comes after the releases above, since destroying a texture still has to take it out of video
  // memory.
  texture_manager_release(gc);
}

void share_texture_namespace(GLContext* gc, GLContext* other) {
  names_share(gc, gc->texture.names, other->texture.names);
}

TextureObject* bound_texture(const GLContext* gc, GLenum target) {
  switch (target) {
    case GL_TEXTURE_1D: return gc->texture.bound(TextureTarget::texture_1d);
    case GL_TEXTURE_2D: return gc->texture.bound(TextureTarget::texture_2d);
    case GL_PROXY_TEXTURE_1D: return gc->texture.bound(TextureTarget::proxy_1d);
    case GL_PROXY_TEXTURE_2D: return gc->texture.bound(TextureTarget::proxy_2d);
    case GL_SHARED_TEXTURE_PALETTE_EXT: return gc->texture.bound(TextureTarget::shared_palette);
    default: return nullptr;
  }
}

std::optional<TextureTarget> bindable_target(GLenum target) {
  if (target == GL_TEXTURE_1D) return TextureTarget::texture_1d;
  if (target == GL_TEXTURE_2D) return TextureTarget::texture_2d;
  return std::nullopt;
}

// The target must be one of the five that bound_texture knows, as its result is dereferenced
// without a test for null.
GLuint bound_texture_name(const GLContext* gc, GLenum target) { return bound_texture(gc, target)->name; }

void invalidate_texture(GLContext* gc) { invalidate(gc, Dirty::texture | Dirty::texture_enable); }

bool names_texture_of_another_target(GLContext* gc, TextureTarget target, GLuint name) {
  // Name 0 picks the target's own default object, and an unknown name would be created for the
  // target, so neither conflicts.
  const TextureObject* texture = name == 0 ? nullptr : find_texture(gc, name);
  return texture && texture->target != target;
}

bool bind_texture(GLContext* gc, TextureTarget target, GLuint name) {
  // glDeleteTextures calls in with this lock already held, so the lock must nest.
  const SharedObjectsLock lock;
  TextureTargetSlot& slot = gc->texture.slot(target);
  // Taken before the old binding is let go: rebinding the same texture counts 2, 3, 2 and never
  // nears zero. The default object gets no reference, which matches the test at the release below.
  TextureObject* incoming = name == 0 ? slot.default_object : find_or_create_texture(gc, target, name);
  if (!incoming) return false;

  TextureObject* outgoing = std::exchange(slot.bound, incoming);
  if (outgoing != incoming && outgoing == gc->texture.current) {
    // It may be gone before the next validation.
    gc->texture.current = nullptr;
    switch_chip_texturing_off(gc);
  }
  if (outgoing != slot.default_object) release_texture_object(gc, outgoing);
  invalidate_texture(gc);
  return true;
}

int consistent_levels(const TextureObject& texture) {
  const TextureLevel& base = texture.levels[0];
  if (base.empty()) return 0;
  // The longer side sets the length of the chain: 8x4 has log2 sides 3 and 2, so levels 1 to 3
  // must be 4x2, 2x1 and 1x1, and a full match returns 4. A first mismatch at level 2 returns 2.
  const int last = std::max(base.log2_width, base.log2_height);
  for (int k = 1; k <= last; ++k) {
    const TextureLevel& level = texture.levels[k];
    if (level.width != std::max(base.width >> k, 1) || level.height != std::max(base.height >> k, 1) ||
        level.border != base.border || level.requested_format != base.requested_format) {
      return k;
    }
  }
  return last + 1;
}

void check_texture_complete(TextureObject* texture) {
  const TextureLevel& base = texture->levels[0];
  const int needed = texture->parameters.mipmapped() ? std::max(base.log2_width, base.log2_height) + 1 : 1;
  // An empty level 0 gives 0 consistent levels, so the texture is incomplete even without
  // mipmapping, where one level is enough.
  texture->complete = consistent_levels(*texture) >= needed;
}

void APIENTRY glBindTexture(GLenum target, GLuint name) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  const auto slot = bindable_target(target);
  if (!slot) return gl_record_error(GL_INVALID_ENUM);
  bind_texture(gc, *slot, name);
}

void APIENTRY glGenTextures(GLsizei n, GLuint* names) {
  GLContext* gc = context_for_count(n);
  if (gc && n > 0 && names) names_generate_array(gc, gc->texture.names, n, names);
}

void APIENTRY glDeleteTextures(GLsizei n, const GLuint* names) {
  GLContext* gc = context_for_count(n);
  if (!gc || n == 0) return;
  gc->procs.flush(gc);
  const SharedObjectsLock lock;
  // Splits the array into runs of consecutive names, each deleted in one call: 5, 6, 7, 0, 9 gives
  // 5 to 7 and then 9, with 0 skipped.
  for (GLsizei start = 0, end; start < n; start = end) {
    const GLuint first = names[start];
    end = start + 1;
    if (first == 0) continue;
    while (end < n && names[end] != 0 && names[end] == names[end - 1] + 1) ++end;

    const GLuint count = end - start;
    for (TextureTarget target : {TextureTarget::texture_1d, TextureTarget::texture_2d}) {
      // One unsigned test for a name within the run: with first 5 and count 3, name 6 gives 1 and
      // matches, while 0 wraps to a huge value and does not. Only this context's bindings change;
      // a reference from another context keeps the texture alive.
      if (gc->texture.bound(target)->name - first < count) bind_texture(gc, target, 0);
    }
    names_delete_range(gc, gc->texture.names, first, count);
  }
}

GLboolean APIENTRY glIsTexture(GLuint name) {
  GLContext* gc = context_outside_begin();
  if (!gc) return GL_FALSE;
  const SharedObjectsLock lock;
  // False for a name that has no object yet; the first bind creates one.
  return find_texture(gc, name) != nullptr;
}

void APIENTRY glPrioritizeTextures(GLsizei n, const GLuint* names, const GLfloat* priorities) {
  GLContext* gc = context_for_count(n);
  if (!gc) return;
  const SharedObjectsLock lock;
  for (GLsizei i = 0; i < n; ++i) {
    // Unknown names are passed over without an error; a priority of 1.5 is stored as 1.
    if (TextureObject* texture = find_texture(gc, names[i])) texture->parameters.priority = clamp01(priorities[i]);
  }
}

// Video memory is given out on demand, so every texture that can be drawn counts as resident.
GLboolean APIENTRY glAreTexturesResident(GLsizei n, const GLuint* names, GLboolean* residences) {
  GLContext* gc = context_for_count(n);
  if (!gc) return GL_FALSE;
  const SharedObjectsLock lock;
  bool all = n > 0;
  for (GLsizei i = 0; i < n; ++i) {
    TextureObject* texture = find_texture(gc, names[i]);
    if (!texture) {
      gl_record_error(GL_INVALID_VALUE);
      return GL_FALSE;
    }
    residences[i] = is_drawable(gc, texture);
    // There is no early exit on a false answer, as the remaining entries of residences still have
    // to be filled in.
    all = all && residences[i];
  }
  return all;
}

}  // namespace zephrel
