#pragma once
// How the check's messages name one of its bounds: whole seconds as "10 s",
// any other length in milliseconds, "250 ms".

#include <chrono>
#include <string>

namespace check {

std::string duration_text(std::chrono::milliseconds duration);

}  // namespace check
