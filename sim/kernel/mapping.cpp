// Shared memory on top of the host's mmap. Pages cost nothing until they are touched, which keeps a boot cheap.
#include "kernel/mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zsim {
namespace {

constexpr size_t page = 4096;
constexpr int read_write = PROT_READ | PROT_WRITE, anonymous = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;

size_t with_guards(size_t size) { return (size + page - 1) / page * page + 2 * page; }

// The host running out is not something that the simulated machine could report.
void insist(bool succeeded) {
  if (succeeded) return;
  std::perror("zsim: cannot map memory");
  std::abort();
}

uint8_t* map(void* at, size_t size, int protection, int flags, int file = -1) {
  if (size == 0) return static_cast<uint8_t*>(at);
  void* mapped = mmap(at, size, protection, flags | (at ? MAP_FIXED : MAP_32BIT), file, 0);
  insist(mapped != MAP_FAILED);
  return static_cast<uint8_t*>(mapped);
}

}  // namespace

Mapping::Mapping(size_t size, Kind kind)
    : bytes_(map(nullptr, with_guards(size), PROT_NONE, anonymous) + page), size_(size) {
  if (kind == Kind::plain) clear();
  if (kind == Kind::showable) {
    file_ = memfd_create("zsim", MFD_CLOEXEC);
    insist(file_ >= 0 && ftruncate(file_, size) == 0);
    map(bytes_, size, read_write, MAP_SHARED, file_);
  }
}

Mapping::~Mapping() {
  munmap(bytes_ - page, with_guards(size_));
  if (file_ >= 0) close(file_);
}

// What else shows a showable mapping sees it cleared too.
void Mapping::clear() {
  if (file_ < 0) {
    map(bytes_, size_, read_write, anonymous);
  } else if (size_ > 0) {
    insist(fallocate(file_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, size_) == 0);
  }
}

void Mapping::show(const Mapping* shown) {
  map(bytes_, size_, PROT_NONE, anonymous);
  if (shown) map(bytes_, shown->size_, read_write, MAP_SHARED, shown->file_);
}

}  // namespace zsim
