# Tests of the Windows cross-build run under Wine (cmake/wine-run.sh). The
# wine server and Wine's services stay up between the tests of a run, since
# starting them costs a second or more; the wine_stop test ends them once
# the last test that needs them has finished, so that no Wine process
# outlives the run. Every test joins by adding WINE_TEST_PROPERTIES to its
# properties (empty for native builds).
set(WINE_TEST_PROPERTIES "")
if(WIN32 AND CMAKE_CROSSCOMPILING)
  add_test(NAME wine_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-stop.sh)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 150)
  set(WINE_TEST_PROPERTIES FIXTURES_REQUIRED wine)
endif()
