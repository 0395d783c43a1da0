// The memory that the kernel driver shares with its clients.
#include "kernel/kernel.h"

#include <atomic>

namespace zsim {
namespace {

// At most 256 MiB (0x10000000) for either heap also means that the sizes, size_t here, fit the
// 32-bit parameters of the constructor.
constexpr size_t default_video_memory = 16 << 20, largest_heap = 256 << 20;
constexpr size_t shared_area_bytes = 512 << 10, page_bytes = 4096;
constexpr size_t most_drawables = 1 << 16;

// Words of the shared area.
constexpr uint32_t surface_table = 0x48C38 / 4, depth_aperture_slot = 0x12314, color_aperture_slot = 0x12315;

// Indexes of the surface table. A client whose lookup was refused ends up at the screen's.
constexpr uint32_t screen_index = 2, first_buffer_index = color_aperture_slot - surface_table + 1;

// Clients on other threads may be reading the word, so one that is right already is left alone.
void update(uint32_t& word, uint32_t value) {
  // Relaxed order is enough to keep the word whole for a concurrent reader. It puts no order
  // between this word and other memory.
  const std::atomic_ref shared(word);
  if (shared.load(std::memory_order_relaxed) != value) shared.store(value, std::memory_order_relaxed);
}

}  // namespace

std::unique_ptr<Kernel> kernel;

void Drawable::note_back_buffer() {
  // With any other flag the values noted earlier stand. A drawable that never named a back buffer
  // keeps offset 0, which is the screen's.
  if (record->back_flag != DrawableRecord::draws_to_back) return;
  back_offset = record->back_offset;
  back_origin = {record->tile_x, record->tile_y};
}

std::unique_ptr<Kernel> Kernel::start(const ZsimMachine& machine) {
  const size_t local_bytes = machine.video_memory_bytes ? machine.video_memory_bytes : default_video_memory;
  // Both sizes are checked before anything is mapped, because a failed mapping aborts the process
  // instead of giving null.
  if (local_bytes > largest_heap || machine.second_heap_bytes > largest_heap) return nullptr;
  auto started = std::make_unique<Kernel>(local_bytes, machine.second_heap_bytes);
  if (!started->memory.set_mode({machine.display_width, machine.display_height, machine.display_bits})) return nullptr;
  // The mode must be set first, since that makes the buffer at offset 0. Its table entry is then
  // there before the first client looks.
  started->publish_surface(*started->memory.buffer_at_offset(0));
  return started;
}

Kernel::Kernel(uint32_t local_bytes, uint32_t second_heap_bytes)
    : memory(local_bytes, second_heap_bytes),
      shared_area(shared_area_bytes),
      lock_page_memory(page_bytes),
      drawable_records(most_drawables * sizeof(DrawableRecord)) {
  // Without a second heap both address words keep the 0 that the fresh mapping gave them.
  if (second_heap_bytes == 0) return;
  lock_page().second_heap_address = memory.second_heap().memory().address();
  lock_page().second_heap_bus_address = second_heap_bus_address;
}

Drawable& Kernel::drawable_of(HWND window) {
  if (const auto found = drawables.find(window); found != drawables.end()) return found->second;
  // Records are handed out in order, so the third window's lies 2 * 44 = 88 bytes in. This holds
  // only while no drawable is ever erased: a smaller map would hand out a record still in use.
  DrawableRecord* record = reinterpret_cast<DrawableRecord*>(drawable_records.bytes()) + drawables.size();
  record->size_limit = memory.local_heap().memory().size();
  // A map keeps its elements in place, so the reference stays good as more windows arrive.
  return drawables[window] = {record};
}

// Clients name a drawable by its record's address, and null here is how the requests recognize a
// wrong one. Mappings lie below 4 GiB, so the 32-bit comparison loses nothing.
Drawable* Kernel::drawable_at(uint32_t record_address) {
  for (auto& [window, drawable] : drawables) {
    if (address_of(drawable.record) == record_address) return &drawable;
  }
  return nullptr;
}

uint32_t Kernel::publish_surface(const PixelBuffer& buffer) {
  // The two aperture slots are indexes 6 and 7 of this table, so the buffers start at 8. One that
  // begins five tiles into the memory gets 8 + 5 = 13.
  const uint32_t index = buffer.offset == 0 ? screen_index : first_buffer_index + buffer.offset / tile_bytes;
  update(shared_area.words()[surface_table + index], buffer.surface_word());
  return index;
}

void Kernel::ask_for_revalidation() {
  std::atomic_ref(lock_page().owner).store(LockPage::revalidate, std::memory_order_relaxed);
}

void Kernel::note_locked(const PixelBuffer& buffer) {
  const bool is_depth = buffer.use == PixelBuffer::Use::depth;
  update(shared_area.words()[is_depth ? depth_aperture_slot : color_aperture_slot], buffer.surface_word());
  if (is_depth) memory.show_depth_buffer(&buffer);
}

void Kernel::report_leaks(LeakReport& report) {
  report.add(memory.bytes_in_use(), "bytes of video memory");
  report.add(shared_block_users, "references to the shared device block");
  report.add(lock_page_handles.size(), "references to the lock page");
  report.add(second_heap_handles.size(), "references to the second heap");
  report.add(surface_handles.size(), "surface handles");
  report.add(command_buffers.size(), "command buffers");
  // A held lock counts as one, whatever its bits are. Drawables are not reported, as they are
  // meant to last as long as the machine.
  report.add(std::atomic_ref(lock_page().lock_bits).load() != 0, "held lock page");
}

uint32_t* lock_page() {
  MachineLock lock;
  return kernel->lock_page_memory.words();
}

// Asking for the record creates it if the window has none yet. The pointer is used after the lock
// is released, and holds until the kernel is destroyed.
uint32_t* drawable_record(void* dc) {
  const HWND window = window_handle(dc);
  MachineLock lock;
  return reinterpret_cast<uint32_t*>(kernel->drawable_of(window).record);
}

void record_commands(bool on) {
  MachineLock lock;
  kernel->queue.set_recording(on);
}

std::vector<uint32_t> take_commands() {
  MachineLock lock;
  return kernel->queue.take_recording();
}

}  // namespace zsim
