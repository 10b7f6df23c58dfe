// Line lookups through libbacktrace: one reader for the executable,
// opened on first use and kept for the process's life.
#include "platform/win32/source_lines.hpp"

#include <windows.h>

#include <backtrace.h>

#include <mutex>
#include <optional>

#include "platform/win32/wide_text.hpp"

namespace platform::win32 {

namespace {

bool read_at(HANDLE file, void* into, DWORD size, LONGLONG offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    return ReadFile(file, into, size, &got, &at) && got == size;
}

// The ImageBase in the executable's file: the address its DWARF assumes.
// The image may be loaded elsewhere (address-space randomisation), and
// the loaded image's own header is no witness, since the loader may
// rewrite it to the address it chose.
std::optional<std::uintptr_t> preferred_base(const std::string& path) {
    auto wide = to_wide(path);
    if (!wide) return std::nullopt;
    HANDLE file = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::uintptr_t> base;
    IMAGE_DOS_HEADER dos{};
    IMAGE_NT_HEADERS64 nt{};
    if (read_at(file, &dos, sizeof dos, 0) && dos.e_magic == IMAGE_DOS_SIGNATURE &&
        read_at(file, &nt, sizeof nt, dos.e_lfanew) && nt.Signature == IMAGE_NT_SIGNATURE &&
        nt.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        base = static_cast<std::uintptr_t>(nt.OptionalHeader.ImageBase);
    }
    CloseHandle(file);
    return base;
}

// A file without DWARF or a damaged one simply gives no lines.
void ignore_error(void*, const char*, int) {}

// Called once for each inlined call that holds pc, innermost first, and
// last for the function that holds them all. The last one is kept: the
// frame shows that function, so its position is the call of the
// outermost inlined code.
int keep_line(void* data, std::uintptr_t, const char* file, int line, const char*) {
    auto& where = *static_cast<SourceLine*>(data);
    where = SourceLine{};
    if (file != nullptr && line > 0) where = {file, static_cast<unsigned>(line)};
    return 0;
}

class ExecutableLines {
public:
    SourceLine find(const std::string& path, std::uintptr_t load_base, std::uintptr_t address) {
        std::lock_guard<std::mutex> held(lock_);
        if (!opened_) open(path);
        SourceLine where;
        if (state_ == nullptr) return where;
        backtrace_pcinfo(state_, address - load_base + preferred_base_, &keep_line, &ignore_error, &where);
        return where;
    }

private:
    void open(const std::string& path) {
        opened_ = true;
        std::optional<std::uintptr_t> base = preferred_base(path);
        if (!base) return;
        preferred_base_ = *base;
        // libbacktrace keeps the pointer, not a copy. It opens the file
        // with the C runtime's open(), whose narrow names are in the ANSI
        // code page: UTF-8, by the executable's manifest.
        path_ = path;
        // Not threaded: the lock above already keeps one caller at a time.
        state_ = backtrace_create_state(path_.c_str(), 0, &ignore_error, nullptr);
    }

    std::mutex lock_;
    bool opened_ = false;
    std::string path_;
    std::uintptr_t preferred_base_ = 0;
    backtrace_state* state_ = nullptr;  // null when the file could not be read
};

}  // namespace

SourceLine source_line_of(const std::string& path, std::uintptr_t load_base, std::uintptr_t address) {
    // Never destroyed: a failure can be reported on one thread while the
    // process exits on another.
    static ExecutableLines* lines = new ExecutableLines;
    return lines->find(path, load_base, address);
}

}  // namespace platform::win32
