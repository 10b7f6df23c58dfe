// Terminals on Windows: no terminal-capability database is shipped, so a
// description comes only from the built-in mintty one; otherwise the console
// is coloured through its text attributes.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/terminal.hpp"
#include "platform/win32/wide_text.hpp"

namespace platform {

namespace {

constexpr WORD white = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
constexpr WORD black = 0;

// The console's foreground bits for a colour number: the usual numbering
// has red in bit 0 and blue in bit 2, the console the other way round.
WORD foreground_bits(int colour) {
    static constexpr WORD by_number[8] = {
        black,
        FOREGROUND_RED,
        FOREGROUND_GREEN,
        FOREGROUND_RED | FOREGROUND_GREEN,
        FOREGROUND_BLUE,
        FOREGROUND_RED | FOREGROUND_BLUE,
        FOREGROUND_GREEN | FOREGROUND_BLUE,
        white,
    };
    WORD bits = by_number[colour & 7];
    if (colour >= 8 && colour <= 15) bits |= FOREGROUND_INTENSITY;
    return bits;
}

class ConsoleTerminal : public Terminal {
public:
    ConsoleTerminal() : output_(GetStdHandle(STD_OUTPUT_HANDLE)) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(output_, &info)) {
            foreground_ = info.wAttributes & 0x0F;
            background_ = (info.wAttributes >> 4) & 0x0F;
        }
    }

    bool changes_by_call() const override { return true; }

    std::string set_foreground(int colour) override {
        set(foreground_bits(colour));
        return {};
    }

    std::string reset() override {
        set(foreground_);
        return {};
    }

private:
    // Fails when standard output is no console (a file, a pipe); colour is
    // then simply not shown.
    void set(WORD foreground) { (void)SetConsoleTextAttribute(output_, foreground | (background_ << 4)); }

    HANDLE output_;
    WORD foreground_ = white;
    WORD background_ = black;
};

// The name of the pipe behind a handle, as "\name" without the device
// prefix; empty when it cannot be read.
std::string pipe_name(HANDLE handle) {
    std::vector<std::byte> buffer(sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(WCHAR));
    if (!GetFileInformationByHandleEx(handle, FileNameInfo, buffer.data(), static_cast<DWORD>(buffer.size()))) {
        return {};
    }
    const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer.data());
    std::wstring_view name(info->FileName, info->FileNameLength / sizeof(WCHAR));
    return win32::to_utf8_lossy(name);
}

}  // namespace

std::unique_ptr<Terminal> find_described_terminal(std::string_view) { return nullptr; }

std::unique_ptr<Terminal> make_console_terminal() { return std::make_unique<ConsoleTerminal>(); }

bool standard_output_is_terminal() {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == INVALID_HANDLE_VALUE || output == nullptr) return false;
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode)) return true;
    // The terminals of MSYS and Cygwin hand their programs a named pipe.
    if (GetFileType(output) != FILE_TYPE_PIPE) return false;
    return is_terminal_pipe_name(pipe_name(output));
}

}  // namespace platform
