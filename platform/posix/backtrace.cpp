// Stack frames on POSIX: return addresses from the unwinder,
// function starts from the unwind tables, modules from the dynamic loader.
// Names come from the module's ELF symbol table when its file still has
// one (it holds internal functions too), else from the dynamic symbols
// that dladdr knows (system libraries are stripped down to those).
// Source lines come from the module's own debugging information.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>
#include <unwind.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/backtrace.hpp"
#include "platform/posix/source_lines.hpp"
#include "platform/type_name.hpp"

namespace platform {

namespace {

// A return address can lie just past the end of its function (a call that
// never returns is often the last instruction), so everything about the
// frame is looked up at the byte before it: the call itself.
std::uintptr_t call_site(std::uintptr_t return_address) { return return_address - 1; }

class File {
public:
    explicit File(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (fd_ >= 0) close(fd_);
    }

    bool read_at(void* into, std::size_t size, std::uint64_t offset) const {
        auto* bytes = static_cast<char*>(into);
        while (size > 0) {
            ssize_t got = pread(fd_, bytes, size, static_cast<off_t>(offset));
            if (got <= 0) return false;
            bytes += got;
            size -= static_cast<std::size_t>(got);
            offset += static_cast<std::uint64_t>(got);
        }
        return true;
    }

    bool is_open() const { return fd_ >= 0; }

private:
    int fd_;
};

// The function symbols of one module's ELF symbol table, by address
// relative to the module's load bias.
class ElfSymbols {
public:
    // The function that starts exactly at offset.
    const std::string* find(std::uintptr_t offset) const {
        auto found = std::lower_bound(functions_.begin(), functions_.end(), offset,
                                      [](const Function& f, std::uintptr_t value) { return f.offset < value; });
        if (found == functions_.end() || found->offset != offset) return nullptr;
        return &found->name;
    }

    static ElfSymbols load(const std::string& path) {
        ElfSymbols symbols;
        File file(path);
        if (!file.is_open()) return symbols;
        Elf64_Ehdr header{};
        if (!file.read_at(&header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
            header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
            header.e_shnum == 0) {
            return symbols;
        }
        std::vector<Elf64_Shdr> sections(header.e_shnum);
        if (!file.read_at(sections.data(), sections.size() * sizeof(Elf64_Shdr), header.e_shoff)) return symbols;

        for (const Elf64_Shdr& table : sections) {
            if (table.sh_type != SHT_SYMTAB || table.sh_link >= sections.size() ||
                table.sh_entsize != sizeof(Elf64_Sym)) {
                continue;
            }
            const Elf64_Shdr& names = sections[table.sh_link];
            std::vector<Elf64_Sym> entries(table.sh_size / sizeof(Elf64_Sym));
            std::string text(names.sh_size, '\0');
            if (!file.read_at(entries.data(), entries.size() * sizeof(Elf64_Sym), table.sh_offset) ||
                !file.read_at(text.data(), text.size(), names.sh_offset)) {
                continue;
            }
            for (const Elf64_Sym& entry : entries) {
                if (ELF64_ST_TYPE(entry.st_info) != STT_FUNC || entry.st_shndx == SHN_UNDEF || entry.st_value == 0 ||
                    entry.st_name >= text.size()) {
                    continue;
                }
                const char* name = text.data() + entry.st_name;
                symbols.functions_.push_back({entry.st_value, std::string(name, strnlen(name, text.size() - entry.st_name))});
            }
        }
        std::sort(symbols.functions_.begin(), symbols.functions_.end(),
                  [](const Function& a, const Function& b) { return a.offset < b.offset; });
        return symbols;
    }

private:
    struct Function {
        std::uintptr_t offset;
        std::string name;  // as recorded: mangled
    };
    std::vector<Function> functions_;
};

// The running program's own file: the loader gives it no name.
std::string own_executable() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    return std::string(path, static_cast<std::size_t>(length));
}

// The symbol tables of the modules seen so far, read on first use.
class ModuleSymbols {
public:
    std::string name_of(const std::string& path, std::uintptr_t load_bias, std::uintptr_t function_start) {
        std::lock_guard<std::mutex> held(lock_);
        auto found = tables_.find(path);
        if (found == tables_.end()) found = tables_.emplace(path, ElfSymbols::load(path)).first;
        const std::string* name = found->second.find(function_start - load_bias);
        return name != nullptr ? demangle(name->c_str()) : std::string();
    }

private:
    std::mutex lock_;
    std::map<std::string, ElfSymbols> tables_;
};

ModuleSymbols& module_symbols() {
    static ModuleSymbols symbols;
    return symbols;
}

StackFrame describe_frame(void* return_address) {
    StackFrame frame;
    frame.address = reinterpret_cast<std::uintptr_t>(return_address);
    void* site = reinterpret_cast<void*>(call_site(frame.address));
    frame.function_start = reinterpret_cast<std::uintptr_t>(_Unwind_FindEnclosingFunction(site));

    Dl_info info{};
    link_map* module = nullptr;
    if (dladdr1(site, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0) return frame;
    const bool is_program = module != nullptr && (module->l_name == nullptr || module->l_name[0] == '\0');
    if (is_program) frame.module = own_executable();
    if (frame.module.empty() && info.dli_fname != nullptr) frame.module = info.dli_fname;
    frame.module_offset = frame.address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);

    if (frame.function_start != 0 && module != nullptr && !frame.module.empty()) {
        frame.symbol = module_symbols().name_of(frame.module, module->l_addr, frame.function_start);
    }
    // dladdr names the nearest exported symbol below the address, which for
    // a function that is not exported is some other function: the name is
    // taken only when it starts where the unwind tables say the function
    // starts.
    if (frame.symbol.empty() && info.dli_sname != nullptr && info.dli_saddr != nullptr) {
        auto symbol_start = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
        if (frame.function_start == 0) frame.function_start = symbol_start;
        if (symbol_start == frame.function_start) frame.symbol = demangle(info.dli_sname);
    }
    if (module != nullptr && !frame.module.empty()) {
        posix::SourceLine where = posix::source_line_of(frame.module, module->l_addr, call_site(frame.address));
        frame.file = std::move(where.file);
        frame.line = where.line;
    }
    return frame;
}

}  // namespace

[[gnu::noinline]] std::vector<std::uintptr_t> capture_return_addresses(std::size_t skip, std::size_t max_frames) {
    struct Walk {
        std::size_t to_skip;
        std::size_t max_frames;
        std::vector<std::uintptr_t> addresses;
    };
    // The unwinder's first frame is this function's own.
    Walk walk{skip + 1, max_frames, {}};
    walk.addresses.reserve(max_frames);
    _Unwind_Backtrace(
        [](_Unwind_Context* context, void* raw) -> _Unwind_Reason_Code {
            auto& walk = *static_cast<Walk*>(raw);
            if (walk.addresses.size() >= walk.max_frames) return _URC_END_OF_STACK;
            const std::uintptr_t address = _Unwind_GetIP(context);
            if (address == 0) return _URC_END_OF_STACK;
            if (walk.to_skip > 0) {
                --walk.to_skip;
            } else {
                walk.addresses.push_back(address);
            }
            return _URC_NO_REASON;
        },
        &walk);
    return std::move(walk.addresses);
}

std::vector<StackFrame> describe_return_addresses(std::span<const std::uintptr_t> addresses) {
    std::vector<StackFrame> frames;
    frames.reserve(addresses.size());
    for (std::uintptr_t address : addresses) frames.push_back(describe_frame(reinterpret_cast<void*>(address)));
    return frames;
}

}  // namespace platform
