// The name manager of display lists and texture objects. Every operation takes the SharedObjectsLock itself, and
// those that allocate record GL_OUT_OF_MEMORY when they cannot.
#pragma once

#include <cstdint>
#include <span>

#include "gl/api/types.h"

namespace zephrel {

struct GLContext;
struct NameSpace;

// What every object in a NameSpace begins with. The count changes only under the SharedObjectsLock.
struct NamedObject {
  int32_t refcount;
};

struct NameKind {
  NamedObject* empty_object;  // what a name without an object may answer with; never destroyed
  void (*release)(GLContext* gc, NamedObject* object);  // drops one reference and destroys the object at zero
};

// The creator holds the first reference. Null means out of memory; no error is recorded.
NameSpace* names_create(GLContext* gc, const NameKind* kind);
// Makes `own` another reference to `other`, after dropping the one that it was.
void names_share(GLContext* gc, NameSpace*& own, NameSpace* other);
// Drops a reference, if there is one, and forgets it. The last one releases every object.
void names_drop(GLContext* gc, NameSpace*& names);

// The object with a reference for the caller, or null.
NamedObject* names_lookup(NameSpace* names, GLuint name);
void names_release(GLContext* gc, const NameKind& kind, NamedObject* object);
void names_release_array(GLContext* gc, const NameKind& kind, std::span<NamedObject* const> objects);

// Stores the object with a count of 1 and releases the one that it replaces. Without an object, reserves the name.
bool names_insert(GLContext* gc, NameSpace* names, GLuint name, NamedObject* object);
// Reserves consecutive names and returns the first, or 0.
GLuint names_generate(GLContext* gc, NameSpace* names, GLuint count);
void names_generate_array(GLContext* gc, NameSpace* names, GLuint count, GLuint* out);
void names_delete_range(GLContext* gc, NameSpace* names, GLuint first, GLuint count);
bool names_is_used(NameSpace* names, GLuint name);

// Bytes of one name of a glCallLists type; 0 for any other type.
int call_lists_name_size(GLenum type);
// Looks up out.size() names of a glCallLists type, each with a reference; a name without an object gives the
// kind's empty object.
void call_lists_names(NameSpace* names, GLenum type, GLuint base, const void* source, std::span<NamedObject*> out);

}  // namespace zephrel
