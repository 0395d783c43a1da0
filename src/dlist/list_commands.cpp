// The commands that make, name, call and delete display lists.
#include <algorithm>

#include "dlist/dlist.h"
#include "dlist/list.h"
#include "dlist/merge_materials.h"
#include "gl/arena.h"
#include "gl/entry_points.h"
#include "gl/memory.h"

namespace zephrel {

namespace {

// One level of list calls. Once the limit is hit no further level opens until the outermost one closes, which also
// ends a list that calls itself more than once.
class NestingLevel {
 public:
  explicit NestingLevel(ListState& lists) : lists_(lists) {
    // The depth is raised even for a level that is refused, because the destructor lowers it in
    // every case.
    if (++lists.list_nesting > limits::list_nesting) lists.nesting_exceeded = true;
  }
  ~NestingLevel() {
    // The flag is cleared only at depth 0, not as soon as the depth is back under the limit.
    // Otherwise a list with two calls to itself would go down again from each level, doubling the
    // work every time.
    if (--lists_.list_nesting == 0) lists_.nesting_exceeded = false;
  }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

  explicit operator bool() const { return !lists_.nesting_exceeded; }

 private:
  ListState& lists_;
};

// Names are resolved in batches, so the array on the stack stays small however long the call is:
// 600 names run as 256, 256 and 88.
void dlist_call_lists(GLContext* gc, size_t count, GLenum type, const void* names) {
  constexpr size_t names_per_batch = 256;
  // The base is read once, so a glListBase inside one of the called lists does not shift the names
  // still to come in this call.
  const GLuint base = gc->lists.base;
  NamedObject* found[names_per_batch];
  for (size_t first = 0; first < count; first += names_per_batch) {
    const std::span batch(found, std::min(count - first, names_per_batch));
    call_lists_names(gc->lists.list_namespace, type, base,
                     static_cast<const uint8_t*>(names) + first * call_lists_name_size(type), batch);
    for (const NamedObject* list : batch) dlist_run(gc, *static_cast<const DisplayList*>(list));
    // The lists of a batch are released only after all of them have run.
    names_release_array(gc, display_list_kind, batch);
  }
}

// Null when the command has nothing to do, with any error recorded.
GLContext* context_for_range(GLsizei range) {
  GLContext* gc = context_outside_begin();
  if (gc && range < 0) gl_record_error(GL_INVALID_VALUE);
  // A range of zero gives null without an error, while a negative one has had its error recorded
  // above.
  return range > 0 ? gc : nullptr;
}

}  // namespace

bool dlist_context_init(GLContext* gc) {
  gc->lists.list_namespace = names_create(gc, &display_list_kind);
  return gc->lists.list_namespace != nullptr;
}

void dlist_context_release(GLContext* gc) {
  ListState& lists = gc->lists;
  names_drop(gc, lists.list_namespace);
  deallocate(gc, lists.scratch);
  // The arena exists only once glNewList has been called. The ops of a list left open live in it
  // and go with it.
  if (lists.list_arena) arena_destroy(lists.list_arena);
  lists = {};
}

void dlist_share(GLContext* gc, GLContext* other) {
  names_share(gc, gc->lists.list_namespace, other->lists.list_namespace);
}

void APIENTRY glNewList(GLuint list, GLenum mode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  ListState& lists = gc->lists;
  if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return gl_record_error(GL_INVALID_ENUM);
  if (lists.list_compiling) return gl_record_error(GL_INVALID_OPERATION);
  if (list == 0) return gl_record_error(GL_INVALID_VALUE);
  // The arena is made for the first list and kept; glEndList only resets it, so later lists reuse
  // it.
  if (!lists.list_arena) lists.list_arena = arena_create(gc);
  if (!lists.list_arena) return gl_record_error(GL_OUT_OF_MEMORY);

  // A nonzero name also serves as the sign that a list is being compiled, which is one reason why
  // name 0 is refused above.
  lists.list_compiling = list;
  lists.list_mode = mode;
  DispatchState& dispatch = gc->dispatch;
  // The active table must be saved before the compile table overwrites it. From then on in_use
  // leads to the saved copy, for commands that have to act at once while a list is open.
  install_dispatch_table(&dispatch.active, &dispatch.saved);
  install_dispatch_table(&dispatch.compile, &dispatch.active);
  dispatch.in_use = &dispatch.saved;
}

void APIENTRY glEndList() {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  ListState& lists = gc->lists;
  if (!lists.list_compiling) return gl_record_error(GL_INVALID_OPERATION);

  // Merging relinks ops, so it has to happen before dlist_finalize copies them into one block
  // without links.
  dlist_merge_materials(gc, lists.build);
  DisplayList* list = dlist_finalize(gc, lists.build);
  // If finalising failed, there is nothing to insert, but the steps below still run, so the
  // context leaves compile mode either way.
  if (list && !names_insert(gc, lists.list_namespace, lists.list_compiling, list)) dlist_destroy(gc, list);
  arena_reset(lists.list_arena);
  // The links in the build point into the arena that was just reset, so they must not outlive it.
  lists.build = {};
  lists.list_compiling = 0;

  install_dispatch_table(&gc->dispatch.saved, &gc->dispatch.active);
  gc->dispatch.in_use = &gc->dispatch.active;
}

void APIENTRY glCallList(GLuint list) {
  if (list == 0) return gl_record_error(GL_INVALID_VALUE);
  GLContext* gc = current_context();
  const NestingLevel level(gc->lists);
  // When the nesting limit has been hit, the call ends quietly, without an error.
  NamedObject* found = level ? names_lookup(gc->lists.list_namespace, list) : nullptr;
  if (!found) return;
  dlist_run(gc, *static_cast<const DisplayList*>(found));
  names_release(gc, display_list_kind, found);
}

GLenum call_lists_check_args(GLsizei n, GLenum type) {
  // The count is checked first, so a negative n with a bad type gives GL_INVALID_VALUE.
  if (n < 0) return GL_INVALID_VALUE;
  return call_lists_name_size(type) ? GL_NO_ERROR : GL_INVALID_ENUM;
}

void APIENTRY glCallLists(GLsizei n, GLenum type, const void* lists) {
  if (GLenum error = call_lists_check_args(n, type)) return gl_record_error(error);
  GLContext* gc = current_context();
  const NestingLevel level(gc->lists);
  if (level && lists) dlist_call_lists(gc, n, type, lists);
}

GLuint APIENTRY glGenLists(GLsizei range) {
  GLContext* gc = context_for_range(range);
  return gc ? names_generate(gc, gc->lists.list_namespace, range) : 0;
}

void APIENTRY glDeleteLists(GLuint list, GLsizei range) {
  if (GLContext* gc = context_for_range(range)) names_delete_range(gc, gc->lists.list_namespace, list, range);
}

GLboolean APIENTRY glIsList(GLuint list) {
  GLContext* gc = context_outside_begin();
  return gc && names_is_used(gc->lists.list_namespace, list);
}

void APIENTRY glListBase(GLuint base) {
  if (GLContext* gc = context_outside_begin()) gc->lists.base = base;
}

}  // namespace zephrel
