// The command decoder; docs/chip.md has the formats.
#include "chip/chip.h"

#include <cfenv>
#include <utility>

#include "chip/blitter.h"
#include "chip/pixel_pipeline.h"

namespace zsim {

using namespace chip;

namespace {

using Words = std::span<const uint32_t>;

bool is_register_write(uint32_t word) { return bits(word, 24, 31) == 0x96 && bits(word, 8, 15) == 0; }

// They make the command stream wait for the chip's units. Here every command is finished before the next begins.
bool is_wait(uint32_t word) { return word == 0xC0000000 || word == 0xC0010000 || word == 0xC0030000; }

// Tells how many words the next command takes, header included, and fails for a header it does not
// know. The result may exceed what is left; the caller checks that.
uint64_t command_words(Words rest) {
  const uint32_t header = rest[0];
  if (VertexPacket::is_header(header)) {
    const VertexPacket packet(header);
    return 1 + packet.count * packet.vertex_words();
  }
  if (is_register_write(header)) return 1 + bits(header, 16, 23);
  if (is_wait(header)) return 1;
  if (header == fill_blit_command) return fill_blit_words;
  if (header != host_blit_command) fail("unknown command", header);
  // A header that is cut short cannot be asked for its data size. The five words returned are then
  // more than remain, so the caller reports the overrun.
  return host_blit_header_words + (rest.size() < host_blit_header_words ? 0 : host_blit_data_words(rest));
}

// A command that cannot be carried out is skipped. One that cannot be read loses the rest of the buffer too.
void for_each_command(ChipBus& bus, Words rest, auto&& run) {
  while (!rest.empty()) {
    // Stands for the whole rest until the size is known. A fault before that point therefore drops
    // everything, while a fault in run drops just the one command.
    Words command = rest;
    try {
      const uint64_t size = command_words(rest);
      if (size > rest.size()) fail("command runs past the end of its buffer", rest[0]);
      command = rest.first(size);
      run(command);
    } catch (const Fault& fault) {
      bus.fault(fault.what());
    }
    rest = rest.subspan(command.size());
  }
}

// The model runs on the application's thread, whose rounding and precision are no concern of a chip.
class OwnArithmetic {
 public:
  // The destructor puts the caller's environment back even when an exception leaves the scope.
  OwnArithmetic() {
    std::fegetenv(&saved_);
    std::fesetenv(FE_DFL_ENV);
  }
  ~OwnArithmetic() { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

}  // namespace

struct Chip::State {
  // With all mask bits set, a fill before the first write to this register changes whole pixels.
  explicit State(ChipBus& bus) : bus(bus) { registers[fill_mask] = ~0u; }

  void count(Words command);
  void run(Words command);
  void write_registers(Words packet);
  void draw(const Triangle& triangle);

  ChipBus& bus;
  Registers registers{};
  PaletteTable palette;
  Assembler assembler;
  std::optional<PixelPipeline> pipeline;
  uint64_t triangles = 0;
};

// Shared by run and discard, so that the assembler and the total advance without drawing too. Any
// command other than a vertex packet ends the current run of vertices, waits included.
void Chip::State::count(Words command) {
  if (VertexPacket::is_header(command[0])) {
    triangles += assembler.begin_packet(VertexPacket(command[0]));
  } else {
    assembler.end_run();
  }
}

void Chip::State::run(Words command) {
  const uint32_t header = command[0];
  if (VertexPacket::is_header(header)) {
    const VertexPacket packet(header);
    // Comes before count, so that a refused packet changes neither the total nor the assembler.
    packet.check_positions(command.subspan(1));
    count(command);
    assembler.assemble(packet, command.subspan(1), [this](const Triangle& triangle) { draw(triangle); });
    return;
  }
  count(command);
  if (is_register_write(header)) {
    write_registers(command);
  } else if (header == fill_blit_command) {
    fill_blit(bus, command, registers[fill_mask]);
  } else if (header == host_blit_command) {
    host_blit(bus, command);
  }
}

void Chip::State::write_registers(Words packet) {
  if (packet.size() == 1) fail("register write without a value", packet[0]);
  // The pipeline was built from the old register values; the next triangle with a visible pixel
  // builds a new one.
  pipeline.reset();
  // The values go to consecutive registers: 0x96020010 writes 0x10 and then 0x11. If a later
  // number is unknown, the earlier writes stand.
  uint32_t number = bits(packet[0], 0, 7);
  for (uint32_t value : packet.subspan(1)) {
    if (!is_register(number)) fail("unknown register", number);
    registers[number] = value;
    // The palette is taken at this moment, with the registers written so far, and stays until the
    // next latch.
    if (number == texture_format && TextureFormat{value}.latch_palette) palette = latch_palette(bus, registers);
    ++number;
  }
}

void Chip::State::draw(const Triangle& triangle) {
  const TriangleSetup setup(triangle);
  if (!setup.survives(DrawControl{registers[draw_control]}.cull)) return;

  // Buffers and texture are looked for only when a pixel needs them.
  bool begun = false;
  setup.scan(Scissor(registers), [&](Span span) {
    // Built at the first span after a reset and then kept for later triangles, whereas
    // begin_triangle runs once for each triangle that has a span.
    if (!pipeline) pipeline.emplace(bus, registers, palette);
    if (!std::exchange(begun, true)) pipeline->begin_triangle(triangle, setup);
    pipeline->fill(span);
  });
}

Chip::Chip(ChipBus& bus) : state_(std::make_unique<State>(bus)) {}
// Defined here because the unique_ptr needs the complete State to delete it.
Chip::~Chip() = default;

void Chip::execute(Words commands) {
  const OwnArithmetic arithmetic;
  for_each_command(state_->bus, commands, [this](Words command) { state_->run(command); });
  // What the pipeline found through the bus is not kept from one buffer to the next.
  state_->pipeline.reset();
}

void Chip::discard(Words commands) {
  // Registers, palette and memory stay as they are, but unreadable commands still raise faults.
  for_each_command(state_->bus, commands, [this](Words command) { state_->count(command); });
}

uint64_t Chip::triangles() const { return state_->triangles; }

}  // namespace zsim
