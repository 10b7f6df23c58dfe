// Line lookups through libdwfl: one session per module, each holding that
// module alone, opened on first use and kept for the process's life.
#include "platform/posix/source_lines.hpp"

#include <dwarf.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::posix {

namespace {

// Separate debug files are not looked for: the standard search may go to
// the network (debuginfod, when DEBUGINFOD_URLS is set), and a failure
// report must not wait on that.
int no_separate_debuginfo(Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
                          char**) {
    return -1;
}

char* no_debuginfo_path = nullptr;

const Dwfl_Callbacks callbacks = {
    .find_elf = nullptr,  // never asked: each module is reported with its file open
    .find_debuginfo = &no_separate_debuginfo,
    .section_address = &dwfl_offline_section_address,
    .debuginfo_path = &no_debuginfo_path,
};

// A session with the one module at path, or null when its file cannot be
// read or holds no debugging information.
Dwfl_Module* open_module(const std::string& path, std::uintptr_t load_bias) {
    // Opened here, close-on-exec: libdwfl's own open would leave the
    // descriptor to every child the program starts later.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    Dwfl* session = dwfl_begin(&callbacks);
    if (session == nullptr) {
        close(fd);
        return nullptr;
    }
    dwfl_report_begin(session);
    // The descriptor is the session's once the module is reported, and
    // still ours when it is not.
    Dwfl_Module* module = dwfl_report_elf(session, path.c_str(), path.c_str(), fd, load_bias, true);
    if (module == nullptr) close(fd);
    dwfl_report_end(session, nullptr, nullptr);
    Dwarf_Addr bias = 0;
    if (module == nullptr || dwfl_module_getdwarf(module, &bias) == nullptr) {
        dwfl_end(session);
        return nullptr;
    }
    return module;
}

// An address range of a function's own code, by file address.
struct FunctionRange {
    Dwarf_Addr low;
    Dwarf_Addr high;  // exclusive
    Dwarf_Die function;
};

void collect_functions(Dwarf_Die* parent, std::vector<FunctionRange>& into) {
    Dwarf_Die child;
    if (dwarf_child(parent, &child) != 0) return;
    do {
        int tag = dwarf_tag(&child);
        if (tag == DW_TAG_namespace) {
            collect_functions(&child, into);
        } else if (tag == DW_TAG_subprogram) {
            Dwarf_Addr base = 0;
            Dwarf_Addr low = 0;
            Dwarf_Addr high = 0;
            for (ptrdiff_t at = 0; (at = dwarf_ranges(&child, at, &base, &low, &high)) > 0;) {
                into.push_back({low, high, child});
            }
        }
    } while (dwarf_siblingof(&child, &child) == 0);
}

// The outermost inlined call under function whose code holds pc: the
// scopes in between are blocks of the function's own.
bool outermost_inlined_call(Dwarf_Die function, Dwarf_Addr pc, Dwarf_Die& call) {
    Dwarf_Die scope = function;
    for (;;) {
        Dwarf_Die child;
        if (dwarf_child(&scope, &child) != 0) return false;
        bool deeper = false;
        do {
            int tag = dwarf_tag(&child);
            if (tag != DW_TAG_inlined_subroutine && tag != DW_TAG_lexical_block && tag != DW_TAG_try_block &&
                tag != DW_TAG_catch_block) {
                continue;
            }
            if (dwarf_haspc(&child, pc) <= 0) continue;
            if (tag == DW_TAG_inlined_subroutine) {
                call = child;
                return true;
            }
            scope = child;
            deeper = true;
            break;
        } while (dwarf_siblingof(&child, &child) == 0);
        if (!deeper) return false;
    }
}

class ModuleLines {
public:
    explicit ModuleLines(Dwfl_Module* module) : module_(module) {}

    SourceLine find(Dwarf_Addr address) {
        if (module_ == nullptr) return {};
        SourceLine where;
        if (find_in_inlined_code(address, where)) return where;
        Dwfl_Line* line = dwfl_module_getsrc(module_, address);
        if (line == nullptr) return {};
        int number = 0;
        const char* file = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr);
        if (file == nullptr || number <= 0) return {};
        return {file, static_cast<unsigned>(number)};
    }

private:
    // When the call lies in code inlined into the frame's function, the
    // line table names a line of the innermost inlined function, while
    // the frame shows the function that holds them all: its position is
    // the call of the outermost inlined function.
    bool find_in_inlined_code(Dwarf_Addr address, SourceLine& where) {
        Dwarf_Addr bias = 0;
        Dwarf_Die* unit = dwfl_module_addrdie(module_, address, &bias);
        if (unit == nullptr) return false;
        const Dwarf_Addr pc = address - bias;
        const std::vector<FunctionRange>& functions = functions_of(unit);
        auto after = std::upper_bound(functions.begin(), functions.end(), pc,
                                      [](Dwarf_Addr value, const FunctionRange& f) { return value < f.low; });
        if (after == functions.begin() || pc >= (after - 1)->high) return false;

        Dwarf_Die call;
        Dwarf_Attribute attribute;
        Dwarf_Word file_index = 0;
        Dwarf_Word line = 0;
        Dwarf_Files* files = nullptr;
        std::size_t file_count = 0;
        if (!outermost_inlined_call((after - 1)->function, pc, call) ||
            dwarf_formudata(dwarf_attr(&call, DW_AT_call_file, &attribute), &file_index) != 0 ||
            dwarf_formudata(dwarf_attr(&call, DW_AT_call_line, &attribute), &line) != 0 || line == 0 ||
            dwarf_getsrcfiles(unit, &files, &file_count) != 0 || file_index >= file_count) {
            return false;
        }
        const char* file = dwarf_filesrc(files, file_index, nullptr, nullptr);
        if (file == nullptr) return false;
        where = {file, static_cast<unsigned>(line)};
        return true;
    }

    // The unit's functions by address, found in one walk of the unit on
    // first use: finding a function's scopes from the unit each time would
    // walk the entries of every header the unit includes, on every lookup.
    const std::vector<FunctionRange>& functions_of(Dwarf_Die* unit) {
        auto found = units_.find(dwarf_dieoffset(unit));
        if (found != units_.end()) return found->second;
        std::vector<FunctionRange> functions;
        collect_functions(unit, functions);
        std::sort(functions.begin(), functions.end(),
                  [](const FunctionRange& a, const FunctionRange& b) { return a.low < b.low; });
        return units_.emplace(dwarf_dieoffset(unit), std::move(functions)).first->second;
    }

    Dwfl_Module* module_;  // null when the module has no line information
    std::map<Dwarf_Off, std::vector<FunctionRange>> units_;
};

class Modules {
public:
    SourceLine find(const std::string& path, std::uintptr_t load_bias, std::uintptr_t address) {
        std::lock_guard<std::mutex> held(lock_);
        auto key = std::make_pair(path, load_bias);
        auto found = modules_.find(key);
        if (found == modules_.end()) found = modules_.try_emplace(key, open_module(path, load_bias)).first;
        return found->second.find(address);
    }

private:
    // libdwfl is not thread-safe.
    std::mutex lock_;
    // Kept also for a module without line information, so that it is not
    // read again.
    std::map<std::pair<std::string, std::uintptr_t>, ModuleLines> modules_;
};

}  // namespace

SourceLine source_line_of(const std::string& path, std::uintptr_t load_bias, std::uintptr_t address) {
    // Never destroyed: a failure can be reported on one thread while the
    // process exits on another.
    static Modules* modules = new Modules;
    return modules->find(path, load_bias, address);
}

}  // namespace platform::posix
