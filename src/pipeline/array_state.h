// The client's vertex arrays.
#pragma once

#include <array>
#include <cstdint>

#include "base/flags.h"
#include "gl/api/types.h"
#include "gl/attributes.h"
#include "pipeline/current.h"
#include "pipeline/vertex_buffer.h"

namespace zephrel {

enum class ClientArray : uint32_t {
  vertex = 0x1,
  normal = 0x2,
  color = 0x4,
  index = 0x8,
  edge_flag = 0x20,
  texcoord = 0x40,
  fog_coord = 0x800,
  all = 0xFE7,
};
using ClientArrays = Flags<ClientArray>;

struct VertexArrayState {
  const uint8_t* pointer;
  int size;
  GLenum type;
  int stride;       // in bytes, never 0
  int user_stride;  // as given
  int count;        // as given to the extension's form of the command
  void (*fetch)(const void* element);

  // Unsigned arithmetic, for neither the pointer nor the number is checked.
  const void* element(intptr_t i) const {
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(pointer) + uintptr_t(i) * uintptr_t(stride));
  }
};

// What glPushClientAttrib saves.
struct ClientArraySet {
  VertexArrayState vertex, color, texcoord, normal, edge_flag, index, fog_coord;
  ClientArrays enabled;
};

// What a locked range was last processed under, of the things that can change without marking its arrays.
struct ProcessedRange {
  ViewportTransform viewport;
  ClientArrays enabled;
  FlushWorkBits work_bits;
  CurrentAttributes current;
  std::array<MaterialParams, face_count> materials;
};

struct ClientArrayState : ClientArraySet {
  // What a locked range must process again. Immediate batches keep every bit set.
  ClientArrays changed;
  bool locked;
  bool cached;
  int lock_first, lock_count;
  ProcessedRange processed;
  std::array<VertexIndex, 1024> strip_indices;
};

}  // namespace zephrel
