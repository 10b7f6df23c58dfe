#!/usr/bin/env bash
# Every configure preset can be taken as a whole and set up from nothing:
# it has a workflow of its own name that configures, builds and tests with
# the presets of that name, and a section in scripts/packages.txt, from which
# the scripts install what it needs. A section that names no preset is a typo.
. "$(dirname "$0")/support/shell_test.sh"
cd "$root" || exit 1

presets=$(jq -r '.configurePresets[] | select(.hidden != true) | .name' CMakePresets.json) || exit 1
[ -n "$presets" ] || fail_later "CMakePresets.json has no configure preset"
for preset in $presets; do
  steps=$(jq -c --arg name "$preset" \
    '[.workflowPresets[]? | select(.name == $name) | .steps[] | [.type, .name]]' CMakePresets.json)
  [ "$steps" = "[[\"configure\",\"$preset\"],[\"build\",\"$preset\"],[\"test\",\"$preset\"]]" ] ||
    fail_later "the workflow $preset is not configure, build and test of $preset: $steps"
  [ -n "$(scripts/ensure-packages.sh --list --preset "$preset" 2>/dev/null)" ] ||
    fail_later "scripts/packages.txt lists no packages for the preset $preset"
done
while read -r section; do
  grep -qxF "$section" <<<"$presets" || fail_later "scripts/packages.txt has a section for $section, which is no configure preset"
done < <(sed -nE 's/^\[([^]]*)\].*/\1/p' scripts/packages.txt)

end_test "every configure preset has its workflow and its packages"
