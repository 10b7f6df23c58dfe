# cmake -DTEST_EXECUTABLE=... -DTESTS_FILE=... [-D...] -P harness_list_tests.cmake
# Run after a test executable is built (harness_discover_tests.cmake says
# what each variable holds): lists its tests, then those marked ignored, and
# writes the CTest registration of each to TESTS_FILE.
cmake_minimum_required(VERSION 3.25)

# Every text written into TESTS_FILE goes in as a bracket argument, whose
# closing bracket cannot occur in the text: test names may hold anything
# but a line break.
function(bracket out text)
  string(LENGTH "${text}" length)
  set(equals "")
  while(TRUE)
    string(FIND "${text}]${equals}]" "]${equals}]" at)
    if(at EQUAL length)
      break()
    endif()
    string(APPEND equals "=")
  endwhile()
  set(${out} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

# The names the executable lists with the given options, one per listing
# line "NAME: test" or "NAME: benchmark"; benchmarks only when asked for.
# The names go into <out>_COUNT and <out>_0, <out>_1, ... rather than a
# list, since a name may hold a semicolon.
function(list_names out)
  execute_process(
    COMMAND ${TEST_EMULATOR} "${TEST_EXECUTABLE}" --list --format terse ${ARGN}
    WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
    TIMEOUT ${DISCOVERY_TIMEOUT}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${status}):\n${listing}${errors}")
  endif()
  set(count 0)
  while(NOT listing STREQUAL "")
    string(FIND "${listing}" "\n" end)
    if(end EQUAL -1)
      set(line "${listing}")
      set(listing "")
    else()
      string(SUBSTRING "${listing}" 0 ${end} line)
      math(EXPR next "${end} + 1")
      string(SUBSTRING "${listing}" ${next} -1 listing)
    endif()
    string(REGEX REPLACE "\r$" "" line "${line}")
    if(line MATCHES ": test$")
      string(REGEX REPLACE ": test$" "" name "${line}")
    elseif(line MATCHES ": benchmark$" AND INCLUDE_BENCHMARKS)
      string(REGEX REPLACE ": benchmark$" "" name "${line}")
    else()
      continue()
    endif()
    set(${out}_${count} "${name}" PARENT_SCOPE)
    math(EXPR count "${count} + 1")
  endwhile()
  set(${out}_COUNT ${count} PARENT_SCOPE)
endfunction()

list_names(all)
list_names(ignored --ignored)

set(command "")
foreach(argument IN LISTS TEST_EMULATOR ITEMS "${TEST_EXECUTABLE}")
  bracket(quoted "${argument}")
  string(APPEND command " ${quoted}")
endforeach()
foreach(argument IN LISTS TEST_EXTRA_ARGS)
  bracket(quoted "${argument}")
  string(APPEND command " ${quoted}")
endforeach()
set(properties "")
foreach(item IN LISTS TEST_PROPERTIES)
  bracket(quoted "${item}")
  string(APPEND properties " ${quoted}")
endforeach()
bracket(directory "${TEST_WORKING_DIRECTORY}")

set(script "")
set(registered "")
set(index 0)
while(index LESS all_COUNT)
  set(name "${all_${index}}")
  math(EXPR index "${index} + 1")
  # Two tests of one name (in two source files) both run under it.
  string(SHA1 key "${name}")
  if(key IN_LIST registered)
    continue()
  endif()
  list(APPEND registered ${key})
  bracket(test "${TEST_PREFIX}${name}")
  bracket(filter "${name}")
  string(APPEND script "add_test(${test}${command} --exact -- ${filter})\n")
  string(APPEND script "set_tests_properties(${test} PROPERTIES WORKING_DIRECTORY ${directory}${properties})\n")
endwhile()

set(index 0)
while(index LESS ignored_COUNT)
  bracket(test "${TEST_PREFIX}${ignored_${index}}")
  string(APPEND script "set_tests_properties(${test} PROPERTIES DISABLED TRUE)\n")
  math(EXPR index "${index} + 1")
endwhile()

file(WRITE "${TESTS_FILE}" "${script}")
