#!/usr/bin/env bash
# Shows that a build is reproducible: builds the product's executables twice
# from this checkout, in two build directories whose paths differ in length,
# with the same NELK_PATH, and compares them byte for byte. Prints one
# "sha256  name" line per executable and build, then "identical" or
# "differs" for each. Exits 0 only when every executable is identical.
# Usage: scripts/reproducible-build.sh [linux|windows]
# Environment: NELK_PATH, the tool the check runs, in the target's own form
# (default /opt/nelk/nelk, or C:\nelk\nelk.exe for windows; it need not
# exist). The bundled tool's path lies in the build directory, which the
# check then names, so both builds are given the same outside one.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${1:-linux}"
case "$preset" in
  linux | windows) ;;
  *) echo "reproducible-build.sh: the preset is linux or windows" >&2; exit 2 ;;
esac
suffix=""
[ "$preset" = windows ] && suffix=".exe"
targets=(stream_hook_race reference_nelk)

"$root/scripts/ensure-packages.sh" --preset "$preset" || exit 1

nelk_path=${NELK_PATH:-/opt/nelk/nelk}
[ "$preset" = windows ] && nelk_path=${NELK_PATH:-'C:\nelk\nelk.exe'}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dirs=("$work/a" "$work/a-build-directory-with-a-longer-path")
for dir in "${dirs[@]}"; do
  log="$dir.log"
  if ! { cmake --preset "$preset" -S "$root" -B "$dir" -DBUILD_TESTING=OFF "-DNELK_PATH=$nelk_path" &&
         cmake --build "$dir" --target "${targets[@]}" --parallel "$(nproc)"; } >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "reproducible-build.sh: the build in $dir failed" >&2
    exit 1
  fi
done

status=0
for program in stream_hook_race nelk; do
  for dir in "${dirs[@]}"; do
    file="$dir/bin/$program$suffix"
    [ -f "$file" ] || { echo "reproducible-build.sh: no $file" >&2; exit 1; }
    echo "$(sha256sum <"$file" | cut -d' ' -f1)  ${dir#"$work"/}/bin/$program$suffix"
  done
  if cmp -s "${dirs[0]}/bin/$program$suffix" "${dirs[1]}/bin/$program$suffix"; then
    echo "$program$suffix: identical"
  else
    echo "$program$suffix: differs"
    status=1
  fi
done
exit "$status"
