// What the driver keeps once for the whole process.
#pragma once

#include <cstdint>

namespace zephrel {

// Guards the lists of contexts and windows and the DirectDraw objects. Re-entrant. Whoever holds the lock page must
// not wait for it.
void driver_mutex_lock();
void driver_mutex_unlock();

class [[nodiscard]] DriverLock {
 public:
  DriverLock() { driver_mutex_lock(); }
  ~DriverLock() { driver_mutex_unlock(); }
  DriverLock(const DriverLock&) = delete;
  DriverLock& operator=(const DriverLock&) = delete;
};

constexpr uint32_t pack_os_version(uint32_t major, uint32_t minor, uint32_t build = 0) {
  return major << 24 | (minor & 0xFF) << 16 | (build & 0xFFFF);
}

inline constinit uint32_t os_platform_id = 0;
inline constinit uint32_t os_version_word = 0;

}  // namespace zephrel
