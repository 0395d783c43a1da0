// The private escape, and the records of its requests.
#include "chip/kernel.h"

#include <array>
#include <optional>

#include "chip/chip.h"
#include "gl/context.h"
#include "icd/win32.h"

namespace zephrel {

namespace {

// Everything asked of the kernel driver travels through one ExtEscape code, with the request named
// in the first word of the data. A Channel borrows a device context for the length of one request,
// sends the words, and gives the context back. The escape functions wrap it: they check the result
// and only then store the answer in the context's device state. The shared block and the second
// heap's record are kept once per process and counted by the contexts that use them, while lock
// page, surface handle and command buffer belong to a context. The command buffer must be released
// before the lock page, as its request still carries the drawable record.
enum class DeviceRequestCode : uint32_t {
  get_shared_block = 100,
  release_shared_block = 101,
  get_lock_page = 102,
  get_command_buffer = 103,
  release_command_buffer = 104,
  submit = 105,
  wait_idle = 106,
  release_lock_page = 107,
  query_primary = 109,
  refresh_drawable = 110,
  get_surface_handle = 111,
  release_surface = 112,
  query_memory = 113,
  heap = 116,
  get_second_heap = 117,
  release_second_heap = 118,
  report_buffer_setup = 119,
  query_surface_state = 121,
  query_index = 122,
};
using Code = DeviceRequestCode;

template <size_t Arguments>
struct DeviceRequest {
  std::array<uint32_t, 4 + Arguments> words;  // the code, three zeros, the arguments
};
static_assert(sizeof(DeviceRequest<0>) == 16);

constexpr int private_escape = 0x1100;
constexpr int granted = 1, busy = 2;

// The device context that a request goes to: a context's, or without services the screen's.
class Channel {
 public:
  // The destructor has to return the device context the same way, so services_ also records which
  // of the two ways was used.
  explicit Channel(const WindowSystemServices* services = nullptr)
      : services_(services), dc_(services ? static_cast<HDC>(services->get_hdc(services->owner)) : GetDC(nullptr)) {}
  explicit Channel(const GLContext* gc) : Channel(gc ? &gc->services : nullptr) {}
  ~Channel() {
    if (services_)
      services_->release_hdc(services_->owner, dc_);
    else
      ReleaseDC(nullptr, dc_);
  }
  // A copy would release the same device context twice.
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // The answer's size is taken from its type, so the type must match the layout that the driver
  // writes.
  template <class Answer, class... Words>
  int ask(Answer* answer, Code code, Words... arguments) const {
    return escape(answer, sizeof *answer, code, arguments...);
  }

  template <class... Words>
  int tell(Code code, Words... arguments) const {
    return escape(nullptr, 0, code, arguments...);
  }

 private:
  template <class... Words>
  int escape(void* answer, int answer_size, Code code, Words... arguments) const {
    // The array is sized by the argument count: get_shared_block with its two zeros sends 4 + 2
    // words, 24 bytes.
    const DeviceRequest<sizeof...(Words)> request{
        {static_cast<uint32_t>(code), 0, 0, 0, static_cast<uint32_t>(arguments)...}};
    return ExtEscape(dc_, private_escape, sizeof request, reinterpret_cast<LPCSTR>(&request), answer_size,
                     static_cast<LPSTR>(answer));
  }

