// What a process can learn about itself, the system and the processor.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win32/system.h"

namespace zsim {
namespace {

constexpr uint32_t cmov = 1u << 15, mmx = 1u << 23, sse = 1u << 25, amd_3dnow = 1u << 31;
constexpr unsigned vendor_leaf = 0, feature_leaf = 1, extended_leaves = 0x80000000, extended_feature_leaf = 0x80000001;
// These are positions in the array that system_cpuid fills, in the order eax, ebx, ecx, edx.
enum Register { eax, ebx, ecx, edx };

struct {
  WindowsVersion version = windows_98;
  std::string path = "C:\\Programs\\zsim.exe";
  Cpuid cpuid;
} process;

// Each result is the vendor, the feature bits and the extended feature bits. The 3DNow! processor
// reports MMX in both words; the default one has a vendor but no features.
Cpuid cpuid_of(ZsimProcessor processor) {
  switch (processor) {
    case ZSIM_CPU_SSE: return {"GenuineIntel", cmov | mmx | sse, 0};
    case ZSIM_CPU_3DNOW: return {"AuthenticAMD", mmx, mmx | amd_3dnow};
    case ZSIM_CPU_CMOV: return {"GenuineIntel", cmov | mmx, 0};
    default: return {"GenuineIntel", 0, 0};
  }
}

}  // namespace

void reset_process(ZsimProcessor processor) {
  // This also puts the Windows version and program path back to their defaults, so set those after
  // a reset.
  process = {};
  process.cpuid = cpuid_of(processor);
}

void set_windows_version(const WindowsVersion& version) {
  MachineLock lock;
  process.version = version;
}

void set_program_path(const std::string& path) {
  MachineLock lock;
  process.path = path;
}

void set_cpuid(const Cpuid& cpuid) {
  MachineLock lock;
  process.cpuid = cpuid;
}

}  // namespace zsim

using namespace zsim;

bool system_cpuid(unsigned leaf, unsigned registers[4]) {
  MachineLock lock;
  // An empty vendor stands for a processor without CPUID; the registers are then left untouched.
  if (process.cpuid.vendor.empty()) return false;
  // Leaves not handled below read as zeros.
  std::memset(registers, 0, 4 * sizeof *registers);
  if (leaf == vendor_leaf) {
    // The name is spread over ebx, edx and ecx, in that order: "Genu", "ineI", "ntel". A shorter
    // name is padded with zeros, and anything past 12 characters is dropped.
    unsigned vendor[3] = {};
    process.cpuid.vendor.copy(reinterpret_cast<char*>(vendor), sizeof vendor);
    // Leaf 0 also tells the highest basic leaf, as 0x80000000 does for the extended ones.
    registers[eax] = feature_leaf;
    registers[ebx] = vendor[0];
    registers[edx] = vendor[1];
    registers[ecx] = vendor[2];
  }
  if (leaf == feature_leaf) registers[edx] = process.cpuid.features;
  if (leaf == extended_leaves) registers[eax] = extended_feature_leaf;
  if (leaf == extended_feature_leaf) registers[edx] = process.cpuid.extended_features;
  return true;
}

BOOL WINAPI GetVersionExA(OSVERSIONINFOA* version) {
  MachineLock lock;
  // The caller must fill in the size before the call.
  if (version->dwOSVersionInfoSize != sizeof *version) return FALSE;
  constexpr DWORD build = 2222;
  *version = {sizeof *version, process.version.major, process.version.minor, build, process.version.platform, ""};
  return TRUE;
}

DWORD WINAPI GetModuleFileNameA(HMODULE, LPSTR name, DWORD size) {
  MachineLock lock;
  // Like the real one, this leaves a name that fills the buffer unterminated.
  const DWORD length = process.path.copy(name, size);
  // The default path has 20 characters: a buffer of 21 gets them and a terminator, one of 20 gets
  // them without it, and both calls return 20.
  if (length != 0 && length < size) name[length] = 0;
  return length;
}

void WINAPI ExitProcess(UINT code) {
  std::fprintf(stderr, "zsim: the driver ended the process with code %u\n", code);
  // Aborting makes even exit code 0 show up as a failure.
  std::abort();
}

int WINAPI lstrcmpiA(LPCSTR first, LPCSTR second) { return strcasecmp(first, second); }
