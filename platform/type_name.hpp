#pragma once
// Readable C++ type and symbol names, from the compiler's mangled forms.
// Both targets build with GCC and its C++ ABI, so one implementation serves.

#include <optional>
#include <string>

namespace platform {

// The demangled form of a mangled name; the name itself when it does not
// demangle (a C function, or a name that is not mangled at all).
std::string demangle(const char* mangled);

// The demangled name of the type of the exception being handled (inside a
// catch block or a terminate handler); absent when there is none.
std::optional<std::string> current_exception_type_name();

}  // namespace platform
