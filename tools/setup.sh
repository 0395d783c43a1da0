#!/bin/bash
# Installs the Debian packages that the builds need, and those given as arguments, where they are missing.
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

[[ -n $(missing) ]] || exit 0

# Another checkout may be installing them at this moment: wait for it, then look again.
exec 9</var/lib/dpkg
flock 9
mapfile -t wanted < <(missing)
((${#wanted[@]})) || exit 0

apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
((EUID == 0)) || apt=(sudo "${apt[@]}")
"${apt[@]}" update || echo "Some package lists are stale; trying with what there is." >&2
"${apt[@]}" install -y --no-install-recommends "${wanted[@]}"
