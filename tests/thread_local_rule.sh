#!/usr/bin/env bash
# Every thread_local of ours goes through platform::ThreadLocalValue, whose
# static_assert keeps destructors out of thread-local storage (see
# platform/thread_local_value.hpp for why). Lists each declaration that does
# not, and fails; a line that breaks the rule on purpose says
# "thread-local-rule: exempt".
. "$(dirname "$0")/support/shell_test.sh"
cd "$root"
found=$(grep -rnE '^[[:space:]]*([a-z_]+[[:space:]]+)*thread_local[[:space:]]' \
    --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.cc' \
    platform harness check tools tests bench |
    grep -v 'ThreadLocalValue<' | grep -v 'thread-local-rule: exempt')
if [ -n "$found" ]; then
    echo "thread_local declarations that do not go through platform::ThreadLocalValue:"
    echo "$found"
    exit 1
fi
echo "every thread_local goes through platform::ThreadLocalValue"
