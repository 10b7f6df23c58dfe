#pragma once
// What every fuzz target uses to say a property broke: the message on
// standard error, then an abort, which libFuzzer records as a crash and
// keeps the input of.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

inline void require(bool holds, std::string_view property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(property.size()), property.data());
    std::abort();
}

}  // namespace fuzz
