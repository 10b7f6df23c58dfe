#!/usr/bin/env bash
# The harness's internal layers are built from the bottom up, in the order
# harness/CMakeLists.txt includes their source lists, and each uses only
# the layers listed before it (and the public headers and the platform).
# Outside harness/, only the tests (tests/, fuzz/) reach the internal
# layers: the check, the tools and the benchmarks use the public headers
# and link the harness as any user does. Lists every include and link that
# breaks either rule, and fails.
. "$(dirname "$0")/support/shell_test.sh"
cd "$root/harness/internal" || exit 1
layers=$(sed -nE 's#^include\(internal/([a-z_]+)/sources\.cmake\)$#\1#p' "$root/harness/CMakeLists.txt")
[ -n "$layers" ] || { echo "no layers found in harness/CMakeLists.txt"; exit 1; }
for layer in $layers; do
  [ -d "$layer" ] || { echo "harness/CMakeLists.txt lists $layer, which harness/internal/ does not have"; exit 1; }
done
for folder in */; do
  folder=${folder%/}
  grep -qxF "$folder" <<<"$layers" || { echo "harness/internal/$folder is in no layer of harness/CMakeLists.txt"; exit 1; }
done
status=0
allowed=""
for layer in $layers; do
  allowed="$allowed $layer"
  while IFS= read -r line; do
    used=$(sed -nE 's#.*"harness/internal/([a-z_]+)/.*#\1#p' <<<"${line#*:*:}")
    case " $allowed " in
      *" $used "*) ;;
      *) echo "harness/internal/$line: $layer uses $used, a layer above it"; status=1 ;;
    esac
  done < <(grep -rnE '#include "harness/internal/[a-z_]+/' "$layer")
done
[ "$status" -eq 0 ] && echo "each layer of harness/internal uses only those below it:$allowed"

cd "$root" || exit 1
while IFS= read -r line; do
  echo "$line: only the tests use the harness's internal layers"
  status=1
done < <(find . \( -path ./.git -o -path ./harness -o -path ./tests -o -path ./fuzz -o -path './build*' \) -prune \
           -o -type f \( -name '*.cpp' -o -name '*.hpp' -o -name CMakeLists.txt -o -name '*.cmake' \) -print0 |
         xargs -0 grep -nE '#include "harness/internal/|harness_internals' | sed 's#^\./##')
[ "$status" -eq 0 ] && echo "outside harness/, only the tests use its internal layers"
exit "$status"
