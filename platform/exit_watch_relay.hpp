#pragma once
// What the backends' exit interposers call before the real exit or
// quick_exit (platform/process_end.hpp). Not for use outside platform/.

#include <string_view>

namespace platform::detail {

void watch_exit(std::string_view function, int status) noexcept;

}  // namespace platform::detail
