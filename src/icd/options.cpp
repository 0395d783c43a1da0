// The options, from the registry and the processor.
#include "icd/options.h"

#include <array>
#include <bit>
#include <string_view>

#include "base/processor.h"
#include "icd/process.h"
#include "icd/scrambled.h"
#include "icd/win32.h"

namespace zephrel {

namespace {

// Works out the driver's options in two steps: the processor's features give the starting set, and
// the registry settings then change it. The names of the key, values and words are kept scrambled
// and made readable just before use. read_driver_options returns process_options if that has been
// filled in, and otherwise computes a fresh set without storing it.
constexpr ScrambledText key_path = "Software\\QV Graphics\\ZephrelKT\\OpenGL";
constexpr ScrambledText buffer_regions_name = "BufferRegions", sse_name = "UseSSE", amd_3dnow_name = "Use3DNow",
                        texel_size_name = "TexelSize", fog_name = "TableFog";

enum class OptionWord { on, off, automatic, bits_16, bits_32, none };
constexpr ScrambledText option_words[] = {"on", "off", "auto", "16", "32"};

void option_names_prepare(char* text) {
  for (size_t i = 0; text[i]; ++i) text[i] = scramble(text[i], i);
}

// Takes its argument by value, so the constant stays scrambled. The returned array lives to the
// end of the caller's full expression, long enough for the call that uses its data().
auto plain_text(ScrambledText scrambled) {
  option_names_prepare(scrambled.text.data());
  return scrambled.text;
}

OptionWord read_option(HKEY key, const ScrambledText& name) {
  constexpr DWORD longest_value = 20;
  char value[longest_value + 1] = {};  // the registry does not promise a terminator
  // A value longer than 20 bytes makes the query fail, so that option counts as not set.
  DWORD size = longest_value;
  if (RegQueryValueExA(key, plain_text(name).data(), nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) !=
      ERROR_SUCCESS)
    return OptionWord::none;

  // The position in option_words is the OptionWord value, so both must keep the same order. "16"
  // is found at 3, which is bits_16; an unknown word runs to 5, which is none.
  size_t word = 0;
  while (word < std::size(option_words) && lstrcmpiA(value, plain_text(option_words[word]).data()) != 0) ++word;
  return static_cast<OptionWord>(word);
}

// Takes away what the settings forbid, and adds what they ask for.
void apply_registry(DriverOptions& options) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_CONFIG, plain_text(key_path).data(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;

  if (read_option(key, buffer_regions_name) == OptionWord::off) options.clear(DriverFlag::buffer_regions);
  if (read_option(key, sse_name) == OptionWord::off) options.clear(DriverFlag::sse);
  if (read_option(key, amd_3dnow_name) == OptionWord::off) options.clear(DriverFlag::amd_3dnow);

  const OptionWord texel_size = read_option(key, texel_size_name);
  options.set(DriverFlag::texels_16, texel_size == OptionWord::bits_16);
  options.set(DriverFlag::texels_32, texel_size == OptionWord::bits_32);

  const OptionWord fog = read_option(key, fog_name);
  options.set(DriverFlag::vertex_fog, fog == OptionWord::off);
  options.set(DriverFlag::fog_coordinate_table, fog == OptionWord::on);
  RegCloseKey(key);
}

// SSE registers survive a thread switch only if the system saves them, so the processor's own
// feature bit is not enough.
bool system_saves_sse_state() {
  if (os_platform_id == VER_PLATFORM_WIN32_NT) return os_version_word >= pack_os_version(4, 0);
  return os_platform_id == VER_PLATFORM_WIN32_WINDOWS && os_version_word >= pack_os_version(4, 1);
}

DriverOptions processor_options() {
  constexpr uint32_t feature_leaf = 1, cmov_bit = 1u << 15, sse_bit = 1u << 25;
  constexpr uint32_t extended_feature_leaf = 0x80000001, amd_3dnow_bit = 1u << 31;

  CpuidRegisters id{};
  if (!cpuid(0, id)) return {};
  // The vendor's twelve letters lie in ebx, edx and ecx, in that order.
  const auto name = std::bit_cast<std::array<char, 12>>(std::array{id.ebx, id.edx, id.ecx});
  const std::string_view vendor(name.data(), name.size());

  DriverOptions options;
  if (vendor == "AuthenticAMD" && cpuid(extended_feature_leaf, id)) {
    options.set(DriverFlag::amd_3dnow, id.edx & amd_3dnow_bit);
  } else if (vendor == "GenuineIntel" && cpuid(feature_leaf, id)) {
    options.set(DriverFlag::sse, (id.edx & sse_bit) && system_saves_sse_state());
    options.set(DriverFlag::cmov, id.edx & cmov_bit);
  }
  return options;
}

}  // namespace

DriverOptions read_driver_options() {
  if (process_options != options_unread) return process_options;
  DriverOptions options = processor_options() | DriverFlag::buffer_regions;
  apply_registry(options);
  return options;
}

}  // namespace zephrel
