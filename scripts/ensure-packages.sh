#!/usr/bin/env bash
# Installs those of the named Debian packages that are missing (as root, or
# through sudo), saying which on standard error; exits 1 if that fails.
# --preset NAME adds the packages that scripts/packages.txt lists for the
# CMake preset NAME (exit 2 when it has no section for it); --list prints
# the packages, one a line, instead of installing anything.
# Usage: scripts/ensure-packages.sh [--list] [--preset NAME]... [PACKAGE...]
set -uo pipefail
table="$(dirname "$0")/packages.txt"

# The packages of the preset's section; fails when there is none.
preset_packages() {
  awk -v section="[$1]" '
    { sub(/#.*/, "") }
    /^\[/ { inside = ($1 == section); found = found || inside; next }
    inside { for (i = 1; i <= NF; i++) print $i }
    END { exit found ? 0 : 1 }' "$table"
}

list=false
packages=()
while [ $# -gt 0 ]; do
  case "$1" in
    --list) list=true; shift ;;
    --preset)
      listed=$(preset_packages "${2:-}") ||
        { echo "ensure-packages.sh: scripts/packages.txt has no section for the preset '${2:-}'" >&2; exit 2; }
      mapfile -t -O ${#packages[@]} packages <<<"$listed"
      shift 2 ;;
    *) packages+=("$1"); shift ;;
  esac
done
# Each once, in the order first named.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk 'NF && !seen[$0]++')

if [ "$list" = true ]; then
  [ ${#packages[@]} -eq 0 ] || printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0
echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
{ $sudo apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >/dev/null 2>&1 \
  || { echo "installing ${missing[*]} failed" >&2; exit 1; }
