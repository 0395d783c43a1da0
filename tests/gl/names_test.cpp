// The name manager against a plain map, and the arena.
#include "gl/names.h"

#include <map>
#include <random>

#include "gl/arena.h"
#include "gl/context.h"
#include "support/scene.h"

namespace zephrel {
namespace {

// Runs the name manager in a live context, with objects whose releases are counted, and then the
// arena. The random test makes the same changes to a std::map and compares the two at intervals.
// live_objects must be back at zero once TearDown has dropped the name space, which catches a
// reference lost on any path, failed allocations included.
int live_objects = 0;
// Static, so its count must never reach zero, where release would delete it.
NamedObject no_object{1};

void release(GLContext*, NamedObject* object) {
  if (--object->refcount > 0) return;
  --live_objects;
  delete object;
}

constexpr NameKind kind{&no_object, release};

class Names : public Scene {
 protected:
  void SetUp() override {
    start();
    gc = current_context();
    names = names_create(gc, &kind);
  }

  void TearDown() override {
    names_drop(gc, names);
    EXPECT_EQ(live_objects, 0);
    stop();
  }

  // On success the first reference passes to the name space, and the result serves only for
  // comparison. On failure it is still the caller's and is given up here.
  NamedObject* insert(GLuint name) {
    auto* object = new NamedObject{1};
    ++live_objects;
    if (names_insert(gc, names, name, object)) return object;
    release(gc, object);
    return nullptr;
  }

  // Gives back at once the reference that the lookup took.
  NamedObject* peek(GLuint name) {
    NamedObject* object = names_lookup(names, name);
    if (object) names_release(gc, kind, object);
    return object;
  }

  GLContext* gc = nullptr;
  NameSpace* names = nullptr;
};

TEST_F(Names, BehavesLikeAMapUnderRandomChangesAndFailingAllocations) {
  constexpr GLuint range = 6000;
  std::map<GLuint, NamedObject*> model;
  std::mt19937 random(1);
  for (int step = 0; step < 30000; ++step) {
    const GLuint name = random() % range;
    const GLuint count = 1 + random() % (step % 50 ? 3 : 200);
    // Phases of 5000 steps alternate. Of ten choices, a growing phase inserts on six and deletes
    // on three; a shrinking one inserts on one and deletes on eight.
    const bool growing = step / 5000 % 2 == 0;
    // One step in eight arms a failure at the first, second or third allocation.
    zsim_fail_allocation(random() % 8 ? 0 : 1 + random() % 3);
    if (const unsigned choice = random() % 10; choice == 0) {
      const GLuint first = names_generate(gc, names, count);
      for (GLuint i = 0; first && i < count; ++i) ASSERT_TRUE(model.emplace(first + i, nullptr).second);
    } else if (choice < (growing ? 7u : 2u)) {
      if (NamedObject* object = insert(name)) model[name] = object;
    } else {
      names_delete_range(gc, names, name, count);
      // When a deletion runs out of memory, its objects go but the names stay in use, so the model
      // maps them to null.
      const bool names_kept = ::glGetError() == GL_OUT_OF_MEMORY;
      for (GLuint i = name; i < name + count; ++i) {
        if (model.erase(i) && names_kept) model[i] = nullptr;
      }
    }
    ::glGetError();
    // Goes to twice the range because runs of names may reach past it.
    for (GLuint i = 0; step % 500 == 0 && i < 2 * range; ++i) {
      ASSERT_EQ(names_is_used(names, i), model.contains(i)) << i << " at step " << step;
      ASSERT_EQ(peek(i), model.contains(i) ? model[i] : nullptr);
    }
  }
  zsim_fail_allocation(0);
}

TEST_F(Names, GeneratesFirstFitAndNeverWraps) {
  EXPECT_EQ(names_generate(gc, names, 10), 1u);
  names_delete_range(gc, names, 1, 3);
  EXPECT_EQ(names_generate(gc, names, 2), 2u);

  const uint64_t blocks = zsim_counters().live_allocations;
  EXPECT_EQ(names_generate(gc, names, 0xF0000000), 11u);
  EXPECT_EQ(zsim_counters().live_allocations, blocks);
  // The names left above 0xF000000A number 0x0FFFFFF5, too few for this request.
  EXPECT_EQ(names_generate(gc, names, 0x10000000), 0u);

  const NamedObject* middle = insert(50000);
  insert(0xFFFFFFFF);
  // The end of this range wraps in 32 bits to 0x7FFFFFEF; deletion must stop at the last name and
  // spare 2 and 50000.
  names_delete_range(gc, names, 0xFFFFFFF0, 0x7FFFFFFF);
  EXPECT_FALSE(names_is_used(names, 0xFFFFFFFF));
  EXPECT_EQ(peek(50000), middle);
  EXPECT_TRUE(names_is_used(names, 2));
}

TEST_F(Names, TheArenaGivesAlignedBlocksAndKeepsOneChunk) {
  Arena* arena = arena_create(gc);
  const uint64_t blocks = zsim_counters().live_allocations;
  const auto take = [&](size_t size) { return static_cast<char*>(arena_alloc(arena, size)); };
  // A block takes the next multiple of eight above its size: 0 and 7 take 8 bytes, 8 takes 16.
  char* first = take(0);
  EXPECT_EQ(take(7) - first, 8);
  EXPECT_EQ(take(8) - first, 16);
  EXPECT_EQ(take(1) - first, 32);

  zsim_fail_allocation(1);
  EXPECT_EQ(take(0x40000), nullptr);
  // Rounding this size up would wrap to zero. Neither refusal moves the arena on, so the next
  // block lies at 40.
  EXPECT_EQ(take(SIZE_MAX - 3), nullptr);
  EXPECT_EQ(take(1) - first, 40);
  std::fill_n(take(0x50000), 0x50000, 1);

  arena_reset(arena);
  EXPECT_EQ(take(1), first);
  // The chunk added for the 0x50000 bytes is gone again, and the first one is reused.
  EXPECT_EQ(zsim_counters().live_allocations, blocks);
  arena_destroy(arena);
}

}  // namespace
}  // namespace zephrel
