// The built-in lists of program names and window classes.
#include "icd/listed_names.h"

#include <algorithm>
#include <string_view>

#include "icd/scrambled.h"

namespace zephrel {

namespace {

// In lower case, as transform_name_in_place leaves a name.
constexpr ScrambledText listed_programs[] = {"qv_kiosk_shell.exe", "zephrelkt_burnin.exe"};
constexpr ScrambledText listed_classes[] = {"qvsaverhostpane", "qvblankerframe"};

// Lower case has to come first, because a scrambled character depends on the letter and on its
// place in the name.
void transform_name_in_place(char* name) {
  for (size_t i = 0; name[i]; ++i) {
    const char c = name[i];
    name[i] = scramble(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c, i);
  }
}

BOOL CALLBACK enum_windows_proc(HWND window, LPARAM found) {
  if (!window_class_is_listed(window)) return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  // Ends the enumeration at the first match. EnumDesktopWindows then returns false as well, so the
  // answer travels through found instead.
  return FALSE;
}

}  // namespace

bool program_is_listed() {
  constexpr DWORD longest_path = 1024;
  // The extra zero byte keeps the path terminated even if the call fills all 1024 characters.
  char path[longest_path + 1] = {};
  if (!GetModuleFileNameA(nullptr, path, longest_path)) return false;
  const size_t backslash = std::string_view(path).rfind('\\');
  if (backslash == std::string_view::npos) return false;

  // Scrambling counts from the start of the file name, not of the path, so that the positions
  // agree with those in the list.
  char* name = path + backslash + 1;
  transform_name_in_place(name);
  return std::ranges::any_of(listed_programs,
                             [&](const ScrambledText& entry) { return lstrcmpiA(name, entry.text.data()) == 0; });
}

void install_default_window_proc(HWND window) {
  const auto default_proc = reinterpret_cast<LONG_PTR>(&DefWindowProcA);
  // A window that already has the default procedure is left alone.
  if (GetWindowLongPtrA(window, GWLP_WNDPROC) != default_proc) SetWindowLongPtrA(window, GWLP_WNDPROC, default_proc);
}

void apply_program_name_rule() {
  if (!program_is_listed()) return;
  if (HWND foreground = GetForegroundWindow()) install_default_window_proc(foreground);
}

bool window_class_is_listed(HWND window) {
  char name[256] = {};
  const int length = GetClassNameA(window, name, sizeof name - 1);
  // Every entry starts with the empty string, so a failed call has to end here or it would count
  // as a match.
  if (length <= 0) return false;
  transform_name_in_place(name);
  return std::ranges::any_of(listed_classes, [&](const ScrambledText& entry) {
    return std::string_view(entry.text.data()).starts_with(std::string_view(name, length));
  });
}

bool listed_window_present() {
  bool found = false;
  EnumDesktopWindows(nullptr, enum_windows_proc, reinterpret_cast<LPARAM>(&found));
  Sleep(0);
  return found;
}

}  // namespace zephrel
