#!/bin/bash
# Installs the Debian packages that the builds need, and those given as arguments, where they are missing. It says in
# one line what it installs and how much room that takes, and shows apt's own output only when apt fails.
set -euo pipefail

packages=(make cmake ninja-build g++ g++-mingw-w64-i686-win32 g++-i686-linux-gnu qemu-user googletest libgtest-dev
  libstb-dev "$@")

missing() {
  local installed
  installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
  for package in "${packages[@]}"; do
    grep -qxF "installed $package" <<<"$installed" || echo "$package"
  done
}

# The room that the packages which apt would install take, theirs and those that they need: "1.3 GB".
room() {
  local plan
  plan=$(apt-get -s install --no-install-recommends "$@" 2>&1) || { echo "$plan" >&2; return 1; }
  sed -n 's/^Inst \([^ ]*\) .*/\1/p' <<<"$plan" | xargs -r apt-cache show --no-all-versions |
    awk '/^Installed-Size:/ { kib += $2 }
      END { bytes = kib * 1024; if (bytes >= 1e9) printf "%.1f GB\n", bytes / 1e9; else printf "%.0f MB\n", bytes / 1e6 }'
}

[[ -n $(missing) ]] || exit 0

apt=(env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
if ((EUID != 0)); then
  if ! command -v sudo >/dev/null; then
    echo "setup: these packages are missing, and installing them takes root or sudo: $(missing | xargs)" >&2
    exit 1
  fi
  apt=(sudo "${apt[@]}")
fi

# Another checkout may be installing them at this moment: wait for it, then look again.
exec 9</var/lib/dpkg
flock 9
mapfile -t wanted < <(missing)
((${#wanted[@]})) || exit 0

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "${apt[@]}" update >"$log" 2>&1; then
  cat "$log" >&2
  echo "setup: some package lists are stale; trying with what there is" >&2
fi

if ! size=$(room "${wanted[@]}" 2>"$log"); then
  cat "$log" >&2
  echo "setup: apt cannot install ${wanted[*]}, above" >&2
  exit 1
fi
echo "setup: installing ${wanted[*]}, and what they need: $size"
if ! "${apt[@]}" install -y --no-install-recommends "${wanted[@]}" >"$log" 2>&1; then
  cat "$log" >&2
  echo "setup: apt-get could not install ${wanted[*]}, above" >&2
  exit 1
fi
