#pragma once
// The help screen, rendered from the option table.

#include <string>
#include <string_view>

namespace harness {

// The whole help screen for a program invoked under program_name: usage
// line, one block per option in table order, then the explanatory text
// that ends with how tests are marked in source. Line breaks are "\n".
std::string render_help(std::string_view program_name);

}  // namespace harness