  const WindowSystemServices* services_;
  HDC dc_;
};

struct SecondHeapInfo {
  uint32_t handle;
  uint32_t base;
  uint32_t kernel_words[3];
};
static_assert(sizeof(SecondHeapInfo) == 20);

// Filled by the first context that asks and copied into each one's device state. The count falls
// to zero with the last release.
constinit SharedDeviceBlock process_block{};
constinit int process_block_users = 0;
constinit SecondHeapInfo second_heap_info{};

uint32_t window_word(const GLContext* gc) { return to_word(gc->services.get_hwnd(gc->services.owner)); }

// The size is in words and end is one past the last, so 2048 words at 0x10000 end at 0x12000.
void begin_commands_at(CommandBuffer& commands, uint32_t address, size_t words) {
  commands.start = commands.write = from_word<uint32_t>(address);
  commands.end = commands.start + words;
}

constexpr uint32_t heap_modifier(bool second_heap) { return second_heap ? 0x80 : 0; }

// Into the surface table.
std::optional<uint32_t> escape_query_index(GLContext* gc, uint32_t primary_address, uint32_t address) {
  constexpr uint32_t index_bias = 2;
  uint32_t answer = 0;
  if (Channel(gc).ask(&answer, Code::query_index, primary_address, address) < 1) return std::nullopt;
  return answer + index_bias;
}

}  // namespace

bool escape_get_shared_block(GLContext* gc) {
  if (!process_block.shared_area) {
    SharedDeviceBlock block{};
    // The answer goes into a local first, so a refusal leaves process_block empty and the next
    // context asks again.
    if (Channel(gc).ask(&block, Code::get_shared_block, 0, 0) < 1 || !block.shared_area) return false;
    process_block = block;
  }
  ++process_block_users;
  gc->device.shared_block = process_block;
  gc->device.frame_buffer_base = process_block.frame_buffer_base;
  return true;
}

void escape_release_shared_block(GLContext* gc) {
  // Emptying the context's copy first makes a second release return here without touching the
  // count. With two contexts the first release takes the count from 2 to 1 and stops; the second
  // reaches 0 and tells the driver.
  if (!std::exchange(gc->device.shared_block, {}).shared_area || --process_block_users > 0) return;
  Channel().tell(Code::release_shared_block, to_word(&process_block), 0);
  process_block = {};
}

void escape_get_heap2_info(GLContext* gc) {
  // A base other than zero means that the process already has the answer. After a refusal the
  // record is wiped, so nothing half written is taken for an answer later.
  if (!second_heap_info.base && Channel(gc).ask(&second_heap_info, Code::get_second_heap, 0) < 1) second_heap_info = {};
  gc->device.second_heap_base = second_heap_info.base;
}

void escape_release_heap2_info() {
  // The count must have reached zero, so this has to come after escape_release_shared_block.
  if (process_block_users > 0 || !second_heap_info.handle) return;
  Channel().tell(Code::release_second_heap, second_heap_info.base, second_heap_info.handle);
  second_heap_info = {};
}

void forget_shared_block() {
  process_block = {};
  process_block_users = 0;
  second_heap_info = {};
}

bool escape_get_lock_page(GLContext* gc) {
  struct {
    uint32_t page, record, handle;
  } answer{};
  // A granted request with a zero page still counts as a failure, and nothing is stored.
  if (Channel(gc).ask(&answer, Code::get_lock_page, window_word(gc)) < 1 || !answer.page) return false;
  gc->device.lock_page = from_word<LockPage>(answer.page);
  gc->device.drawable_record = from_word<SharedDrawableRecord>(answer.record);
  gc->device.lock_page_handle = answer.handle;
  return true;
}

void escape_release_lock_page(GLContext* gc) {
  DeviceState& device = gc->device;
  if (!device.lock_page) return;
  // The fields are emptied as they are read, so a repeated release stops at the check above.
  Channel().tell(Code::release_lock_page, to_word(std::exchange(device.lock_page, nullptr)),
                 to_word(std::exchange(device.drawable_record, nullptr)), std::exchange(device.lock_page_handle, 0));
}

bool escape_get_surface_handle(GLContext* gc) {
  uint32_t handle = 0;
  if (Channel(gc).ask(&handle, Code::get_surface_handle) < 1) return false;
  gc->device.surface_handle = handle;
  return true;
}

void escape_release_surface(const WindowSystemServices& services, uint32_t surface) {
  if (surface) Channel(&services).tell(Code::release_surface, surface);
}

bool escape_get_cmd_buffer(GLContext* gc) {
  constexpr uint32_t bytes_wanted = 8192;
  struct {
    uint32_t kernel_word_0, address, kernel_word_2, size, kernel_words[4];
  } answer{};
  DeviceState& device = gc->device;
  int result;
  // Busy is the one result worth asking again for; it yields the processor and retries without
  // limit. Any other result but granted is a failure.
  while ((result = Channel(gc).ask(&answer, Code::get_command_buffer, bytes_wanted, to_word(device.drawable_record),
                                   device.surface_handle)) == busy)
    Sleep(0);
  if (result != granted) return false;
  // The driver answers in bytes, which need not be the amount wanted: 8192 bytes make 2048 words.
  begin_commands_at(device.commands, answer.address, answer.size / sizeof(uint32_t));
  return true;
}

void escape_release_cmd_buffer(GLContext* gc) {
  // The whole command state is reset, not just the start, and a context without a buffer yields
  // zero and sends nothing.
  const uint32_t start = to_word(std::exchange(gc->device.commands, {}).start);
  if (start) Channel(gc).tell(Code::release_command_buffer, start, start, 0, to_word(gc->device.drawable_record));
}

bool escape_submit(GLContext* gc) {
  CommandBuffer& commands = gc->device.commands;
  uint32_t next = 0;
  // The pointer difference gives the length in words, not bytes. When refused, the write position
  // stays, and with it the commands.
  if (Channel(gc).ask(&next, Code::submit, commands.write - commands.start, to_word(commands.start),
                      to_word(gc->device.drawable_record), gc->device.surface_handle) != granted)
    return false;
  // The answer holds only an address, so the new buffer is given the length of the old one. That
  // length is worked out before start is overwritten.
  begin_commands_at(commands, next, commands.end - commands.start);
  return true;
}

bool escape_idle(GLContext* gc) { return Channel(gc).tell(Code::wait_idle) >= 1; }

uint32_t escape_query_primary(GLContext* gc) {
  std::array<uint32_t, 8> answer{};
  return Channel(gc).ask(&answer, Code::query_primary, 0, 0) >= 1 ? answer[0] : 0;
}

void escape_refresh_drawable(GLContext* gc) {
  uint32_t record = 0;
  DeviceState& device = gc->device;
  // A zero record counts as a refusal, and then the old record stays in use.
  device.drawable_refresh_refused =
      Channel(gc).ask(&record, Code::refresh_drawable, window_word(gc), device.surface_handle) < 1 || !record;
  if (!device.drawable_refresh_refused) device.drawable_record = from_word<SharedDrawableRecord>(record);
}

bool escape_query_113(GLContext* gc, uint32_t* video_memory_bytes) {
  std::array<uint32_t, 2> answer{};
  if (Channel(gc).ask(&answer, Code::query_memory) < 1) return false;
  *video_memory_bytes = answer[0];
  return true;
}

void escape_report_buffer_setup(GLContext* gc) {
  // Tile 0x1000 is the 4096th, so a tile covers 2 KB.
  constexpr uint32_t first_high_tile = 0x1000;  // 8 MB into video memory
  constexpr uint32_t color_is_high = 0x1, depth_is_high = 0x2;
  const RegisterImage& registers = gc->device.registers;
  uint32_t flags = 0;
  if (ColorBufferRegister::first_tile.get(registers.color_buffer) >= first_high_tile) flags |= color_is_high;
  if (DepthBufferRegister::first_tile.get(registers.depth_buffer) >= first_high_tile) flags |= depth_is_high;
  Channel(gc).tell(Code::report_buffer_setup, 0, flags);
}

void escape_query_surface_state(GLContext* gc) {
  uint32_t state = 0;
  // A state of zero means enabled. If the request fails, hardware_enabled keeps its value.
  if (Channel(gc).ask(&state, Code::query_surface_state, gc->device.surface_handle) >= 1) hardware_enabled = state == 0;
}

bool lookup_by_escape_index(GLContext* gc, uint32_t primary_address, uint32_t address, uint32_t* surface_word) {
  const std::optional index = escape_query_index(gc, primary_address, address);
  if (!index) return false;
  // The index counts words from surface_table and already includes the bias: an answer of 5 reads
  // word 7 of the table.
  uint32_t* shared_area = from_word<uint32_t>(gc->device.shared_block.shared_area);
  *surface_word = load_shared(shared_area[SharedDeviceBlock::surface_table + *index]);
  return true;
}

HeapAnswer escape_vidmem_heap(GLContext* gc, const HeapRequest& request) {
  HeapAnswer answer{HeapAnswer::refused, 0, 0, 0};
  // Operation and modifiers share one word, so allocating a block in the second heap sends 0x12 |
  // 0x80 = 0x92. The request's own surface is used only without a context.
  const int result = Channel(gc).ask(&answer, Code::heap, request.width, request.height,
                                     static_cast<uint32_t>(request.operation) | request.modifiers, request.handle,
                                     gc ? gc->device.surface_handle : request.surface, request.full_screen);
  // A result of zero overrides whatever status stands in the answer.
  if (result == 0) answer.status = HeapAnswer::refused;
  return answer;
}

uint32_t vidmem_alloc(GLContext* gc, bool second_heap, uint32_t bytes, uint32_t* handle) {
  const uint32_t heap = heap_modifier(second_heap);
  const HeapAnswer block = escape_vidmem_heap(gc, {HeapOperation::allocate_block, heap, bytes, 1});
  if (block.status != HeapAnswer::done) return 0;
  // Allocation yields only a handle; where the block lies takes this second request.
  const HeapAnswer offset = escape_vidmem_heap(gc, {HeapOperation::query_block, heap, bytes, 1, block.value});
  // Offset zero is treated as a failure, since zero is also what this function returns for one.
  // The block is then freed, or its handle would be lost.
  if (offset.status != HeapAnswer::done || offset.value == 0) {
    vidmem_free(gc, second_heap, block.value);
    return 0;
  }
  *handle = block.value;
  // Offsets count from the start of their heap, so the base must come from the same heap.
  return offset.value + (second_heap ? gc->device.second_heap_base : gc->device.frame_buffer_base);
}

void vidmem_free(GLContext* gc, bool second_heap, uint32_t handle) {
  escape_vidmem_heap(gc, {HeapOperation::free_block, heap_modifier(second_heap), 0, 0, handle});
}

uint32_t second_heap_chip_address(const GLContext* gc, uint32_t address) {
  constexpr uint32_t on_the_bus = 0x3;
  const LockPage& page = *gc->device.lock_page;
  // Moves an address from the heap's base to the chip's: with bases 0x1000 and 0x5000, address
  // 0x1230 becomes 0x5230, and the two low bits make it 0x5233. They carry a mark, so the address
  // should be a multiple of 4.
  return (page.second_heap_chip_base - page.second_heap_base + address) | on_the_bus;
}

}  // namespace zephrel
