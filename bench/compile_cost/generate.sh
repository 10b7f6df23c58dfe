#!/usr/bin/env bash
# Writes one C++ file of COUNT trivial registered tests to standard output,
# registered with this harness's markers (ours) or with doctest's.
# Usage: bench/compile_cost/generate.sh ours|doctest COUNT
set -euo pipefail
framework=$1
count=$2
case "$framework" in
  ours)
    echo '#include "harness/registration.hpp"'
    for ((i = 1; i <= count; i++)); do
      echo "HARNESS_TEST(test_$i) { volatile int value = $i; (void)value; }"
    done
    ;;
  doctest)
    echo '#include <doctest/doctest.h>'
    for ((i = 1; i <= count; i++)); do
      echo "TEST_CASE(\"test_$i\") { volatile int value = $i; (void)value; }"
    done
    ;;
  *)
    echo "unknown framework: $framework (ours or doctest)" >&2
    exit 2
    ;;
esac
