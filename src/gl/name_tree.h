// A 2-3 tree whose leaves are disjoint ranges of names.
#pragma once

#include <cstddef>

#include "gl/api/types.h"

namespace zephrel {

struct GLContext;
struct NameBranch;
struct NamedObject;

struct NameNode {
  NameBranch* parent;
  GLuint hi;  // the largest name at or below this node
};

struct NameLeaf : NameNode {
  GLuint lo;
  NamedObject** objects;  // a slot for each name; null while the range is only reserved

  size_t size() const { return size_t{hi - lo} + 1; }
};

// Begins as all zeros. A change that follows a successful reserve() cannot fail halfway.
class NameTree {
 public:
  // The first leaf whose hi is at least the name, or null.
  NameLeaf* lower_bound(GLuint name) const;
  // The leaf that holds the name, or null.
  NameLeaf* find(GLuint name) const;
  NameLeaf* next(const NameLeaf* leaf) const;

  // Makes sure of the spare nodes for two insertions.
  bool reserve(GLContext* gc);
  NameLeaf* insert(GLuint lo, GLuint hi, NamedObject** objects = nullptr);
  // The leaf's array stays the caller's.
  void remove(GLContext* gc, NameLeaf* leaf);
  static void set_hi(NameLeaf* leaf, GLuint hi);

  void free_spares(GLContext* gc);

 private:
  void add_child(NameBranch* branch, NameNode* child);
  void remove_child(GLContext* gc, NameNode* child);
  NameBranch* take_spare_branch();

  NameNode* root_;
  int depth_;                   // levels of branches above the leaves
  NameBranch* spare_branches_;  // linked through their parent pointers
  int spare_branch_count_;
  NameLeaf* spare_leaves_[2];
};

}  // namespace zephrel
