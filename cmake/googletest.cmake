# GoogleTest for the tests: the installed package when there is one for this
# target (the cross-build finds none of the host's), otherwise built from
# Debian's sources. The sanitizer presets disable the package, so that
# GoogleTest is built with their instrumentation like everything else.
find_package(GTest QUIET)
if(GTest_FOUND)
  return()
endif()

set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, used when no installed GoogleTest fits")
if(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest not found: install it (Debian: libgtest-dev, or googletest for the sources), "
                      "set GOOGLETEST_SOURCE_DIR, or configure with -DBUILD_TESTING=OFF")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL SYSTEM)
