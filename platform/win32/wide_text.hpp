#pragma once
// UTF-8 <-> UTF-16 for the Win32 backend: the system speaks UTF-16, the
// rest of the program UTF-8.

#include <windows.h>

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace platform::win32 {

// nullopt when the bytes are not valid UTF-8: a path or argument is never
// passed on with characters made up by the conversion.
inline std::optional<std::wstring> to_wide(std::string_view utf8) {
    if (utf8.empty()) return std::wstring();
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    int length = static_cast<int>(utf8.size());
    int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (needed <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), needed) != needed) {
        return std::nullopt;
    }
    return wide;
}

namespace detail {

inline std::optional<std::string> from_wide(std::wstring_view wide, DWORD flags) {
    if (wide.empty()) return std::string();
    if (wide.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    int length = static_cast<int>(wide.size());
    int needed = WideCharToMultiByte(CP_UTF8, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return std::nullopt;
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_UTF8, flags, wide.data(), length, utf8.data(), needed, nullptr, nullptr) != needed) {
        return std::nullopt;
    }
    return utf8;
}

}  // namespace detail

// nullopt for UTF-16 that holds an unpaired surrogate, which Windows allows
// in names and values but which has no UTF-8 form.
inline std::optional<std::string> to_utf8(std::wstring_view wide) {
    return detail::from_wide(wide, WC_ERR_INVALID_CHARS);
}

// Unpaired surrogates become U+FFFD; for texts that are only shown.
inline std::string to_utf8_lossy(std::wstring_view wide) { return detail::from_wide(wide, 0).value_or(std::string()); }

}  // namespace platform::win32
