# cmake -DSOURCE=<file> -DNAME=<function> -DSOURCE_PATH=<as reported>
#       -DOUTPUT=<header> -P locate_test_name.cmake
# Finds the test function's definition ("void NAME(" at the start of a line)
# in the real source and writes where its name stands: line and column from
# 1, the end column exclusive.
file(READ "${SOURCE}" text)
string(FIND "${text}" "\nvoid ${NAME}(" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no definition of ${NAME} in ${SOURCE}")
endif()
math(EXPR before "${at} + 1")
string(SUBSTRING "${text}" 0 ${before} head)
string(REGEX MATCHALL "\n" breaks "${head}")
list(LENGTH breaks line)
math(EXPR line "${line} + 1")
string(LENGTH "void " prefix)
string(LENGTH "${NAME}" length)
math(EXPR start_col "${prefix} + 1")
math(EXPR end_col "${start_col} + ${length}")
file(WRITE "${OUTPUT}.tmp" "#pragma once
// Generated from the test source at build time: where the test's name stands.

#include <cstddef>
#include <string_view>

namespace check::generated {

inline constexpr std::string_view test_source_path = R\"path(${SOURCE_PATH})path\";
inline constexpr std::size_t test_start_line = ${line};
inline constexpr std::size_t test_start_col = ${start_col};
inline constexpr std::size_t test_end_line = ${line};
inline constexpr std::size_t test_end_col = ${end_col};

}  // namespace check::generated
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
