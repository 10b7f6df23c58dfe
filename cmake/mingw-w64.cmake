# Cross-build for Windows x86-64 with MinGW-w64 (POSIX thread model); the
# tests run under Wine through the emulator script.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

# Every program carries a manifest that makes UTF-8 its ANSI code page
# (Windows 10 1903 and later, and Wine): main's argv, getenv and the C
# runtime's file names are then UTF-8 like the rest of the program, not
# text in whatever code page the machine is set to. The resource is
# compiled here, once per configure, and linked into every executable.
set(_utf8_manifest_object ${CMAKE_BINARY_DIR}/CMakeFiles/windows-utf8-manifest.o)
file(WRITE ${CMAKE_BINARY_DIR}/CMakeFiles/windows-utf8-manifest.rc
  "1 24 \"${CMAKE_CURRENT_LIST_DIR}/windows-utf8.manifest\"\n")
execute_process(
  COMMAND ${CMAKE_RC_COMPILER} -O coff
    -i ${CMAKE_BINARY_DIR}/CMakeFiles/windows-utf8-manifest.rc
    -o ${_utf8_manifest_object}
  RESULT_VARIABLE _utf8_manifest_result)
if(NOT _utf8_manifest_result EQUAL 0)
  message(FATAL_ERROR "windres could not compile the UTF-8 manifest")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_utf8_manifest_object}")
