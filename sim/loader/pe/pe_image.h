// A 32-bit DLL mapped into this process, relocated, and bound to the machine's system libraries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zsim {

class PeImage {
 public:
  // Throws std::runtime_error when the file is no such DLL, or imports what the machine lacks.
  explicit PeImage(const char* path);
  ~PeImage();
  PeImage(const PeImage&) = delete;
  PeImage& operator=(const PeImage&) = delete;

  // Gives every variable its first value, as a new load would. The code stays, for qemu has translated it.
  void reset_data();

  // Until the next reset, touching a variable of the DLL crashes.
  void withdraw_data();

  void* find_export(const char* name) const;

 private:
  struct Directory {
    uint32_t address, size;
  };
  struct DataSection {
    std::span<uint8_t> memory;
    std::vector<uint8_t> first_value;
  };

  void relocate(Directory relocations, uint32_t preferred_base);
  void bind(Directory imports);
  const char* text_at(uint32_t address) const;

  std::span<uint8_t> image_;
  Directory exports_;
  std::vector<DataSection> data_;
};

}  // namespace zsim
