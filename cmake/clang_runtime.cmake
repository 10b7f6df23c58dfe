# The fuzz build links clang's sanitizer runtime as a shared library (the
# linux-fuzz preset's -shared-libsan; fuzz/CMakeLists.txt says why). It lies
# in the compiler's own folder, where the loader does not look, so every
# executable of the build is given that folder as its run path.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
  OUTPUT_VARIABLE CLANG_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT IS_DIRECTORY "${CLANG_RUNTIME_DIR}")
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} names no runtime folder (-print-runtime-dir): "
                      "build the fuzz targets with clang, as the linux-fuzz preset does")
endif()
list(APPEND CMAKE_BUILD_RPATH ${CLANG_RUNTIME_DIR})
