// The name manager. Names in use are ranges in a tree, and only ranges that hold objects carry an array, so that
// reserving a million names costs one leaf.
#include "gl/names.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/rounding.h"
#include "base/unaligned.h"
#include "gl/memory.h"
#include "gl/name_tree.h"
#include "gl/shared_lock.h"

namespace zephrel {

// Maps names to reference-counted objects through a tree of ranges, where a leaf is either an
// array of slots or a bare reservation. Insertion finds the name's leaf, adds one or cuts an array
// out of a reservation if it must, stores the object and then joins touching leaves of one sort.
// Generation walks the gaps between leaves from the bottom and takes the first that is wide
// enough. Deletion trims, splits or removes leaves. Code that may add leaves calls the tree's
// reserve() first, so that a failed allocation is met before any range changes.
struct NameSpace {
  NameTree tree;
  int refcount;
  const NameKind* kind;
};

namespace {

constexpr GLuint last_name = ~GLuint{0};
constexpr GLuint carved_names = 16;    // an array cut out of a reserved range
constexpr GLuint merged_names = 1024;  // the most that merging puts into one array

bool out_of_memory() {
  gl_record_error(GL_OUT_OF_MEMORY);
  return false;
}

NamedObject** resize_slots(GLContext* gc, NamedObject** slots, size_t count) {
  return static_cast<NamedObject**>(gc->services.realloc(gc, slots, count * sizeof(NamedObject*)));
}

// An array that cannot shrink just stays larger.
void shrink_slots(GLContext* gc, NameLeaf* leaf) {
  // Callers move lo or hi first, since size() must already give the new length here.
  if (!leaf->objects) return;
  if (NamedObject** slots = resize_slots(gc, leaf->objects, leaf->size())) leaf->objects = slots;
}

// Null covers three cases: no leaf, a reserved range and an empty slot. The name must lie inside
// the leaf, as the index is not checked.
NamedObject* object_in(const NameLeaf* leaf, GLuint name) {
  return leaf && leaf->objects ? leaf->objects[name - leaf->lo] : nullptr;
}

void release_objects(GLContext* gc, NameSpace* names, NameLeaf* leaf, GLuint first, GLuint last) {
  if (!leaf->objects) return;
  for (size_t slot = first - leaf->lo; slot <= last - leaf->lo; ++slot) {
    // Emptying the slot first means that the array never points to an object that the release
    // destroyed.
    if (NamedObject* object = std::exchange(leaf->objects[slot], nullptr)) names->kind->release(gc, object);
  }
}

// Lets `low` swallow the leaf that follows it, when they touch and are of one sort.
void merge(GLContext* gc, NameTree& tree, NameLeaf* low, NameLeaf* high) {
  if (!low || !high || low->hi + 1 != high->lo || !low->objects != !high->objects) return;
  if (low->objects) {
    // The difference is one less than the joint size: 1 to 16 and 17 to 1024 give 1023 and merge
    // into 1024 slots, while an upper end of 1025 stays apart.
    if (high->hi - low->lo >= merged_names) return;
    NamedObject** slots = resize_slots(gc, low->objects, low->size() + high->size());
    if (!slots) return;
    low->objects = slots;
    // Here low->size() must still be the old length, so hi moves only after the copy.
    std::copy_n(high->objects, high->size(), slots + low->size());
    deallocate(gc, high->objects);
  }
  // Saved because the high leaf is not read after its removal, which comes before the low leaf
  // grows so that the ranges stay disjoint.
  const GLuint hi = high->hi;
  tree.remove(gc, high);
  NameTree::set_hi(low, hi);
}

void merge_with_neighbours(GLContext* gc, NameTree& tree, NameLeaf* leaf) {
  // The upper neighbour goes first because this leaf survives that merge. The second merge may
  // remove the leaf itself, so callers must not use it afterwards.
  merge(gc, tree, leaf, tree.next(leaf));
  if (leaf->lo > 0) merge(gc, tree, tree.find(leaf->lo - 1), leaf);
}

// Gives the names around `name` in a reserved range an array, as a leaf of their own.
NameLeaf* carve_array(GLContext* gc, NameTree& tree, NameLeaf* reserved, GLuint name) {
  const GLuint lo = reserved->lo, hi = reserved->hi;
  // In a range of 1 to 1000, name 500 gets 492 to 507. Name 20 gets 12 to 27 at first, but the 11
  // names below are too few for a leaf, so the array covers 1 to 27.
  GLuint first = name - std::min(name - lo, carved_names / 2);
  GLuint last = first + std::min(hi - first, carved_names - 1);
  if (first - lo < carved_names) first = lo;
  if (hi - last < carved_names) last = hi;

  NamedObject** slots = allocate<NamedObject*>(gc, last - first + 1);
  if (!slots) return nullptr;
  // The leaf shrinks before the remainders go in, so that ranges never overlap. The caller has
  // reserved nodes for both insertions.
  reserved->lo = first;
  reserved->objects = slots;
  NameTree::set_hi(reserved, last);
  if (first > lo) tree.insert(lo, first - 1);
  if (last < hi) tree.insert(last + 1, hi);
  return reserved;
}

NameLeaf* insert_single_name(GLContext* gc, NameTree& tree, GLuint name, bool with_array) {
  NamedObject** slots = with_array ? allocate<NamedObject*>(gc) : nullptr;
  return with_array && !slots ? nullptr : tree.insert(name, name, slots);
}

// Reserves names in the gap between two leaves, either of which may be missing, and returns the first. A
// neighbour that is only reserved grows; otherwise the names get a leaf of their own.
GLuint reserve_between(GLContext* gc, NameTree& tree, NameLeaf* below, NameLeaf* above, GLuint count) {
  // Counting starts at 1 because 0 is what names_generate returns on failure.
  const GLuint first = below ? below->hi + 1 : 1;
  if (below && !below->objects) {
    NameTree::set_hi(below, below->hi + count);
    merge(gc, tree, below, above);
    return first;
  }
  // These names come from the top of the gap: with 100 to 200 reserved above and 10 wanted, lo
  // becomes 90, which is the first name. Branches carry only hi, so lo can change in place.
  if (above && !above->objects) return above->lo -= count;
  tree.insert(first, first + count - 1);
  return first;
}

// Takes the names from `first` to `last` out of the middle of a leaf.
bool split_leaf(GLContext* gc, NameTree& tree, NameLeaf* leaf, GLuint first, GLuint last) {
  if (!tree.reserve(gc)) return false;
  const GLuint hi = leaf->hi;
  NamedObject** upper = nullptr;
  if (leaf->objects) {
    // Deleting 5 to 8 from a leaf of 1 to 20 copies the 12 slots from index 8 on, and the old leaf
    // keeps 1 to 4.
    upper = allocate<NamedObject*>(gc, hi - last);
    if (!upper) return false;
    std::copy_n(leaf->objects + (last + 1 - leaf->lo), hi - last, upper);
  }
  NameTree::set_hi(leaf, first - 1);
  shrink_slots(gc, leaf);
  tree.insert(last + 1, hi, upper);
  return true;
}

// `first` and `last` lie inside the leaf.
void delete_from_leaf(GLContext* gc, NameSpace* names, NameLeaf* leaf, GLuint first, GLuint last) {
  // The objects go even if the split below fails; the names then stay in use without objects.
  release_objects(gc, names, leaf, first, last);
  if (first == leaf->lo && last == leaf->hi) {
    deallocate(gc, leaf->objects);
    names->tree.remove(gc, leaf);
  } else if (first == leaf->lo) {
    // Deleting 10 to 12 from 10 to 20 moves slots 3 to 10 down to 0. This must precede the change
    // of lo, on which size() depends.
    if (leaf->objects) std::copy(leaf->objects + (last + 1 - first), leaf->objects + leaf->size(), leaf->objects);
    leaf->lo = last + 1;
    shrink_slots(gc, leaf);
  } else if (last == leaf->hi) {
    NameTree::set_hi(leaf, first - 1);
    shrink_slots(gc, leaf);
  } else if (!split_leaf(gc, names->tree, leaf, first, last)) {
    out_of_memory();
  }
}

void delete_names(GLContext* gc, NameSpace* names, GLuint first, GLuint last) {
  // Searches anew each turn, because the deletion may have removed the leaf or moved its bounds.
  for (NameLeaf* leaf; (leaf = names->tree.lower_bound(first)) && leaf->lo <= last;) {
    const GLuint end = std::min(leaf->hi, last);
    delete_from_leaf(gc, names, leaf, std::max(leaf->lo, first), end);
    // Returning here keeps end + 1 from wrapping to 0 when the range ends at the last name.
    if (end == last) return;
    first = end + 1;
  }
}

void names_destroy(GLContext* gc, NameSpace* names) {
  // Covers each leaf whole, so no split is needed and no memory either.
  delete_names(gc, names, 0, last_name);
  names->tree.free_spares(gc);
  deallocate(gc, names);
}

GLuint big_endian_name(const uint8_t* bytes, int size) {
  GLuint name = 0;
  // The first byte is the most significant: 1, 2, 3 gives 66051.
  for (int i = 0; i < size; ++i) name = name << 8 | bytes[i];
  return name;
}

GLuint read_list_name(GLenum type, const void* source, size_t i) {
  switch (type) {
    // A negative offset wraps, and adding the base wraps it back: base 100 and -1 give 99.
    case GL_BYTE: return static_cast<GLuint>(load_unaligned<GLbyte>(source, i));
    case GL_UNSIGNED_BYTE: return load_unaligned<GLubyte>(source, i);
    case GL_SHORT: return static_cast<GLuint>(load_unaligned<GLshort>(source, i));
    case GL_UNSIGNED_SHORT: return load_unaligned<GLushort>(source, i);
    case GL_INT:
    case GL_UNSIGNED_INT: return load_unaligned<GLuint>(source, i);
    case GL_FLOAT: return static_cast<GLuint>(round_nearest(load_unaligned<GLfloat>(source, i)));
    default: {
      const int size = call_lists_name_size(type);
      return big_endian_name(static_cast<const uint8_t*>(source) + i * size, size);
    }
  }
}

}  // namespace

NameSpace* names_create(GLContext* gc, const NameKind* kind) {
  // Only two fields are set below, so the tree, which must begin as all zeros, relies on zeroed
  // memory from allocate.
  NameSpace* names = allocate<NameSpace>(gc);
  if (!names) return nullptr;
  names->refcount = 1;
  names->kind = kind;
  return names;
}

void names_share(GLContext* gc, NameSpace*& own, NameSpace* other) {
  SharedObjectsLock lock;
  // Counted before the drop, so that the space survives when `own` already is `other`. The drop
  // takes the lock again while it is held here.
  ++other->refcount;
  names_drop(gc, own);
  own = other;
}

void names_drop(GLContext* gc, NameSpace*& names) {
  SharedObjectsLock lock;
  NameSpace* dropped = std::exchange(names, nullptr);
  if (dropped && --dropped->refcount == 0) names_destroy(gc, dropped);
}

NamedObject* names_lookup(NameSpace* names, GLuint name) {
  SharedObjectsLock lock;
  NamedObject* object = object_in(names->tree.find(name), name);
  // Counted under the same lock as the search, so no other thread can release the object in
  // between.
  if (object) ++object->refcount;
  return object;
}

void names_release(GLContext* gc, const NameKind& kind, NamedObject* object) {
  SharedObjectsLock lock;
  kind.release(gc, object);
}

void names_release_array(GLContext* gc, const NameKind& kind, std::span<NamedObject* const> objects) {
  SharedObjectsLock lock;
  for (NamedObject* object : objects) kind.release(gc, object);
}

bool names_insert(GLContext* gc, NameSpace* names, GLuint name, NamedObject* object) {
  SharedObjectsLock lock;
  NameTree& tree = names->tree;
  NameLeaf* leaf = tree.find(name);
  // A name inside an array already has a slot, and a reservation without an object needs none.
  const bool needs_room = !leaf || (object && !leaf->objects);
  if (needs_room) {
    if (!tree.reserve(gc)) return out_of_memory();
    leaf = leaf ? carve_array(gc, tree, leaf, name) : insert_single_name(gc, tree, name, object != nullptr);
    if (!leaf) return out_of_memory();
  }

  release_objects(gc, names, leaf, name, name);
  if (object) {
    object->refcount = 1;
    leaf->objects[name - leaf->lo] = object;
  }
  // Comes last because the leaf may be merged away.
  if (needs_room) merge_with_neighbours(gc, tree, leaf);
  return true;
}

GLuint names_generate(GLContext* gc, NameSpace* names, GLuint count) {
  SharedObjectsLock lock;
  NameTree& tree = names->tree;
  if (!tree.reserve(gc)) {
    out_of_memory();
    return 0;
  }
  NameLeaf* below = nullptr;
  for (NameLeaf* above = tree.lower_bound(1);; below = std::exchange(above, tree.next(above))) {
    const GLuint last_used = below ? below->hi : 0;
    const GLuint last_free = above ? std::max(above->lo, 1u) - 1 : last_name;
    // With leaves 1 to 3 and 10 to 12, 9 - 3 gives the 6 free names between them.
    if (last_free - last_used >= count) return reserve_between(gc, tree, below, above, count);
    if (!above) return 0;
  }
}

void names_generate_array(GLContext* gc, NameSpace* names, GLuint count, GLuint* out) {
  if (!out) return;
  const GLuint first = names_generate(gc, names, count);
  // On failure the whole output is filled with zeros.
  for (GLuint i = 0; i < count; ++i) out[i] = first ? first + i : 0;
}

void names_delete_range(GLContext* gc, NameSpace* names, GLuint first, GLuint count) {
  if (count == 0) return;
  SharedObjectsLock lock;
  // The length is cut at the last name, so that the sum cannot wrap; a count of 0 has to leave
  // earlier, or count - 1 would.
  delete_names(gc, names, first, first + std::min(count - 1, last_name - first));
}

bool names_is_used(NameSpace* names, GLuint name) {
  SharedObjectsLock lock;
  // A reserved name counts as used even without an object.
  return names->tree.find(name) != nullptr;
}

int call_lists_name_size(GLenum type) {
  constexpr int sizes[] = {1, 1, 2, 2, 4, 4, 4, 2, 3, 4};  // GL_BYTE to GL_4_BYTES
  return type >= GL_BYTE && type <= GL_4_BYTES ? sizes[type - GL_BYTE] : 0;
}

void call_lists_names(NameSpace* names, GLenum type, GLuint base, const void* source, std::span<NamedObject*> out) {
  SharedObjectsLock lock;
  const NameLeaf* leaf = nullptr;
  for (size_t i = 0; i < out.size(); ++i) {
    const GLuint name = base + read_list_name(type, source, i);
    // Runs of nearby names reuse the last leaf without a search; the lock, held throughout, keeps
    // it valid.
    if (!leaf || name < leaf->lo || name > leaf->hi) leaf = names->tree.find(name);
    NamedObject* object = object_in(leaf, name);
    out[i] = object ? object : names->kind->empty_object;
    // The empty object is counted too, so the caller can release all results alike.
    ++out[i]->refcount;
  }
}

}  // namespace zephrel
