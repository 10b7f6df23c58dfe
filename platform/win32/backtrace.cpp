// Stack frames on Windows: return addresses from RtlCaptureStackBackTrace,
// function starts from the x64 unwind tables (present in every image),
// modules from the loader. Names come from the module's COFF symbol table
// when it has one (MinGW keeps it unless the image is stripped, and it
// holds internal functions too), else from the debugging help library
// (which knows the exports of system libraries); a frame may stay without
// a name, with its module and offset. Source lines come from the
// executable's DWARF; the system's modules have none.
#include <windows.h>
#include <dbghelp.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/backtrace.hpp"
#include "platform/type_name.hpp"
#include "platform/win32/source_lines.hpp"
#include "platform/win32/wide_text.hpp"

namespace platform {

namespace {

std::uintptr_t call_site(std::uintptr_t return_address) { return return_address - 1; }

std::string module_path(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return win32::to_utf8_lossy(path);
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

// The function symbols of one module's COFF symbol table, by address
// relative to the module's load address. The table lies in the module's
// file after its sections, so it is read from the file; the headers that
// locate it are read from the loaded image.
class CoffSymbols {
public:
    // The function that starts exactly at rva, or when start_known is
    // false the nearest one below it.
    const std::string* find(std::uint32_t rva, bool start_known) const {
        auto after = std::upper_bound(functions_.begin(), functions_.end(), rva,
                                      [](std::uint32_t value, const Function& f) { return value < f.rva; });
        if (after == functions_.begin()) return nullptr;
        const Function& found = *(after - 1);
        if (start_known && found.rva != rva) return nullptr;
        return &found.name;
    }

    std::uint32_t start_of(std::uint32_t rva) const {
        auto after = std::upper_bound(functions_.begin(), functions_.end(), rva,
                                      [](std::uint32_t value, const Function& f) { return value < f.rva; });
        return after == functions_.begin() ? 0 : (after - 1)->rva;
    }

    static CoffSymbols load(HMODULE module, const std::string& path) {
        CoffSymbols symbols;
        const auto* base = reinterpret_cast<const unsigned char*>(module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        if (dos->e_magic != IMAGE_DOS_SIGNATURE) return symbols;
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        if (nt->Signature != IMAGE_NT_SIGNATURE) return symbols;
        const IMAGE_FILE_HEADER& header = nt->FileHeader;
        if (header.PointerToSymbolTable == 0 || header.NumberOfSymbols == 0) return symbols;
        const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);

        std::string table = read_from(path, header.PointerToSymbolTable);
        const std::size_t symbol_bytes = std::size_t{header.NumberOfSymbols} * IMAGE_SIZEOF_SYMBOL;
        if (table.size() < symbol_bytes + 4) return symbols;
        const std::string_view strings(table.data() + symbol_bytes, table.size() - symbol_bytes);

        for (std::size_t i = 0; i < header.NumberOfSymbols; ++i) {
            const char* record = table.data() + i * IMAGE_SIZEOF_SYMBOL;
            IMAGE_SYMBOL symbol;
            std::memcpy(&symbol, record, IMAGE_SIZEOF_SYMBOL);
            i += symbol.NumberOfAuxSymbols;
            if (!ISFCN(symbol.Type) || symbol.SectionNumber <= 0 ||
                symbol.SectionNumber > header.NumberOfSections) {
                continue;
            }
            std::string name;
            if (symbol.N.Name.Short != 0) {
                name.assign(reinterpret_cast<const char*>(symbol.N.ShortName),
                            strnlen(reinterpret_cast<const char*>(symbol.N.ShortName), 8));
            } else if (symbol.N.Name.Long < strings.size()) {
                const char* start = strings.data() + symbol.N.Name.Long;
                name.assign(start, strnlen(start, strings.size() - symbol.N.Name.Long));
            }
            if (name.empty()) continue;
            std::uint32_t rva = sections[symbol.SectionNumber - 1].VirtualAddress + symbol.Value;
            symbols.functions_.push_back({rva, std::move(name)});
        }
        std::sort(symbols.functions_.begin(), symbols.functions_.end(),
                  [](const Function& a, const Function& b) { return a.rva < b.rva; });
        return symbols;
    }

private:
    struct Function {
        std::uint32_t rva;
        std::string name;  // as recorded: mangled
    };

    // The file's bytes from offset to its end; empty on any error.
    static std::string read_from(const std::string& path, DWORD offset) {
        auto wide = win32::to_wide(path);
        if (!wide) return {};
        HANDLE file = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return {};
        std::string bytes;
        LARGE_INTEGER size{};
        LARGE_INTEGER start{};
        start.QuadPart = offset;
        if (GetFileSizeEx(file, &size) && size.QuadPart > offset && size.QuadPart - offset < (1LL << 30) &&
            SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
            bytes.resize(static_cast<std::size_t>(size.QuadPart - offset));
            std::size_t done = 0;
            while (done < bytes.size()) {
                DWORD got = 0;
                DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 24));
                if (!ReadFile(file, bytes.data() + done, want, &got, nullptr) || got == 0) break;
                done += got;
            }
            bytes.resize(done);
        }
        CloseHandle(file);
        return bytes;
    }

