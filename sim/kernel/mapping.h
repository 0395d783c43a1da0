// Memory that the machine shares with the driver: zeroed, below 4 GiB, and with an inaccessible page at each end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zsim {

class Mapping {
 public:
  enum class Kind {
    plain,
    showable,  // can also appear in an aperture
    aperture,  // inaccessible but for what it shows
  };

  explicit Mapping(size_t size, Kind kind = Kind::plain);
  ~Mapping();
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  uint8_t* bytes() const { return bytes_; }
  uint32_t* words() const { return reinterpret_cast<uint32_t*>(bytes_); }
  uint32_t address() const { return reinterpret_cast<uintptr_t>(bytes_); }
  size_t size() const { return size_; }
  bool holds(uint32_t address) const { return address - this->address() < size_; }

  // For a plain or a showable mapping.
  void clear();

  // For an aperture. Null shows nothing.
  void show(const Mapping* shown);

 private:
  uint8_t* bytes_;
  size_t size_;
  int file_ = -1;
};

}  // namespace zsim
