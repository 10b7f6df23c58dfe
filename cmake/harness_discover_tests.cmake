# harness_discover_tests(<target>
#                        [INCLUDE_BENCHMARKS]
#                        [TEST_PREFIX <prefix>]
#                        [EXTRA_ARGS <arg>...]
#                        [WORKING_DIRECTORY <dir>]
#                        [PROPERTIES <name> <value>...]
#                        [DISCOVERY_TIMEOUT <seconds>])
#
# Registers each test of a harness test executable with CTest, as a test of
# its own that runs "<target> <extra args> --exact -- <name>", so that
# ctest -R, -j and --repeat work per test. The tests are read from the
# executable's own listing each time it is built, so adding or removing a
# test needs no new CMake run.
#
# Tests marked ignored are registered disabled (CTest lists them as not
# run). Benchmarks are left out unless INCLUDE_BENCHMARKS is given; then
# each runs its function once, as an ordinary test. TEST_PREFIX goes before
# every CTest name. PROPERTIES are set on every test. DISCOVERY_TIMEOUT
# bounds each listing run (default 60 seconds). In a cross build the
# executable runs through the target's CROSSCOMPILING_EMULATOR, at build
# time and under CTest.
function(harness_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg
    "INCLUDE_BENCHMARKS" "TEST_PREFIX;WORKING_DIRECTORY;DISCOVERY_TIMEOUT" "EXTRA_ARGS;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "harness_discover_tests: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "harness_discover_tests: no target ${target}")
  endif()
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 60)
  endif()
  set(emulator "")
  if(CMAKE_CROSSCOMPILING)
    get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  endif()

  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_harness_tests.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_harness_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      "-DTEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      "-DTEST_EMULATOR=${emulator}"
      "-DTEST_PREFIX=${arg_TEST_PREFIX}"
      "-DTEST_EXTRA_ARGS=${arg_EXTRA_ARGS}"
      "-DTEST_WORKING_DIRECTORY=${arg_WORKING_DIRECTORY}"
      "-DTEST_PROPERTIES=${arg_PROPERTIES}"
      "-DINCLUDE_BENCHMARKS=${arg_INCLUDE_BENCHMARKS}"
      "-DDISCOVERY_TIMEOUT=${arg_DISCOVERY_TIMEOUT}"
      "-DTESTS_FILE=${tests_file}"
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/harness_list_tests.cmake
    BYPRODUCTS ${tests_file}
    VERBATIM)

  # CTest reads this file: the tests of the last build, or one test that
  # fails and says the executable has not been built.
  file(WRITE ${include_file}
    "if(EXISTS \"${tests_file}\")\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
