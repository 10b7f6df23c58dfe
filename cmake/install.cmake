# cmake --install: the harness as a CMake package. find_package(harness
# CONFIG) then gives harness::harness and harness::main, and the function
# harness_discover_tests().
#
# The thread-start hook, the exit watcher and the Windows manifest go in as
# object files that the exported targets hand to each program's link, as
# they do in the build tree (platform/thread_start_hook.cmake).
include(CMakePackageConfigHelpers)

set(HARNESS_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/harness)
set(harness_installed_targets
  harness_library harness_main harness_platform
  harness_thread_start_hook harness_thread_start_hook_objects
  harness_exit_watch harness_exit_watch_objects)
if(WIN32)
  list(APPEND harness_installed_targets harness_utf8_manifest harness_utf8_manifest_objects)
endif()
install(TARGETS ${harness_installed_targets}
  EXPORT harness_targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/harness)
# The public headers only.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/harness/include/harness
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.hpp")
install(EXPORT harness_targets
  NAMESPACE harness::
  FILE harness-targets.cmake
  DESTINATION ${HARNESS_INSTALL_CMAKEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/harness-config.cmake.in
  ${PROJECT_BINARY_DIR}/harness-config.cmake
  INSTALL_DESTINATION ${HARNESS_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/harness-config-version.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/harness-config.cmake
    ${PROJECT_BINARY_DIR}/harness-config-version.cmake
    ${CMAKE_CURRENT_LIST_DIR}/harness_discover_tests.cmake
    ${CMAKE_CURRENT_LIST_DIR}/harness_list_tests.cmake
  DESTINATION ${HARNESS_INSTALL_CMAKEDIR})

# pkg-config files, for builds without CMake: harness (the libraries) and
# harness-main (with the ready-made main). The objects that must sit in
# each program itself go in as an archive linked whole, ahead of the
# libraries that they and the harness need, in the order the linker takes
# them.
set(harness_linked_objects
  $<TARGET_OBJECTS:harness_thread_start_hook_objects> $<TARGET_OBJECTS:harness_exit_watch_objects>)
if(WIN32)
  list(APPEND harness_linked_objects $<TARGET_OBJECTS:harness_utf8_manifest_objects>)
endif()
add_library(harness_linked STATIC ${harness_linked_objects})
set_target_properties(harness_linked PROPERTIES LINKER_LANGUAGE CXX)
install(TARGETS harness_linked ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(HARNESS_PC_LIBS "-Wl,--whole-archive -lharness_linked -Wl,--no-whole-archive -lharness -lharness_platform")
if(WIN32)
  string(PREPEND HARNESS_PC_LIBS "-static -static-libgcc -static-libstdc++ ")
  string(APPEND HARNESS_PC_LIBS " -Wl,--wrap=pthread_create -Wl,--wrap=exit -Wl,--wrap=_exit -Wl,--wrap=_Exit")
else()
  string(APPEND HARNESS_PC_LIBS " -lncurses -ldw -ldl -pthread")
endif()
# The prefix as seen from the files, so that the package can be moved.
file(RELATIVE_PATH HARNESS_PC_UP "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
string(REGEX REPLACE "/$" "" HARNESS_PC_UP "${HARNESS_PC_UP}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/harness.pc.in ${PROJECT_BINARY_DIR}/harness.pc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/harness-main.pc.in ${PROJECT_BINARY_DIR}/harness-main.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/harness.pc ${PROJECT_BINARY_DIR}/harness-main.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
