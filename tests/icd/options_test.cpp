// The option word, from the registry, the system's version and the processor; and the memory services.
#include "icd/options.h"

#include "icd/services.h"
#include "support/scene.h"

namespace {

using namespace zsim;
using Shell = Scene;

// Boots the simulated system with a chosen processor, Windows version and registry, and compares
// the driver's option word with the bits that should follow. Each case boots anew and makes its
// settings in before_load, so that they are in place when the driver loads. The last test calls
// the memory services directly.
constexpr uint32_t regions = 0x800000, cmov = 0x20000000, amd_3dnow = 0x40000000, sse = 0x80000000;
// All feature bits are set, so a bit missing from the word was withheld for the vendor or the
// system.
const Cpuid intel{"GenuineIntel", ~0u, ~0u}, amd{"AuthenticAMD", ~0u, ~0u};

TEST_F(Shell, ProcessorBitsGoByVendorAndSystem) {
  // The masks clear single features: bits 25 and 15 are SSE and CMOV, and the shift clears bit 31,
  // 3DNow! in the extended word.
  const struct {
    Cpuid cpuid;
    WindowsVersion version;
    uint32_t bits;
  } cases[] = {{intel, windows_95, cmov},
               {intel, windows_98, sse | cmov},
               {intel, windows_nt4, sse | cmov},
               {intel, {VER_PLATFORM_WIN32_NT, 3, 51}, cmov},
               {{"GenuineIntel", ~(1u << 25 | 1u << 15)}, windows_98, 0},
               {amd, windows_95, amd_3dnow},
               {{"AuthenticAMD", ~0u, ~0u >> 1}, windows_98, 0},
               {{"SomeoneElse!", ~0u, ~0u}, windows_98, 0},
               {{""}, windows_98, 0}};
  for (const auto& each : cases) {
    boot({.before_load = [&] { set_cpuid(each.cpuid), set_windows_version(each.version); }});
    EXPECT_EQ(zephrel::read_driver_options().word(), regions | each.bits) << &each - cases;
  }
}

TEST_F(Shell, RegistryValuesChangeTheirBitsOnce) {
  constexpr char key[] = "Software\\QV Graphics\\ZephrelKT\\OpenGL";
  constexpr uint32_t usual = regions | sse | cmov;
  // Only the whole word "off" counts, in any case: "of" and longer values that begin with "off"
  // change nothing.
  const struct {
    const char *name, *value;
    uint32_t word;
    Cpuid cpuid = intel;
  } cases[] = {{"BufferRegions", "OFF", sse | cmov},
               {"BufferRegions", "of", usual},
               {"BufferRegions", "off.................", usual},
               {"BufferRegions", "off..................", usual},
               {"UseSSE", "off", regions | cmov},
               {"Use3DNow", "Off", regions, amd},
               {"TexelSize", "16", usual | 0x80},
               {"TexelSize", "32", usual | 0x100},
               {"TexelSize", "auto", usual},
               {"TableFog", "off", usual | 0x40},
               {"TableFog", "on", usual | 0x20}};
  for (const auto& each : cases) {
    // Registry data may lack its terminating null, so the stored length has to suffice.
    for (bool terminated : {true, false}) {
      boot({.before_load = [&] { set_cpuid(each.cpuid), set_registry_value(key, each.name, each.value, terminated); }});
      // Comes after the load, so it must have no effect: the rows that expect sse still do.
      set_registry_value(key, "UseSSE", "off");
      EXPECT_EQ(zephrel::read_driver_options().word(), each.word) << each.name << " " << each.value;
    }
  }
}

TEST_F(Shell, MemoryServicesKeepContentsAndDoNotWrap) {
  boot();
  const zephrel::WindowSystemServices services = zephrel::window_system_services(nullptr);
  // The product wraps to 2, and a block of two bytes would be far too small.
  EXPECT_FALSE(services.calloc(nullptr, SIZE_MAX / 2 + 2, 2));
  EXPECT_FALSE(services.alloc(nullptr, 0));

  auto* block = static_cast<char*>(services.calloc(nullptr, 2, 2));
  block[3] = 'x';
  // A failed realloc must leave the old block valid, as the next call goes on using it.
  zsim_fail_allocation(1);
  EXPECT_FALSE(services.realloc(nullptr, block, 8));
  block = static_cast<char*>(services.realloc(nullptr, block, 6));
  // The four old bytes are kept and the two new ones are zero.
  EXPECT_EQ(std::string(block, 6), std::string("\0\0\0x\0\0", 6));
  EXPECT_FALSE(services.realloc(nullptr, block, 0));

  // The limit itself is not low: 63 MB is, 64 MB is not.
  for (size_t megabytes : {63, 64}) {
    set_free_physical_memory(megabytes << 20);
    EXPECT_EQ(services.low_memory(), megabytes < 64);
  }
}

}  // namespace
