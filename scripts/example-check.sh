#!/usr/bin/env bash
# The harness as an outside project meets it, for one target: installed
# into a temporary prefix, with examples/ built against the installed
# package and run directly and through CTest; then added to a throwaway
# project with add_subdirectory, beside targets of its own named check,
# nelk, platform and harness. One line per step; exits 0 when every step
# passed.
# Usage: scripts/example-check.sh linux|windows
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

preset=${1:-}
case "$preset" in
  linux | windows) ;;
  *) echo "usage: scripts/example-check.sh linux|windows" >&2; exit 2 ;;
esac

scripts/ensure-packages.sh --preset "$preset" || { echo "package installation failed"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log
prefix=$work/prefix
failed=0

pass() { echo "ok: $1"; }
fail() {
  echo "FAIL: $1"
  [ -s "$log" ] && tail -n 40 "$log"
  failed=1
}
# The step's output went to $log; stop here when a step the rest needs failed.
must() { "$@" >"$log" 2>&1; }
finish() {
  [ "$preset" = windows ] && scripts/wine/stop.sh >/dev/null 2>&1
  if [ "$failed" -eq 0 ]; then echo "example-check $preset: passed"; else echo "example-check $preset: failed"; fi
  exit "$failed"
}

# How a project of the user's is configured for this target, and how its
# programs run.
user_configure=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$preset" = windows ]; then
  # The toolchain confines package search to the MinGW root: the package's
  # folder is named instead.
  user_configure+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake")
  find_installed=(-Dharness_DIR="$prefix/lib/cmake/harness")
  exe=.exe
  run() { local program=$1; shift; scripts/wine/run.sh "$program$exe" "$@"; }
else
  find_installed=(-DCMAKE_PREFIX_PATH="$prefix")
  exe=
  run() { "$@"; }
fi
# No warning of any kind while a user's project is configured and built.
no_warnings() { ! grep -iE 'warning' "$log" >/dev/null; }

# A user's executable carries the thread-start hook and the exit watcher,
# and on Windows needs no MinGW DLL and has the UTF-8 manifest.
check_program() {
  local program=$1$exe what=$2
  if [ "$preset" = windows ]; then
    local symbols=(__wrap_pthread_create __wrap_exit)
    x86_64-w64-mingw32-objdump -p "$program" >"$log" 2>&1
    if grep 'DLL Name' "$log" | grep -iE 'libstdc|libgcc|libwinpthread' >/dev/null; then
      fail "$what needs MinGW DLLs"
    else
      pass "$what needs no MinGW DLL"
    fi
    strings -a "$program" >"$log"
    if grep -q activeCodePage "$log"; then pass "$what has the UTF-8 manifest"; else fail "$what has no UTF-8 manifest"; fi
    x86_64-w64-mingw32-nm "$program" >"$log" 2>&1
  else
    local symbols=(pthread_create exit)
    nm "$program" >"$log" 2>&1
  fi
  local symbol
  for symbol in "${symbols[@]}"; do
    if grep -qE " T $symbol\$" "$log"; then pass "$what defines $symbol"; else fail "$what does not define $symbol"; fi
  done
}

# --- The installed package.
if must cmake --preset "$preset" -B "$work/harness" -DSTREAM_HOOK_RACE_BUILD_ALL=OFF &&
   must cmake --build "$work/harness" --parallel "$(nproc)" && must cmake --install "$work/harness" --prefix "$prefix"; then
  pass "the harness alone builds and installs"
else
  fail "the harness alone builds and installs"
  finish
fi
if diff <(cd harness/include && find harness -type f | sort) <(cd "$prefix/include" && find . -type f | sed 's|^\./||' | sort) >"$log"; then
  pass "the public headers and no others are installed"
else
  fail "the public headers and no others are installed"
fi
cmake --build "$work/harness" --target help >"$log" 2>&1
if grep -qE 'stream_hook_race|reference_nelk|gtest' "$log"; then
  fail "the harness alone builds no check, nelk or test"
else
  pass "the harness alone builds no check, nelk or test"
fi

if must cmake -S examples -B "$work/example" "${user_configure[@]}" "${find_installed[@]}" && no_warnings &&
   must cmake --build "$work/example" --parallel "$(nproc)" && no_warnings; then
  pass "examples/ builds against the installed package without warnings"
else
  fail "examples/ builds against the installed package without warnings"
  finish
fi
check_program "$work/example/example_tests" "the example"

# One test thread, so that the result lines keep their order. A line from
# the helper thread's std::cout that capture missed would show up here.
expected='
running 13 tests
test adds_integers ... ok
test averages_doubles ... ok
test finds_a_word ... ok
test halves_a_double ... ok
test joins_words ... ok
test refuses_division_by_zero - should panic ... ok
test rejects_a_word_for_a_number ... ok
test shows_a_failure_report ... ignored, fails on purpose; run with --ignored
test splits_into_words ... ok
test sums_on_a_helper_thread ... ok
test trims_blanks::nothing_to_trim ... ok
test trims_blanks::spaces ... ok
test trims_blanks::tabs ... ok

test result: ok. 12 passed; 0 failed; 1 ignored; 0 measured; 0 filtered out; finished in TIME
'
# example_report PROGRAM: passes when its one-thread run ends with status 0
# and the expected report.
example_report() {
  local program=$1 what=$2 status=0
  run "$program" --test-threads 1 >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ] &&
     diff <(printf '%s\n' "$expected") <(sed -E 's/finished in [0-9]+\.[0-9]+s$/finished in TIME/' "$log") >"$log.diff"; then
    pass "$what runs: status 0 and the expected report"
  else
    cat "$log.diff" >>"$log" 2>/dev/null
    fail "$what runs: status 0 and the expected report (status $status)"
  fi
}
example_report "$work/example/example_tests" "the example"

