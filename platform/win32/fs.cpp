// Directory operations that need Win32 calls: private temporary
// directories, tree removal that never leaves the tree, renames that
// replace their target.

// rand_s, the C runtime's access to the system's random source, is only
// declared on request, before any header pulls in <stdlib.h>.
#define _CRT_RAND_S
#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs.hpp"
#include "platform/win32/wide_text.hpp"

namespace platform {

namespace {

OsError invalid(const char* what) { return make_error(ErrorKind::InvalidInput, what); }

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};

// The SID string of the user this process runs as.
Result<std::wstring> current_user_sid() {
    HANDLE raw_token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw_token)) return Unexpected{last_os_error()};
    std::unique_ptr<void, HandleCloser> token(raw_token);
    DWORD size = 0;
    GetTokenInformation(raw_token, TokenUser, nullptr, 0, &size);
    if (size == 0) return Unexpected{last_os_error()};
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(raw_token, TokenUser, buffer.data(), size, &size)) return Unexpected{last_os_error()};
    auto* user = reinterpret_cast<TOKEN_USER*>(buffer.data());
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(user->User.Sid, &text)) return Unexpected{last_os_error()};
    std::unique_ptr<void, LocalFreeDeleter> owned(text);
    return std::wstring(text);
}

// A protected DACL with one entry: full access for this user, passed on to
// everything created inside. Nothing is inherited from the temporary
// directory, which other users may be able to read.
Result<std::unique_ptr<void, LocalFreeDeleter>> owner_only_descriptor() {
    auto sid = current_user_sid();
    if (!sid) return Unexpected{sid.error()};
    std::wstring sddl = L"D:P(A;OICI;FA;;;" + sid.value() + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        return Unexpected{last_os_error()};
    }
    return std::unique_ptr<void, LocalFreeDeleter>(descriptor);
}

Result<std::wstring> temp_root() {
    wchar_t buffer[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0) return Unexpected{last_os_error()};
    if (length > MAX_PATH) return Unexpected{make_error(ErrorKind::InvalidInput, "temporary directory path is too long")};
    return std::wstring(buffer, length);  // ends in a backslash
}

Result<std::wstring> random_name_part() {
    unsigned int words[2];
    for (unsigned int& word : words) {
        if (errno_t rc = rand_s(&word); rc != 0) return Unexpected{make_error(ErrorKind::Other, "no random numbers from the system")};
    }
    wchar_t text[17];
    std::swprintf(text, 17, L"%08x%08x", words[0], words[1]);
    return std::wstring(text);
}

// The \\?\ form of the absolute path: it lifts the MAX_PATH limit, which a
// deep tree left by a child can pass. Empty for a path that names no
// removable directory (empty, or a drive's root).
std::wstring extended_path(const std::wstring& path) {
    if (path.empty()) return {};
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::wstring full(needed, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    full.resize(length);
    while (full.size() > 1 && full.back() == L'\\') full.pop_back();
    if (full.size() <= 2 || full.find(L'\\') == std::wstring::npos) return {};
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

void remove_entry(const std::wstring& path, DWORD attributes);

void remove_children(const std::wstring& directory) {
    // Names are collected first: removing while listing may skip entries.
    std::vector<std::pair<std::wstring, DWORD>> entries;
    WIN32_FIND_DATAW data;
    HANDLE raw_find = FindFirstFileExW((directory + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (raw_find == INVALID_HANDLE_VALUE) return;
    std::unique_ptr<void, FindCloser> find(raw_find);
    do {
        std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") entries.emplace_back(std::move(name), data.dwFileAttributes);
    } while (FindNextFileW(raw_find, &data));
    // Closed before going down the tree, so that searches do not pile up.
    find.reset();
    for (const auto& [name, attributes] : entries) remove_entry(directory + L"\\" + name, attributes);
}

// A reparse point (symbolic link, junction) is removed itself, never
// entered: its target lies outside the tree. Read-only entries cannot be
// deleted until the attribute is cleared.
void remove_entry(const std::wstring& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        DWORD writable = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
        SetFileAttributesW(path.c_str(), writable != 0 ? writable : FILE_ATTRIBUTE_NORMAL);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) remove_children(path);
        RemoveDirectoryW(path.c_str());
    } else {
        DeleteFileW(path.c_str());
    }
}

}  // namespace

Result<std::string> create_private_temp_dir(std::string_view prefix) {
    if (prefix.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) {
        return Unexpected{invalid("temporary directory prefix holds '/', '\\', ':' or NUL")};
    }
    auto wide_prefix = win32::to_wide(prefix);
    if (!wide_prefix) return Unexpected{invalid("temporary directory prefix is not UTF-8")};
    auto root = temp_root();
    if (!root) return Unexpected{root.error()};
    auto descriptor = owner_only_descriptor();
    if (!descriptor) return Unexpected{descriptor.error()};
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor.value().get(), FALSE};

    // A name that is taken (by chance, or planted by another user) is
    // never reused: only a directory this call created is returned.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto random = random_name_part();
        if (!random) return Unexpected{random.error()};
        std::wstring path = root.value() + *wide_prefix + random.value();
        if (CreateDirectoryW(path.c_str(), &security)) return win32::to_utf8_lossy(path);
        if (GetLastError() != ERROR_ALREADY_EXISTS) return Unexpected{last_os_error()};
    }
    return Unexpected{os_error_from_code(ERROR_ALREADY_EXISTS)};
}

void remove_tree(const std::string& path) noexcept {
    try {
        auto wide = win32::to_wide(path);
        if (!wide) return;
        std::wstring target = extended_path(*wide);
        if (target.empty()) return;
        DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return;
        remove_entry(target, attributes);
    } catch (...) {
        // Out of memory while collecting names: what is left stays.
    }
}

Result<void> rename_path(const std::string& from, const std::string& to) {
    auto wide_from = win32::to_wide(from);
    auto wide_to = win32::to_wide(to);
    if (!wide_from || !wide_to) return Unexpected{invalid("path is not UTF-8")};
    // Without MOVEFILE_COPY_ALLOWED the move stays a rename on one volume,
    // so a reader never sees a half-copied file.
    if (!MoveFileExW(wide_from->c_str(), wide_to->c_str(), MOVEFILE_REPLACE_EXISTING)) return Unexpected{last_os_error()};
    return {};
}

}  // namespace platform
