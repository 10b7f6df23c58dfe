/*
 * Demangles names through the C++ ABI library; the name of the exception being handled takes the
 * same path, starting from its type_info.
 */
#include "platform/type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace platform {

std::string demangle(const char* mangled) {
    if (mangled == nullptr) return {};
    int status = 0;
    // The demangler returns a malloc'd buffer, so free must release it, not delete.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
    if (status != 0 || readable == nullptr) return mangled;
    return readable.get();
}

std::optional<std::string> current_exception_type_name() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return std::nullopt;
    return demangle(type->name());
}

}  // namespace platform
