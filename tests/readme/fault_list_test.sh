#!/usr/bin/env bash
# The README's table of the reference tool's faults against the tool's own
# table (tools/nelk/faults.cpp): the same names in the same order. What the
# table says the check says for each fault is held to a run of the check
# with it, by tests/check/check_race_test.cpp.
. "$(dirname "$0")/../support/shell_test.sh"

# Rows of the table in the README's "Make it fail" section: | `name` | ... |
readme=$(awk '/^## / { in_section = ($0 == "## Make it fail") } in_section' "$root/README.md" |
  sed -n 's/^| `\([a-z0-9_]*\)` |.*/\1/p')
# Entries of the tool's table: {"name", Fault::...},
tool=$(sed -n 's/^ *{"\([a-z0-9_]*\)", Fault::.*/\1/p' "$root/tools/nelk/faults.cpp")

[ -n "$tool" ] || fail "no fault names found in tools/nelk/faults.cpp"
[ -n "$readme" ] || fail "no fault table found under \"## Make it fail\" in README.md"
if [ "$readme" != "$tool" ]; then
  diff <(echo "$tool") <(echo "$readme") --label tools/nelk/faults.cpp --label README.md >&2
  fail "the README's fault table differs from the tool's"
fi
end_test "$test_name: $(wc -l <<<"$tool") faults, ok"
