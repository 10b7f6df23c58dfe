#!/usr/bin/env bash
# The harness reads each environment variable by its name in the table of
# harness/internal/model/environment_variables.hpp, through an EnvReader:
# a name written as a text where a variable is read bypasses the table (and
# the tests that clear what the harness reads). Lists each such read, and
# fails.
. "$(dirname "$0")/support/shell_test.sh"
cd "$root"
found=$(grep -rnE '(get_env|env_?)\("' --include='*.cpp' --include='*.hpp' harness)
if [ -n "$found" ]; then
    echo "variables read by a name of their own instead of the table's:"
    echo "$found"
    exit 1
fi
echo "the harness reads its variables by the names of its table"