# The suite-wide fixture's main: its teardown runs after the report, and
# the process ends with the tests' status. A Windows main of one's own
# writes its lines in text mode (CR LF).
fixture_expected='
running 2 tests
test lists_two_items ... ok
test prices_a_hook ... ok

test result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; finished in TIME

catalogue closed'
status=0
run "$work/example/example_fixture_tests" --test-threads 1 >"$log" 2>&1 || status=$?
if [ "$status" -eq 0 ] &&
   diff <(printf '%s\n' "$fixture_expected") <(tr -d '\r' <"$log" | sed -E 's/finished in [0-9]+\.[0-9]+s$/finished in TIME/') >"$log.diff"; then
  pass "the fixture example tears down after its tests and ends with their status"
else
  cat "$log.diff" >>"$log" 2>/dev/null
  fail "the fixture example tears down after its tests and ends with their status (status $status)"
fi
status=0
run "$work/example/example_tests" --ignored >"$log" 2>&1 || status=$?
if [ "$status" -eq 101 ] && grep -qF 'the words differ' "$log"; then
  pass "the ignored test fails on purpose with --ignored"
else
  fail "the ignored test fails on purpose with --ignored (status $status)"
fi

if must ctest --test-dir "$work/example" -j 2 &&
   grep -qE '^100% tests passed, 0 tests failed out of 14$' "$log" &&
   grep -qF 'trims_blanks::tabs' "$log" && grep -qF 'fixture.prices_a_hook' "$log" &&
   grep -qE 'shows_a_failure_report .*\(Disabled\)' "$log"; then
  pass "ctest runs each test of the example; the ignored one is disabled"
else
  fail "ctest runs each test of the example; the ignored one is disabled"
fi
if must ctest --test-dir "$work/example" -R '^halves_a_double$' --repeat until-fail:3 &&
   grep -qE '^100% tests passed, 0 tests failed out of 1$' "$log" &&
   must ctest --test-dir "$work/example" -R '^halves_a_double$' -V -N &&
   grep -qE 'example_tests(\.exe)?"? "--exact" "--" "halves_a_double"' "$log"; then
  pass "ctest -R picks one test, run as --exact NAME, and repeats it"
else
  fail "ctest -R picks one test, run as --exact NAME, and repeats it"
fi

# --- Without CMake: the package's pkg-config files, as a Meson or make
# build reads them, link the libraries in the order the linker needs.
if [ "$preset" = windows ]; then cxx=x86_64-w64-mingw32-g++-posix; else cxx=g++; fi
pc() { PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config "$@"; }
if must pc --exists harness harness-main &&
   must "$cxx" -std=c++20 -O1 -o "$work/pc_example$exe" examples/arithmetic_tests.cpp examples/text_tests.cpp \
     $(pc --cflags --libs harness-main) &&
   must "$cxx" -std=c++20 -O1 -o "$work/pc_fixture$exe" examples/fixture/fixture_main.cpp \
     examples/fixture/catalogue_tests.cpp $(pc --cflags --libs harness); then
  pass "examples/ builds with $cxx and the pkg-config files alone"
  check_program "$work/pc_example" "a pkg-config user's program"
  example_report "$work/pc_example" "the pkg-config build of the example"
  status=0
  run "$work/pc_fixture" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ] && grep -q 'catalogue closed' "$log"; then
    pass "the pkg-config build of the fixture example runs"
  else
    fail "the pkg-config build of the fixture example runs (status $status)"
  fi
