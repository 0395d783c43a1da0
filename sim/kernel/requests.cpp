// The private escape: checks each request's record, then serves it or, when told to, does not.
#include "kernel/requests.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "kernel/kernel.h"

namespace zsim {
namespace {

constexpr int private_escape = 0x1100;
// A record is these words and then its arguments, so one of 24 bytes has 6 - 4 = 2 arguments. The
// first word is the request's code, and the other three must be 0.
constexpr int header_words = 4;
constexpr uint32_t surface_index_bias = 2;  // which the client adds to the answer of a lookup

// Each loan is an entry in a set, so giving back a handle twice, or one that was never lent, shows
// as an erase that removes nothing.
uint32_t lend(std::set<uint32_t>& handles) { return *handles.insert(new_handle_number()).first; }

// A client that was refused a surface handle goes on with 0.
bool is_surface_handle(uint32_t handle) { return handle == 0 || kernel->surface_handles.contains(handle); }

// Makes the drawable if the window has none yet, so any window value gets a record.
uint32_t record_of_window(uint32_t window) {
  return address_of(kernel->drawable_of(reinterpret_cast<HWND>(uintptr_t{window})).record);
}

// Only the block handed out last is compared. The address of a buffer's other block finds nothing,
// and its request is rejected.
auto find_command_buffer(uint32_t start) {
  return std::ranges::find(kernel->command_buffers, start,
                           [](const auto& buffer) { return buffer->blocks[buffer->current].address(); });
}

// Must follow each change to the set of handles, as clients read the count from the page and not
// from here.
void count_lock_page_holders() {
  std::atomic_ref(kernel->lock_page().holders).store(kernel->lock_page_handles.size(), std::memory_order_relaxed);
}

bool get_shared_block(const Arguments&, Answer& answer) {
  // This loan has no handle, so a plain count is all that a release can be checked against.
  ++kernel->shared_block_users;
  answer[0] = kernel->shared_area.address();
  answer[1] = kernel->memory.local_heap().memory().address();
  answer[6] = kernel->memory.depth_aperture();
  // Word 7, the colour aperture, stays 0: every colour buffer has a linear address of its own.
  return true;
}

// The argument is an address in the client, of no use here.
bool release_shared_block(const Arguments&, Answer&) {
  if (kernel->shared_block_users == 0) return reject_request("the shared device block was not lent");
  --kernel->shared_block_users;
  return true;
}

bool get_lock_page(const Arguments& arguments, Answer& answer) {
  answer = {kernel->lock_page_memory.address(), record_of_window(arguments[0]), lend(kernel->lock_page_handles)};
  count_lock_page_holders();
  return true;
}

bool release_lock_page(const Arguments& arguments, Answer&) {
  const uint32_t page = arguments[0], record = arguments[1], handle = arguments[2];
  // The handle is erased by the last of the three tests, so a request with a wrong page or record
  // leaves the loan as it was.
  if (page != kernel->lock_page_memory.address() || !kernel->drawable_at(record) ||
      !kernel->lock_page_handles.erase(handle)) {
    return reject_request("the lock page given back is not the one lent");
  }
  count_lock_page_holders();
  return true;
}

bool get_command_buffer(const Arguments& arguments, Answer& answer) {
  const uint32_t size = arguments[0], record = arguments[1], surface = arguments[2];
  if (size != CommandBuffer::size || !kernel->drawable_at(record) || !is_surface_handle(surface)) {
    return reject_request("a command buffer was asked for with a wrong size, drawable record or surface handle");
  }
  // A new buffer starts with block 0 as its current one, so this is the address that the first
  // submission must name.
  answer[1] = kernel->command_buffers.emplace_back(std::make_unique<CommandBuffer>())->blocks[0].address();
  answer[3] = size;
  return true;
}

bool release_command_buffer(const Arguments& arguments, Answer&) {
  const auto buffer = find_command_buffer(arguments[0]);
  // The start address has to come twice, and must be that of the current block: the one answered
  // by the last submission, or by get_command_buffer if there was none.
  if (buffer == kernel->command_buffers.end() || arguments[1] != arguments[0] || !kernel->drawable_at(arguments[3])) {
    return reject_request("the command buffer given back is not the one lent");
  }
  kernel->command_buffers.erase(buffer);
  return true;
}

bool submit(const Arguments& arguments, Answer& answer) {
  const uint32_t words = arguments[0], start = arguments[1], record = arguments[2], surface = arguments[3];
  const auto found = find_command_buffer(start);
  // The length is in words, so a block of 8192 bytes takes at most 2048.
  if (found == kernel->command_buffers.end() || words > CommandBuffer::size / 4) {
    return reject_request("the submitted commands are not in a command buffer");
  }
  if (!kernel->drawable_at(record) || !is_surface_handle(surface)) {
    return reject_request("a submission names a wrong drawable record or surface handle");
  }
  CommandBuffer& buffer = **found;
  kernel->queue.submit({buffer.blocks[buffer.current].words(), words});
  // Reached only when every check has passed. After a rejected submission the client's block is
  // still the current one.
  buffer.current ^= 1;
  answer[0] = buffer.blocks[buffer.current].address();
  return true;
}

bool wait_idle(const Arguments&, Answer&) {
  kernel->queue.drain();
  return true;
}

bool query_primary(const Arguments&, Answer& answer) {
  answer[0] = address_of(kernel->memory.screen().origin);
  return true;
}

bool refresh_drawable(const Arguments& arguments, Answer& answer) {
  if (!is_surface_handle(arguments[1])) return reject_request("a drawable was refreshed with a dead surface handle");
  answer[0] = record_of_window(arguments[0]);
  return true;
}

bool get_surface_handle(const Arguments&, Answer& answer) {
  answer[0] = lend(kernel->surface_handles);
  return true;
}

// Erasing answers 1 or 0. On 0 the right side records the fault and makes the result false.
bool release_surface_handle(const Arguments& arguments, Answer&) {
  return kernel->surface_handles.erase(arguments[0]) || reject_request("the surface handle given back was not lent");
}

bool query_memory(const Arguments&, Answer& answer) {
  answer[0] = kernel->memory.local_heap().memory().size();
  answer[1] = kernel->memory.local_heap().bytes_in_use();
  return true;
}

bool get_second_heap(const Arguments&, Answer& answer) {
  const Mapping& heap = kernel->memory.second_heap().memory();
  // A machine without a second heap is no error: the request succeeds with an answer of zeros, and
  // nothing is lent that would have to be given back.
  if (heap.size() == 0) return true;
  answer[0] = lend(kernel->second_heap_handles);
  answer[1] = heap.address();
  answer[3] = heap.size();
  return true;
}

bool release_second_heap(const Arguments& arguments, Answer&) {
  if (arguments[0] != kernel->memory.second_heap().memory().address() ||
      !kernel->second_heap_handles.erase(arguments[1])) {
    return reject_request("the second heap given back is not the one lent");
  }
  return true;
}

bool report_buffer_setup(const Arguments&, Answer&) {
  // Notes the back buffer of every drawable, not just one, while the records still name them. The
  // argument that the client may send is not read.
  for (auto& [window, drawable] : kernel->drawables) drawable.note_back_buffer();
  return true;
}

bool query_surface_state(const Arguments& arguments, Answer& answer) {
  // Setting the answer before the check does no harm, as run_request copies it out only on
  // success.
  answer[0] = kernel->surface_state;
  return is_surface_handle(arguments[0]) || reject_request("the state of a dead surface handle was asked for");
}

// A colour buffer is named by any of its linear addresses, a depth buffer by the offset that locking it gave.
bool look_up_surface(const Arguments& arguments, Answer& answer) {
  // The address is tried first, and only a value that lies in no buffer is taken as an offset.
  const PixelBuffer* buffer = kernel->memory.buffer_holding_address(arguments[1]);
  if (!buffer) buffer = kernel->memory.buffer_at_offset(arguments[1]);
  if (!buffer) return reject_request("an address outside every buffer was looked up");
  // The index is at least 2, so this cannot wrap. The screen is answered with 0, and a buffer at
  // index 13 with 11, to which the client adds the 2 again. Publishing here means that the entry
  // is current when the client reads it.
  answer[0] = kernel->publish_surface(*buffer) - surface_index_bias;
  return true;
}

// Sizes are in bytes and must match exactly. A request marked as giving something back is carried
// out even when the client is told that it failed.
struct RequestKind {
  uint32_t code;
  int input_size, output_size;
  unsigned used_arguments;  // one bit each, the first lowest
  bool (*serve)(const Arguments&, Answer&);
  bool gives_back = false;
};

// A new entry needs an unused code, since the first match is taken, and sizes that agree with its
// function: code 102 sends 16 bytes of header and one argument, 20 in all, and gets three words,
// 12 bytes.
constexpr RequestKind request_kinds[] = {
    {100, 24, 32, 0b0, get_shared_block},
    {101, 24, 0, 0b1, release_shared_block, true},
    {102, 20, 12, 0b1, get_lock_page},
    {103, 28, 32, 0b111, get_command_buffer},
    {104, 32, 0, 0b1011, release_command_buffer, true},
    {105, 32, 4, 0b1111, submit},
    {106, 16, 0, 0b0, wait_idle},
    {107, 28, 0, 0b111, release_lock_page, true},
    {109, 24, 32, 0b0, query_primary},
    {110, 24, 4, 0b11, refresh_drawable},
    {111, 16, 4, 0b0, get_surface_handle},
    {112, 20, 0, 0b1, release_surface_handle, true},
    {113, 16, 8, 0b0, query_memory},
    {116, 40, 16, 0b111111, serve_heap_request},
    {117, 20, 20, 0b0, get_second_heap},
    {118, 24, 0, 0b11, release_second_heap, true},
    {119, 24, 0, 0b10, report_buffer_setup},
    {121, 20, 4, 0b1, query_surface_state},
    {122, 24, 4, 0b11, look_up_surface},
};

bool unused_words_are_zero(const RequestKind& kind, const std::vector<uint32_t>& record) {
  // For code 104 the bits 0b1011 move up by four, and with the code's own bit give 0xB1: words 0,
  // 4, 5 and 7 may be set, and word 6, the third argument, must be 0.
  const unsigned used_words = 1 | kind.used_arguments << header_words;
  for (size_t word = 0; word < record.size(); ++word) {
    if (record[word] != 0 && !(used_words >> word & 1)) return false;
  }
  return true;
}

int run_request(const RequestKind& kind, const char* input, char* output) {
  Kernel::RequestLog& log = kernel->requests[kind.code];
  // Counting and keeping the record come before any refusal, so request_count and last_request
  // tell of refused requests too.
  ++log.count;
  log.last.resize(kind.input_size / 4);
  std::memcpy(log.last.data(), input, kind.input_size);
  if (!unused_words_are_zero(kind, log.last)) fault("request " + std::to_string(kind.code) + " has an unused word set");

  // Both start as zeros, so an argument that the record has no room for reads as 0, and so does an
  // answer word that the function leaves alone.
  Arguments arguments{};
  Answer answer{};
  std::copy(log.last.begin() + header_words, log.last.end(), arguments.begin());
  // Asked exactly once for each request and kept, because the result is needed twice below. The
  // refusal set for this one code is asked only when the general failure does not strike.
  const bool failing = kernel->request_failure.strikes();
  if (failing || log.refusal.strikes()) {
    // The loan ends although the client hears of a failure. Otherwise report_leaks would count
    // something that the client did give back.
    if (kind.gives_back) kind.serve(arguments, answer);
    // Heap requests share one code and carry no such mark, so their refusal has a function of its
    // own.
    if (kind.serve == serve_heap_request) serve_refused_heap_request(arguments);
    return failing ? refused : log.refusal.result;
  }
  // The client's output stays untouched when a request is rejected.
  if (!kind.serve(arguments, answer)) return refused;
  // A request without an answer may come with a null output, which memcpy must not be given even
  // for 0 bytes.
  if (kind.output_size != 0) std::memcpy(output, answer.data(), kind.output_size);
  return 1;
}

}  // namespace

// Always false, so that a serving function can record the fault and fail in one statement.
bool reject_request(const char* why) {
  fault(why);
  return false;
}

unsigned request_count(uint32_t code) {
  MachineLock lock;
  // A code that was never requested gets an empty log here, and so a count of 0.
  return kernel->requests[code].count;
}

std::vector<uint32_t> last_request(uint32_t code) {
  MachineLock lock;
  return kernel->requests[code].last;
}

void refuse_requests(uint32_t code, int result, unsigned times) {
  MachineLock lock;
  kernel->requests[code].refusal = {result, times};
}

// Sets the countdown that all requests share, whatever their code, and answers what was left of
// the previous one.
unsigned fail_request(unsigned n) {
  MachineLock lock;
  return std::exchange(kernel->request_failure.remaining, n);
}

void set_surface_state(uint32_t answer) {
  MachineLock lock;
  kernel->surface_state = answer;
}

}  // namespace zsim

using namespace zsim;

int WINAPI ExtEscape(HDC dc, int escape, int input_size, LPCSTR input, int output_size, LPSTR output) {
  MachineLock lock;
  if (!kernel || !dc || escape != private_escape) return refused;
  uint32_t code = 0;
  // Input too short to hold a code leaves it 0, which is not in the table, so the call ends in the
  // fault below. The size is compared as a signed number, so a negative one counts as too short.
  if (input_size >= int{sizeof code}) std::memcpy(&code, input, sizeof code);
  const RequestKind* kind = std::ranges::find(request_kinds, code, &RequestKind::code);
  // The end must be ruled out before the sizes are read through the pointer. Once they match,
  // run_request can copy by the table's sizes and stay within what the caller declared.
  if (kind == std::end(request_kinds) || input_size != kind->input_size || output_size != kind->output_size) {
    fault("request " + std::to_string(code) + " is unknown or has records of the wrong sizes");
    return refused;
  }
  return run_request(*kind, input, output);
}
