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
