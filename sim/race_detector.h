// What ThreadSanitizer is told about the machine; nothing in any other build.
// Every call of the system takes the machine's one lock. Seen as it is, that would order nearly all that two threads do
// in the driver, and hide their races. So the machine works unseen, and only the locks that it keeps for the driver
// count.
#pragma once

#ifdef __SANITIZE_THREAD__
#include <sanitizer/tsan_interface.h>

extern "C" {
void AnnotateIgnoreSyncBegin(const char* file, int line);
void AnnotateIgnoreSyncEnd(const char* file, int line);
void AnnotateIgnoreWritesBegin(const char* file, int line);  // and reads
void AnnotateIgnoreWritesEnd(const char* file, int line);
}
#endif

namespace zsim::race_detector {

#ifdef __SANITIZE_THREAD__

struct Unseen {
  Unseen() {
    AnnotateIgnoreSyncBegin(__FILE__, __LINE__);
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
  }
  ~Unseen() {
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
    AnnotateIgnoreSyncEnd(__FILE__, __LINE__);
  }
};

// Both outside the machine's lock.
inline void note_acquired(const void* lock) { __tsan_acquire(const_cast<void*>(lock)); }
inline void note_releasing(const void* lock) { __tsan_release(const_cast<void*>(lock)); }

#else

struct Unseen {};
inline void note_acquired(const void*) {}
inline void note_releasing(const void*) {}

#endif

}  // namespace zsim::race_detector
