// The 2-3 tree of name ranges.
#include "gl/name_tree.h"

#include <algorithm>
#include <utility>

#include "gl/memory.h"

namespace zephrel {

// Has two or three children in ascending order, and one or four only in the middle of a change.
struct NameBranch : NameNode {
  int count;
  NameNode* children[4];
};

namespace {

constexpr int max_children = 3;

// The child under which the name is, or belongs.
NameNode* child_for(const NameNode* node, GLuint name) {
  // Nodes do not record their kind, so the cast relies on callers counting levels and stopping
  // above the leaves.
  const auto* branch = static_cast<const NameBranch*>(node);
  const int index = (branch->children[0]->hi < name) + (branch->children[1]->hi < name);
  // The limit sends a name above every key to the last child, as an insertion at the end needs.
  // With keys 5 and 9, the name 12 gives index 2, lowered to 1.
  return branch->children[std::min(index, branch->count - 1)];
}

void update_keys(NameBranch* branch) {
  // Each branch repeats the greatest name beneath it, so a change in a last child may have to
  // climb to the root.
  for (; branch; branch = branch->parent) branch->hi = branch->children[branch->count - 1]->hi;
}

void link(NameBranch* branch, NameNode* child) {
  int at = branch->count++;
  // Shifts greater children up by one to keep ascending order; there must be a free slot.
  for (; at > 0 && branch->children[at - 1]->hi > child->hi; --at) branch->children[at] = branch->children[at - 1];
  branch->children[at] = child;
  child->parent = branch;
  update_keys(branch);
}

void unlink(NameNode* child) {
  NameBranch* branch = std::exchange(child->parent, nullptr);
  branch->count =
      static_cast<int>(std::remove(branch->children, branch->children + branch->count, child) - branch->children);
  // An emptied branch has no last child to take a key from; remove_child then refills or frees it.
  if (branch->count > 0) update_keys(branch);
}

// Moves the upper two of four children into an empty branch.
void split(NameBranch* full, NameBranch* upper) {
  link(upper, full->children[2]);
  link(upper, full->children[3]);
  full->count = 2;
  update_keys(full);
}

}  // namespace

NameLeaf* NameTree::lower_bound(GLuint name) const {
  // The root's key is the greatest name in the tree, so past this test the descent does end at a
  // leaf.
  if (!root_ || root_->hi < name) return nullptr;
  NameNode* node = root_;
  // All leaves lie depth_ levels down, and a tree of one leaf has depth 0.
  for (int level = 0; level < depth_; ++level) node = child_for(node, name);
  return static_cast<NameLeaf*>(node);
}

NameLeaf* NameTree::find(GLuint name) const {
  NameLeaf* leaf = lower_bound(name);
  return leaf && leaf->lo <= name ? leaf : nullptr;
}

NameLeaf* NameTree::next(const NameLeaf* leaf) const {
  // Stopping at the greatest name also keeps hi + 1 from wrapping to 0.
  return leaf->hi == root_->hi ? nullptr : lower_bound(leaf->hi + 1);
}

// Does all the allocating for insert, which has no way to fail and takes its nodes from here. One
// call covers two insertions. After a failure, the spares already obtained are kept for the next
// call.
bool NameTree::reserve(GLContext* gc) {
  // An insertion may split every level and add a root, and the second one finds the tree deeper.
  const int branches_needed = 2 * depth_ + 3;
  for (; spare_branch_count_ < branches_needed; ++spare_branch_count_) {
    NameBranch* branch = allocate<NameBranch>(gc);
    if (!branch) return false;
    // Spare branches are chained through their parent pointers.
    branch->parent = std::exchange(spare_branches_, branch);
  }
  for (NameLeaf*& leaf : spare_leaves_) {
    if (!leaf) leaf = allocate<NameLeaf>(gc);
    if (!leaf) return false;
  }
  return true;
}

void NameTree::free_spares(GLContext* gc) {
  while (spare_branches_) gc->services.free(gc, take_spare_branch());
  for (NameLeaf*& leaf : spare_leaves_) deallocate(gc, leaf);
}

NameBranch* NameTree::take_spare_branch() {
  NameBranch* branch = spare_branches_;
  spare_branches_ = std::exchange(branch->parent, nullptr);
  --spare_branch_count_;
  return branch;
}

NameLeaf* NameTree::insert(GLuint lo, GLuint hi, NamedObject** objects) {
  NameLeaf* leaf = std::exchange(spare_leaves_[spare_leaves_[0] ? 0 : 1], nullptr);
  leaf->lo = lo;
  leaf->hi = hi;
  leaf->objects = objects;
  if (!root_) {
    root_ = leaf;
    return leaf;
  }
  NameNode* neighbour = root_;
  for (int level = 0; level < depth_; ++level) neighbour = child_for(neighbour, hi);
  // A lone root leaf has no parent, and the null makes add_child put a new root above both.
  add_child(neighbour->parent, leaf);
  return leaf;
}

// Without a branch, the child becomes the sibling of the root.
void NameTree::add_child(NameBranch* branch, NameNode* child) {
  if (!branch) {
    branch = take_spare_branch();
    // The old root becomes the first child of the new one, which deepens every leaf by one level
    // alike.
    link(branch, std::exchange(root_, branch));
    ++depth_;
  }
  link(branch, child);
  if (branch->count <= max_children) return;
  NameBranch* upper = take_spare_branch();
  split(branch, upper);
  // The parent may overflow in turn, so splits can climb to the root and add a level there.
  add_child(branch->parent, upper);
}

void NameTree::remove(GLContext* gc, NameLeaf* leaf) {
  if (leaf == root_) {
    root_ = nullptr;
  } else {
    remove_child(gc, leaf);
  }
  // Frees the leaf only; its objects array is left to the caller.
  deallocate(gc, leaf);
}

void NameTree::remove_child(GLContext* gc, NameNode* child) {
  NameBranch* branch = child->parent;
  unlink(child);
  if (branch->count > 1) return;

  // A branch may not keep a single child, so the remaining one is moved elsewhere.
  NameNode* orphan = branch->children[0];
  unlink(orphan);
  NameBranch* parent = branch->parent;
  if (!parent) {
    root_ = orphan;
    --depth_;
    return deallocate(gc, branch);
  }

  // Picks a direct neighbour in each case: child 1 for a branch at 0 or 2, and child 0 for a
  // branch at 1.
  auto* sibling = static_cast<NameBranch*>(parent->children[parent->children[1] == branch ? 0 : 1]);
  if (sibling->count == max_children) {
    // The emptied branch takes two of the four.
    unlink(branch);
    // A full sibling briefly holds four and is split two and two, so the parent keeps its number
    // of children.
    link(sibling, orphan);
    split(sibling, branch);
    return link(parent, branch);
  }
  link(sibling, orphan);
  // The sibling had room, so the branch is now empty and leaves its parent, which may fall short
  // in turn. It is freed only afterwards, as its parent pointer is still needed.
  remove_child(gc, branch);
  deallocate(gc, branch);
}

void NameTree::set_hi(NameLeaf* leaf, GLuint hi) {
  // Nothing is reordered, so the new end must stay below the next range.
  leaf->hi = hi;
  update_keys(leaf->parent);
}

}  // namespace zephrel
