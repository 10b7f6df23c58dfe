#pragma once
// Writing a whole byte string to a handle, for the pipes to children and for
// standard output. Not for use outside platform/.

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "platform/error.hpp"

namespace platform::backend {

inline Result<void> write_all_to(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return Unexpected{last_os_error()};
        bytes.remove_prefix(written);
    }
    return {};
}

}  // namespace platform::backend
