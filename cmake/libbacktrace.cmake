# libbacktrace, GCC's DWARF reader (BSD licence), for the source lines of
# backtrace frames on Windows: MinGW has no DWARF library of its own, and
# only this one reads DWARF inside a PE image. Its sources come from the
# GCC source tarball that Debian's gcc-12-source installs; the libbacktrace
# and include folders are taken out of it once per user (below) and built
# here with a hand-written configuration, not the library's own configure.
#
# Defines the object library harness_libbacktrace, whose objects go into
# harness_platform (so the installed package carries no library of its
# own), and LIBBACKTRACE_INCLUDE_DIRS for backtrace.h.
if(NOT WIN32)
  return()
endif()

enable_language(C)

file(GLOB _gcc_source_tarballs /usr/src/gcc-12/gcc-12*.tar.xz)
list(SORT _gcc_source_tarballs)
list(POP_BACK _gcc_source_tarballs _gcc_source_tarball)
set(GCC_SOURCE_TARBALL "${_gcc_source_tarball}" CACHE FILEPATH
  "GCC 12 source tarball whose libbacktrace the Windows build compiles")
if(NOT GCC_SOURCE_TARBALL OR NOT EXISTS "${GCC_SOURCE_TARBALL}")
  message(FATAL_ERROR
    "The Windows build reads source lines with libbacktrace from GCC's source, "
    "and found no /usr/src/gcc-12/gcc-12*.tar.xz. Install Debian's gcc-12-source "
    "(scripts/ensure-packages.sh gcc-12-source), or set GCC_SOURCE_TARBALL.")
endif()

# Extracted once per user, not per build folder (as the Wine prefix is
# kept): the tarball is large, and a test run configures several build
# folders for Windows. A lock keeps two configures from extracting at once.
# The stamp names the tarball and its time, so that another one, or an
# updated one, is extracted afresh and an extraction cut short is done again.
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_libbacktrace_cache "$ENV{XDG_CACHE_HOME}")
elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(_libbacktrace_cache "$ENV{HOME}/.cache")
else()
  set(_libbacktrace_cache "${PROJECT_BINARY_DIR}")
endif()
set(_libbacktrace_root ${_libbacktrace_cache}/stream_hook_race/libbacktrace-source)
set(_libbacktrace_stamp ${_libbacktrace_root}/extracted-from)
file(TIMESTAMP ${GCC_SOURCE_TARBALL} _libbacktrace_tarball_time "%Y-%m-%dT%H:%M:%S" UTC)
set(_libbacktrace_wanted "${GCC_SOURCE_TARBALL} ${_libbacktrace_tarball_time}")
file(MAKE_DIRECTORY ${_libbacktrace_cache}/stream_hook_race)
file(LOCK ${_libbacktrace_root}.lock GUARD FILE TIMEOUT 600)
set(_libbacktrace_extracted "")
if(EXISTS ${_libbacktrace_stamp})
  file(READ ${_libbacktrace_stamp} _libbacktrace_extracted)
endif()
if(NOT _libbacktrace_extracted STREQUAL _libbacktrace_wanted)
  message(STATUS "Extracting libbacktrace from ${GCC_SOURCE_TARBALL}")
  file(REMOVE_RECURSE ${_libbacktrace_root})
  file(MAKE_DIRECTORY ${_libbacktrace_root})
  # Only the two folders, each without subfolders: GCC's tree holds other
  # folders named include.
  execute_process(
    COMMAND tar -xJf ${GCC_SOURCE_TARBALL} --strip-components=1 --wildcards --no-wildcards-match-slash
            "*/libbacktrace/*" "*/include/*"
    WORKING_DIRECTORY ${_libbacktrace_root}
    RESULT_VARIABLE _libbacktrace_tar_status)
  if(NOT _libbacktrace_tar_status EQUAL 0 OR NOT EXISTS ${_libbacktrace_root}/libbacktrace/pecoff.c)
    message(FATAL_ERROR "Could not extract libbacktrace from ${GCC_SOURCE_TARBALL}")
  endif()
  file(WRITE ${_libbacktrace_stamp} "${_libbacktrace_wanted}")
endif()
file(LOCK ${_libbacktrace_root}.lock RELEASE)

set(_libbacktrace_dir ${_libbacktrace_root}/libbacktrace)
set(LIBBACKTRACE_INCLUDE_DIRS ${_libbacktrace_dir} ${CMAKE_CURRENT_LIST_DIR}/libbacktrace)
# The PE/COFF reader and DWARF, files read with read() (no mmap on
# Windows), memory from malloc. Stack walking and printing stay ours.
add_library(harness_libbacktrace OBJECT
  ${_libbacktrace_dir}/alloc.c
  ${_libbacktrace_dir}/dwarf.c
  ${_libbacktrace_dir}/fileline.c
  ${_libbacktrace_dir}/pecoff.c
  ${_libbacktrace_dir}/posix.c
  ${_libbacktrace_dir}/read.c
  ${_libbacktrace_dir}/sort.c
  ${_libbacktrace_dir}/state.c)
target_include_directories(harness_libbacktrace PRIVATE
  ${LIBBACKTRACE_INCLUDE_DIRS}
  ${_libbacktrace_root}/include)
set_target_properties(harness_libbacktrace PROPERTIES C_STANDARD 11 C_EXTENSIONS ON)
# Someone else's code: its warnings are not ours to mend. Its paths in the
# debugging information are mapped like ours (the build folder is the
# compiler's working folder), whoever extracted it where; the later map
# wins where both match.
target_compile_options(harness_libbacktrace PRIVATE -w "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build"
  "-ffile-prefix-map=${_libbacktrace_root}=build/libbacktrace-source")
