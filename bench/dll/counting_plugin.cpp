// A plugin for qemu-i386 that counts the guest's instructions, those of the DLL apart from the rest.
//
//   qemu-i386 -plugin counting_plugin.so,dll=zephrel.dll[,blocks=FILE] -d plugin -D LOG program ...
//
// The DLL is mapped at its preferred base, so its header gives its addresses. Every block of code lies wholly inside
// it or wholly outside, and counts its executions; the log gets both sums at exit. With `blocks`, the file gets one
// line for each block that ran: its address, its instructions, its executions.
//
// Debian ships neither qemu's plugins nor their header, so the few declarations of its documented API (version 1, as
// in qemu 7.2) that this needs stand here.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <unordered_map>

extern "C" {
using qemu_plugin_id_t = uint64_t;
struct qemu_info_t;
struct qemu_plugin_tb;
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
using qemu_plugin_vcpu_tb_trans_cb_t = void (*)(qemu_plugin_id_t, qemu_plugin_tb*);
using qemu_plugin_udata_cb_t = void (*)(qemu_plugin_id_t, void*);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_inline(qemu_plugin_tb* tb, qemu_plugin_op op, void* ptr, uint64_t imm);
size_t qemu_plugin_tb_n_insns(const qemu_plugin_tb* tb);
uint64_t qemu_plugin_tb_vaddr(const qemu_plugin_tb* tb);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);
void qemu_plugin_outs(const char* string);

__attribute__((visibility("default"))) extern const int qemu_plugin_version;
__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc,
                                                               char** argv);
}

const int qemu_plugin_version = 1;

namespace {

struct Block {
  uint64_t address;
  size_t instructions;
  uint64_t executions = 0;
};

struct Counts {
  uint32_t dll_low = 0, dll_high = 0;
  std::string blocks_file;
  // A block that is translated again keeps its counter; a deque keeps the counters where they are.
  std::unordered_map<uint64_t, Block*> by_address;
  std::deque<Block> blocks;
};

Counts counts;

// The image's range, from its PE header: the preferred base and the size of the image.
bool read_dll_range(const char* path) {
  std::ifstream file(path, std::ios::binary);
  const auto word_at = [&](uint32_t offset) {
    uint32_t word = 0;
    file.seekg(offset).read(reinterpret_cast<char*>(&word), sizeof word);
    return word;
  };
  constexpr uint32_t pe_offset_at = 0x3c, preferred_base = 52, image_size = 80;
  const uint32_t pe = word_at(pe_offset_at);
  if (!file || word_at(pe) != 0x4550) return false;
  counts.dll_low = word_at(pe + preferred_base);
  counts.dll_high = counts.dll_low + word_at(pe + image_size);
  return bool(file);
}

void translated(qemu_plugin_id_t, qemu_plugin_tb* tb) {
  const uint64_t address = qemu_plugin_tb_vaddr(tb);
  const size_t instructions = qemu_plugin_tb_n_insns(tb);
  Block*& block = counts.by_address[address];
  if (!block || block->instructions != instructions) block = &counts.blocks.emplace_back(Block{address, instructions});
  qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &block->executions, 1);
}

void exited(qemu_plugin_id_t, void*) {
  uint64_t dll = 0, rest = 0;
  std::FILE* out = counts.blocks_file.empty() ? nullptr : std::fopen(counts.blocks_file.c_str(), "w");
  for (const Block& block : counts.blocks) {
    if (!block.executions) continue;
    const uint64_t instructions = block.instructions * block.executions;
    (block.address >= counts.dll_low && block.address < counts.dll_high ? dll : rest) += instructions;
    if (out) std::fprintf(out, "%" PRIx64 " %zu %" PRIu64 "\n", block.address, block.instructions, block.executions);
  }
  if (out) std::fclose(out);
  char line[80];
  std::snprintf(line, sizeof line, "dll %" PRIu64 "\nrest %" PRIu64 "\n", dll, rest);
  qemu_plugin_outs(line);
}

}  // namespace

int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t*, int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "dll=", 4) == 0 && !read_dll_range(argv[i] + 4)) {
      std::fprintf(stderr, "counting plugin: %s is no DLL\n", argv[i] + 4);
      return 1;
    }
    if (std::strncmp(argv[i], "blocks=", 7) == 0) counts.blocks_file = argv[i] + 7;
  }
  if (!counts.dll_high) {
    std::fprintf(stderr, "counting plugin: give dll=FILE\n");
    return 1;
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
  qemu_plugin_register_atexit_cb(id, exited, nullptr);
  return 0;
}