    std::vector<Function> functions_;
};

// The symbol tables of the modules seen so far, loaded on first use.
class ModuleSymbols {
public:
    // The name of the function at function_start (or, when that is 0,
    // around site), filling in function_start when it was unknown.
    std::string name_of(HMODULE module, const std::string& path, std::uintptr_t site,
                        std::uintptr_t& function_start) {
        std::lock_guard<std::mutex> held(lock_);
        auto found = tables_.find(module);
        if (found == tables_.end()) found = tables_.emplace(module, CoffSymbols::load(module, path)).first;
        const auto base = reinterpret_cast<std::uintptr_t>(module);
        const bool start_known = function_start != 0;
        const auto rva = static_cast<std::uint32_t>((start_known ? function_start : site) - base);
        const std::string* name = found->second.find(rva, start_known);
        if (name == nullptr) return {};
        if (!start_known) function_start = base + found->second.start_of(rva);
        return demangle(name->c_str());
    }

private:
    std::mutex lock_;
    std::map<HMODULE, CoffSymbols> tables_;
};

ModuleSymbols& module_symbols() {
    static ModuleSymbols symbols;
    return symbols;
}

// The debugging help library, loaded on first use and not linked, so that
// a program that never shows a backtrace never needs it. Its functions
// are not thread-safe: callers hold the lock.
class SymbolLookup {
public:
    std::string name_of(std::uintptr_t site, std::uintptr_t& start) {
        std::lock_guard<std::mutex> held(lock_);
        if (!ready()) return {};
        alignas(SYMBOL_INFO) char storage[sizeof(SYMBOL_INFO) + 512]{};
        auto* symbol = reinterpret_cast<SYMBOL_INFO*>(storage);
        symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
        symbol->MaxNameLen = 512;
        DWORD64 displacement = 0;
        if (!from_address_(GetCurrentProcess(), site, &displacement, symbol)) return {};
        if (start == 0) start = static_cast<std::uintptr_t>(symbol->Address);
        if (static_cast<std::uintptr_t>(symbol->Address) != start) return {};
        return demangle(symbol->Name);
    }

private:
    using InitializeFn = BOOL(WINAPI*)(HANDLE, PCSTR, BOOL);
    using SetOptionsFn = DWORD(WINAPI*)(DWORD);
    using FromAddressFn = BOOL(WINAPI*)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO);

    bool ready() {
        if (tried_) return from_address_ != nullptr;
        tried_ = true;
        HMODULE library = LoadLibraryW(L"dbghelp.dll");
        if (library == nullptr) return false;
        auto initialize = reinterpret_cast<InitializeFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "SymInitialize")));
        auto set_options = reinterpret_cast<SetOptionsFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "SymSetOptions")));
        auto from_address = reinterpret_cast<FromAddressFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "SymFromAddr")));
        if (initialize == nullptr || set_options == nullptr || from_address == nullptr) return false;
        // Mangled names are demangled here, with the compiler's own rules.
        set_options(SYMOPT_DEFERRED_LOADS | SYMOPT_FAIL_CRITICAL_ERRORS | SYMOPT_NO_PROMPTS);
        if (!initialize(GetCurrentProcess(), nullptr, TRUE)) return false;
        from_address_ = from_address;
        return true;
    }

    std::mutex lock_;
    bool tried_ = false;
    FromAddressFn from_address_ = nullptr;
};

SymbolLookup& symbol_lookup() {
    static SymbolLookup lookup;
    return lookup;
}

StackFrame describe_frame(void* return_address) {
    StackFrame frame;
    frame.address = reinterpret_cast<std::uintptr_t>(return_address);
    const std::uintptr_t site = call_site(frame.address);

    DWORD64 image_base = 0;
    if (PRUNTIME_FUNCTION entry = RtlLookupFunctionEntry(site, &image_base, nullptr)) {
        frame.function_start = static_cast<std::uintptr_t>(image_base) + entry->BeginAddress;
    }
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(site), &module)) {
        frame.module = module_path(module);
        frame.module_offset = frame.address - reinterpret_cast<std::uintptr_t>(module);
        frame.symbol = module_symbols().name_of(module, frame.module, site, frame.function_start);
        if (module == GetModuleHandleW(nullptr)) {
            win32::SourceLine where =
                win32::source_line_of(frame.module, reinterpret_cast<std::uintptr_t>(module), site);
            frame.file = std::move(where.file);
            frame.line = where.line;
        }
    }
    if (frame.symbol.empty()) frame.symbol = symbol_lookup().name_of(site, frame.function_start);
    return frame;
}

}  // namespace

[[gnu::noinline]] std::vector<std::uintptr_t> capture_return_addresses(std::size_t skip, std::size_t max_frames) {
    // Older systems take at most 62 frames per call, so the stack is read
    // in slices. The first frame is this function's own.
    constexpr ULONG slice = 62;
    std::vector<std::uintptr_t> addresses;
    addresses.reserve(max_frames);
    ULONG from = static_cast<ULONG>(skip + 1);
    while (addresses.size() < max_frames) {
        void* got_addresses[slice];
        USHORT got = RtlCaptureStackBackTrace(from, slice, got_addresses, nullptr);
        for (USHORT i = 0; i < got && addresses.size() < max_frames; ++i) {
            if (got_addresses[i] == nullptr) return addresses;
            addresses.push_back(reinterpret_cast<std::uintptr_t>(got_addresses[i]));
        }
        if (got < slice) break;
        from += got;
    }
    return addresses;
}

std::vector<StackFrame> describe_return_addresses(std::span<const std::uintptr_t> addresses) {
    std::vector<StackFrame> frames;
    frames.reserve(addresses.size());
    for (std::uintptr_t address : addresses) frames.push_back(describe_frame(reinterpret_cast<void*>(address)));
    return frames;
}

}  // namespace platform
