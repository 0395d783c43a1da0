// The driver as the real DLL, on the 32-bit host. ZSIM_DRIVER in the environment names another file.
#include "loader/driver_image.h"

#include <asm/ldt.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "loader/pe/pe_image.h"

namespace zsim {
namespace {

// Never destroyed: a program may shut the machine down while it exits.
PeImage* image;

// The thread environment block. The driver reads only its own word of it.
thread_local std::array<uint32_t, 1024> thread_block;

// All threads use one descriptor slot, which the kernel chooses the first time. Some versions of qemu even give
// them one descriptor table, so no other thread may come between writing the descriptor and loading it.
void point_fs_at(void* block, unsigned size) {
  static std::mutex mutex;
  static unsigned slot = ~0u;
  const std::lock_guard lock(mutex);

  user_desc descriptor{};
  descriptor.entry_number = slot;
  descriptor.base_addr = reinterpret_cast<unsigned>(block);
  descriptor.limit = size - 1;
  descriptor.seg_32bit = descriptor.useable = 1;
  if (syscall(SYS_set_thread_area, &descriptor) != 0) {
    std::perror("zsim: set_thread_area");
    std::abort();
  }
  slot = descriptor.entry_number;

  constexpr unsigned user_privilege = 3;
  asm volatile("movw %w0, %%fs" : : "r"(slot << 3 | user_privilege) : "memory");
}

}  // namespace

bool load_driver_image() {
  const char* path = std::getenv("ZSIM_DRIVER");
  if (!path) path = ZSIM_DRIVER_PATH;
  try {
    if (!image) image = new PeImage(path);
    image->reset_data();
    return true;
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "zsim: %s: %s\n", path, error.what());
    return false;
  }
}

void unload_driver_image() {
  if (image) image->withdraw_data();
}

void* find_driver_export(const char* name) { return image->find_export(name); }

void prepare_thread() {
  thread_block.fill(0);
  point_fs_at(thread_block.data(), sizeof thread_block);
}

}  // namespace zsim
