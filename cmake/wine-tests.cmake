# Tests of the Windows cross-build run under Wine (scripts/wine/run.sh). The
# wine server and Wine's services stay up between the tests of a run, since
# starting them costs a second or more; the wine_stop test ends them once
# the last test that needs them has finished, so that no Wine process
# outlives the run. Every test joins by adding WINE_TEST_PROPERTIES to its
# properties (empty for native builds).
#
# Without Wine the tests are not registered at all (each would fail on its
# own, obscurely): one test, wine_missing, fails and says why. WINE_MISSING
# tells a test registration to leave its tests out.
set(WINE_TEST_PROPERTIES "")
set(WINE_MISSING FALSE)
if(WIN32 AND CMAKE_CROSSCOMPILING)
  # The same lookup as the runner's.
  execute_process(
    COMMAND sh -c ". '${PROJECT_SOURCE_DIR}/scripts/wine/env.sh' && printf '%s' \"$wine_loader\""
    OUTPUT_VARIABLE wine_loader)
  if(wine_loader)
    message(STATUS "Windows tests run under ${wine_loader}")
    add_test(NAME wine_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine/stop.sh)
    set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 150)
    set(WINE_TEST_PROPERTIES FIXTURES_REQUIRED wine)
  else()
    set(wine_missing_text "Wine not found (no wine64 or wine on PATH, no /usr/lib/wine/wine64): the Windows tests cannot run")
    message(WARNING "${wine_missing_text}")
    add_test(NAME wine_missing COMMAND sh -c "echo '${wine_missing_text}' >&2; exit 1")
    set(WINE_MISSING TRUE)
  endif()
endif()
