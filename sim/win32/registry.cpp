// The registry below HKEY_CURRENT_CONFIG.
#include <strings.h>

#include <map>
#include <utility>

#include "win32/system.h"

namespace zsim {
namespace {

// Names that differ only in case are one key or value.
struct IgnoringCase {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
using Key = std::map<std::string, std::string, IgnoringCase>;

struct {
  std::map<std::string, Key, IgnoringCase> keys;
  // These point into keys. Map entries do not move, so a key that is open sees values set later.
  std::map<HKEY, const Key*> open_keys;
} registry;

LONG not_open(const char* caller) {
  fault(std::string(caller) + " on a key that is not open");
  return ERROR_INVALID_HANDLE;
}

}  // namespace

void reset_registry() { registry = {}; }

void report_registry_leaks(LeakReport& report) { report.add(registry.open_keys.size(), "open registry keys"); }

void set_registry_value(const std::string& key, const std::string& name, const std::string& data, bool terminated) {
  MachineLock lock;
  // Creates the key if need be and replaces an old value. The terminator counts towards the size:
  // "abc" takes 4 bytes with it and 3 without.
  registry.keys[key][name] = terminated ? data + '\0' : data;
}

}  // namespace zsim

using namespace zsim;

LONG WINAPI RegOpenKeyExA(HKEY parent, LPCSTR path, DWORD, DWORD, HKEY* key) {
  MachineLock lock;
  const auto found = registry.keys.find(path);
  // The path must name a whole key that was set; a parent of such a key is not found.
  if (parent != HKEY_CURRENT_CONFIG || found == registry.keys.end()) return ERROR_FILE_NOT_FOUND;
  *key = new_handle<HKEY>();
  registry.open_keys[*key] = &found->second;
  return ERROR_SUCCESS;
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  MachineLock lock;
  const auto open = registry.open_keys.find(key);
  if (open == registry.open_keys.end()) return not_open(__func__);
  const auto found = open->second->find(name);
  if (found == open->second->end()) return ERROR_FILE_NOT_FOUND;
  const std::string& value = found->second;
  if (type) *type = REG_SZ;
  // The size needed is stored whether or not the value fits. With room for 3 bytes and a value of
  // 4, the caller gets ERROR_MORE_DATA and a size of 4, and no data is written.
  if (std::exchange(*size, value.size()) < value.size()) return ERROR_MORE_DATA;
  value.copy(reinterpret_cast<char*>(data), value.size());
  return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY key) {
  MachineLock lock;
  return registry.open_keys.erase(key) ? ERROR_SUCCESS : not_open(__func__);
}
