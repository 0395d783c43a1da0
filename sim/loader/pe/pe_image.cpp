// The few structures of the Portable Executable format that loading a DLL takes.
#include "loader/pe/pe_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "win32/exports.h"

namespace zsim {
namespace {

// Byte offsets from the signature.
namespace header {
constexpr uint32_t machine = 4, section_count = 6, optional_size = 20, optional = 24, preferred_base = 52,
                   image_size = 80, exports = 120, imports = 128, relocations = 160;
}

// Copied byte for byte from the file, so the order and widths of the fields must stay those of the
// 40-byte section header.
struct Section {
  char name[8];
  uint32_t size, address, file_size, file_offset, unused[3], flags;

  bool writable() const { return flags & 0x80000000; }
  bool executable() const { return flags & 0x20000000; }
};

struct ImportedLibrary {
  uint32_t names, unused[2], library, slots;
};

struct ExportTable {
  uint32_t unused[6], name_count, functions, names, indices;
};

struct RelocationBlock {
  uint32_t page, size;
};

void require(bool condition, const std::string& otherwise) {
  if (!condition) throw std::runtime_error(otherwise);
}

// Every access to the file or image by offset is checked here. Subtracting avoids a sum that could
// wrap around: of 100 bytes, offset 90 with size 20 fails because 20 exceeds the 10 left.
std::span<uint8_t> part(std::span<uint8_t> bytes, uint32_t offset, uint32_t size) {
  require(offset <= bytes.size() && size <= bytes.size() - offset, "damaged file");
  return bytes.subspan(offset, size);
}

template <class T = uint32_t>
T read(std::span<uint8_t> bytes, uint32_t offset) {
  // Copied rather than cast, as an offset in the file need not be aligned for T.
  T value;
  std::memcpy(&value, part(bytes, offset, sizeof value).data(), sizeof value);
  return value;
}

void write(std::span<uint8_t> bytes, uint32_t offset, uint32_t value) {
  std::memcpy(part(bytes, offset, sizeof value).data(), &value, sizeof value);
}

void protect(std::span<uint8_t> memory, int access) {
  require(mprotect(memory.data(), memory.size(), access) == 0, "a section cannot be protected");
}

}  // namespace

PeImage::PeImage(const char* path) {
  std::ifstream stream(path, std::ios::binary);
  require(stream.is_open(), "cannot be opened");
  std::vector<uint8_t> file{std::istreambuf_iterator<char>(stream), {}};

  constexpr uint32_t signature_pointer = 0x3C, signature = 'P' | 'E' << 8, i386_machine = 0x14C;
  const uint32_t pe = read(file, signature_pointer);
  require(read(file, pe) == signature && read<uint16_t>(file, pe + header::machine) == i386_machine, "no 32-bit DLL");

  // At the preferred base, which is usually free, addresses are those of the disassembly.
  const uint32_t preferred_base = read(file, pe + header::preferred_base), size = read(file, pe + header::image_size);
  // The base is only a wish, for without MAP_FIXED the system may choose another place; relocate
  // makes up the difference. The pages start out as zeros.
  void* base =
      mmap(reinterpret_cast<void*>(preferred_base), size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  require(base != MAP_FAILED, "no room to map it");
  image_ = {static_cast<uint8_t*>(base), size};

  std::vector<Section> sections(read<uint16_t>(file, pe + header::section_count));
  // The section table follows the optional header, whose size the file itself states.
  uint32_t next_section = pe + header::optional + read<uint16_t>(file, pe + header::optional_size);
  for (Section& section : sections) {
    section = read<Section>(file, next_section);
    next_section += sizeof section;
    // The stored bytes may be padded beyond the section's size, or fall short of it. With size
    // 0x1800 and 0x1000 bytes stored, the last 0x800 remain zero, as uninitialized variables must.
    const uint32_t stored = std::min(section.size, section.file_size);
    std::ranges::copy(part(file, section.file_offset, stored), part(image_, section.address, stored).begin());
  }

  exports_ = read<Directory>(file, pe + header::exports);
  relocate(read<Directory>(file, pe + header::relocations), preferred_base);
  bind(read<Directory>(file, pe + header::imports));

  for (const Section& section : sections) {
    const std::span<uint8_t> memory = part(image_, section.address, section.size);
    if (section.writable()) {
      // The copy is taken after relocate and bind, so reset_data brings back corrected addresses
      // and bound slots, not the raw bytes of the file.
      data_.push_back({memory, {memory.begin(), memory.end()}});
    } else {
      // Has to wait until here, because relocate and bind may write into code and constants too.
      protect(memory, section.executable() ? PROT_READ | PROT_EXEC : PROT_READ);
    }
  }
}

PeImage::~PeImage() { munmap(image_.data(), image_.size()); }

void PeImage::relocate(Directory relocations, uint32_t preferred_base) {
  constexpr uint32_t padding = 0, whole_word = 3;
  // Unsigned arithmetic wraps, so adding the distance is also right when the image lies below its
  // preferred base.
  const uint32_t distance = reinterpret_cast<uint32_t>(image_.data()) - preferred_base;
  for (uint32_t at = relocations.address; at < relocations.address + relocations.size;) {
    const auto block = read<RelocationBlock>(image_, at);
    const uint32_t end = at + block.size;
    for (at += sizeof block; at < end; at += sizeof(uint16_t)) {
      // The top four bits are the kind, the rest the place in the page. Entry 0x3124 in the block
      // for page 0x2000 corrects the word at 0x2124.
      const uint32_t entry = read<uint16_t>(image_, at), kind = entry >> 12, address = block.page + (entry & 0xFFF);
      // A block may end in a filler entry that keeps the next block aligned to four bytes.
      if (kind == padding) continue;
      require(kind == whole_word, "unknown kind of relocation");
      write(image_, address, read(image_, address) + distance);
    }
  }
}

// Walks two lists that end in a zero: the libraries, and the names wanted from each. The address
// found for name i goes into slot i, through which the DLL makes its calls.
void PeImage::bind(Directory imports) {
  for (uint32_t at = imports.address;; at += sizeof(ImportedLibrary)) {
    const auto imported = read<ImportedLibrary>(image_, at);
    if (!imported.library) return;
    const char* library = text_at(imported.library);
    for (uint32_t i = 0; const uint32_t hint = read(image_, imported.names + 4 * i); ++i) {
      // A two-byte hint precedes the name and is skipped.
      const char* name = text_at(hint + sizeof(uint16_t));
      void* function = find_system_export(library, name);
      require(function, std::string(library) + " has no " + name);
      write(image_, imported.slots + 4 * i, reinterpret_cast<uint32_t>(function));
    }
  }
}

const char* PeImage::text_at(uint32_t address) const {
  return reinterpret_cast<const char*>(part(image_, address, 1).data());
}

void PeImage::reset_data() {
  for (const DataSection& section : data_) {
    // Comes before the copy, since withdraw_data may have left the pages without any access.
    protect(section.memory, PROT_READ | PROT_WRITE);
    std::ranges::copy(section.first_value, section.memory.begin());
  }
}

void PeImage::withdraw_data() {
  for (const DataSection& section : data_) protect(section.memory, PROT_NONE);
}

void* PeImage::find_export(const char* name) const {
  const auto table = read<ExportTable>(image_, exports_.address);
  for (uint32_t i = 0; i < table.name_count; ++i) {
    if (std::strcmp(text_at(read(image_, table.names + 4 * i)), name) != 0) continue;
    // Names and indices run in parallel, but functions have an order of their own: if name 3 has
    // index 5, the address is in entry 5.
    return &image_[read(image_, table.functions + 4 * read<uint16_t>(image_, table.indices + 2 * i))];
  }
  return nullptr;
}

}  // namespace zsim
