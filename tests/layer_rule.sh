#!/usr/bin/env bash
# The harness's internal layers are built from the bottom up, in the order
# harness/CMakeLists.txt includes their source lists, and each uses only
# the layers listed before it (and the public headers and the platform).
# Lists every include that reaches a layer listed after its own, and fails.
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
exit "$status"
