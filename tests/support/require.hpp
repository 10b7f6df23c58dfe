#pragma once
// The value of a successful platform result, for the steps a test needs
// before it can check anything. An error ends the test through an
// exception, which GoogleTest reports with the step and the error. Not for
// use on threads other than the test's own.

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/error.hpp"

namespace test_support {

template <typename T>
T require(platform::Result<T>&& result, std::string_view step) {
    if (!result.ok()) throw std::runtime_error(std::string(step) + ": " + platform::describe(result.error()));
    if constexpr (!std::is_void_v<T>) return std::move(result).value();
}

}  // namespace test_support