else
  fail "examples/ builds with $cxx and the pkg-config files alone"
fi

# --- add_subdirectory into a project with targets of the names ours once
# had, and its own CTest tests.
adopter=$work/adopter
mkdir -p "$adopter/tests/more"
cat >"$adopter/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(adopter LANGUAGES CXX)
include(CTest)
add_custom_target(check)
add_custom_target(nelk)
add_custom_target(platform)
add_custom_target(harness)
add_subdirectory([[$root]] harness_build)
add_executable(adopter_tests tests/adopter_tests.cpp)
target_link_libraries(adopter_tests PRIVATE harness::main)
harness_discover_tests(adopter_tests)
# Source paths relative to a folder of its own.
add_executable(more_tests tests/more/more_tests.cpp)
target_link_libraries(more_tests PRIVATE harness::main)
set_target_properties(more_tests PROPERTIES HARNESS_PACKAGE_ROOT \${CMAKE_CURRENT_SOURCE_DIR}/tests/more)
harness_discover_tests(more_tests TEST_PREFIX more.)
EOF
cat >"$adopter/tests/adopter_tests.cpp" <<'EOF'
#include "harness/assertions.hpp"
#include "harness/registration.hpp"

HARNESS_TEST(adopted_test) {
    harness::assert_eq(6 * 7, 42);
}

// A name that no identifier could have, registered by hand: it must reach
// CTest whole.
namespace {
void odd_body() {}
const harness::RegisteredTest odd_test{
    harness::TestDescriptor{.name = "odd name; [x]=]] ${HOME} \\ \"q\""},
    &odd_body,
};
const harness::TestRegistration odd_registration{odd_test};
}  // namespace
EOF
cat >"$adopter/tests/more/more_tests.cpp" <<'EOF'
#include "harness/registration.hpp"

HARNESS_TEST(more_test) {}
EOF
if must cmake -S "$adopter" -B "$adopter/build" "${user_configure[@]}" && no_warnings &&
   must cmake --build "$adopter/build" --parallel "$(nproc)" && no_warnings; then
  pass "add_subdirectory beside targets check, nelk, platform, harness builds without warnings"
else
  fail "add_subdirectory beside targets check, nelk, platform, harness builds without warnings"
  finish
fi
check_program "$adopter/build/adopter_tests" "an add_subdirectory user's program"
cmake --build "$adopter/build" --target help >"$log" 2>&1
if grep -qE 'stream_hook_race|reference_nelk|gtest' "$log"; then
  fail "add_subdirectory configures none of our check, nelk or tests"
else
  pass "add_subdirectory configures none of our check, nelk or tests"
fi
if must ctest --test-dir "$adopter/build" -j 2 &&
   grep -qE '^100% tests passed, 0 tests failed out of 3$' "$log" &&
   grep -qF 'odd name; [x]=]] ${HOME} \ "q"' "$log" && grep -qF 'more.more_test' "$log"; then
  pass "only the project's own tests are registered, odd names whole"
else
  fail "only the project's own tests are registered, odd names whole"
fi
ALLOW_UNSTABLE_OPTIONS=1 run "$adopter/build/adopter_tests" -Z unstable-options --format json --list adopted >"$log" 2>&1
if grep -qF '"source_path": "tests/adopter_tests.cpp"' "$log"; then
  pass "source paths are relative to the project's top folder"
else
  fail "source paths are relative to the project's top folder"
fi
ALLOW_UNSTABLE_OPTIONS=1 run "$adopter/build/more_tests" -Z unstable-options --format json --list >"$log" 2>&1
if grep -qF '"source_path": "more_tests.cpp"' "$log"; then
  pass "a test executable's HARNESS_PACKAGE_ROOT property sets its root"
else
  fail "a test executable's HARNESS_PACKAGE_ROOT property sets its root"
fi

finish
