#!/usr/bin/env bash
# Writes the generated suites of the run-overhead benchmark into DIR, each
# once with this harness's markers and once with GoogleTest's:
#   W1  10,000 trivial passing tests
#   W2   1,000 tests each writing one line to std::cout
#   W3     200 tests each sleeping 10 ms
#   W4   1,000 tests of which 100 fail an equality check
# Usage: bench/run_overhead/generate.sh DIR
set -euo pipefail
dir=$1
mkdir -p "$dir"

# Replaces FILE with FILE.new only when they differ, so that a second run
# leaves the files, and the build of them, as they were.
replace_if_changed() {
  if cmp -s "$1.new" "$1"; then rm "$1.new"; else mv "$1.new" "$1"; fi
}

# The headers both frameworks' files start with.
common_includes() {
  echo '#include <chrono>'
  echo '#include <iostream>'
  echo '#include <thread>'
}

# emit SUITE COUNT BODY-FOR-OURS BODY-FOR-GTEST: files of at most 500 tests
# per framework (SUITE_ours_K.cpp, SUITE_gtest_K.cpp), so that no one file
# takes the compiler long; the bodies may use $i.
emit() {
  local suite=$1 count=$2 ours_body=$3 gtest_body=$4
  local chunk=500 part first last ours gtest
  for ((part = 0; part * chunk < count; part++)); do
    first=$((part * chunk + 1))
    last=$(((part + 1) * chunk < count ? (part + 1) * chunk : count))
    ours=$dir/${suite}_ours_$part.cpp
    gtest=$dir/${suite}_gtest_$part.cpp
    {
      common_includes
      echo '#include "harness/registration.hpp"'
      echo '#include "harness/assertions.hpp"'
      for ((i = first; i <= last; i++)); do
        echo "HARNESS_TEST(${suite}_$i) { $(eval "echo \"$ours_body\"") }"
      done
    } >"$ours.new"
    {
      common_includes
      echo '#include <gtest/gtest.h>'
      for ((i = first; i <= last; i++)); do
        echo "TEST($suite, t$i) { $(eval "echo \"$gtest_body\"") }"
      done
    } >"$gtest.new"
    replace_if_changed "$ours"
    replace_if_changed "$gtest"
  done
}

emit w1 10000 'volatile int value = $i; (void)value;' 'volatile int value = $i; (void)value;'
emit w2 1000 'std::cout << \"line from test $i\" << std::endl;' 'std::cout << \"line from test $i\" << std::endl;'
emit w3 200 'std::this_thread::sleep_for(std::chrono::milliseconds(10));' \
  'std::this_thread::sleep_for(std::chrono::milliseconds(10));'
emit w4 1000 'harness::assert_eq($i % 10 == 0 ? 1 : 0, 0);' 'ASSERT_EQ($i % 10 == 0 ? 1 : 0, 0);'
