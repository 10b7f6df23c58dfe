// --color always with standard output in a file on Windows: colour goes
// through the console, which a file is not, so the file gets the plain
// report and nothing fails. The portable process layer offers no file as
// a child's output, so the child is started here directly.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "clean_run.hpp"
#include "masking.hpp"
#include "platform/fs.hpp"
#include "sample_texts.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// The paths, arguments and variable names here are ASCII.
std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// This process's environment block without the settings that a clean run
// removes. The entries keep the system's order: Windows wants them sorted
// by name, and taking some out keeps them so.
std::wstring environment_without_settings() {
    std::vector<std::wstring> removed;
    for (const std::string& name : e2e::setting_names()) removed.push_back(widen(name));
    wchar_t* strings = GetEnvironmentStringsW();
    std::wstring block;
    if (strings == nullptr) {
        ADD_FAILURE() << "cannot read this process's environment";
        return std::wstring(2, L'\0');
    }
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
        // A name may start with '=' ("=C:=C:\dir"); the one that ends it comes later.
        const std::wstring_view text(entry);
        const std::wstring_view name = text.substr(0, text.find(L'=', 1));
        const bool is_removed = std::any_of(removed.begin(), removed.end(), [&](const std::wstring& other) {
            return CompareStringOrdinal(name.data(), static_cast<int>(name.size()), other.data(),
                                        static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
        });
        if (is_removed) continue;
        block += text;
        block += L'\0';
    }
    FreeEnvironmentStringsW(strings);
    if (block.empty()) block += L'\0';
    block += L'\0';
    return block;
}

TEST(SampleColourWin32, AlwaysIntoAFileWritesNoEscapeSequences) {
    const test_support::TempDir dir("e2e-colour-");
    const std::string path = dir.join("out.txt");

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE null_device = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inheritable, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(null_device, INVALID_HANDLE_VALUE);

    std::wstring environment = environment_without_settings();
    std::wstring command_line = L"\"" + widen(e2e::sample::program) +
                                L"\" --color always --test-threads 1 fail_returns_status ignore_with_reason pass_simple";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_device;
    startup.hStdOutput = file;
    startup.hStdError = null_device;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                               environment.data(), nullptr, &startup, &process));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(file);
    CloseHandle(null_device);

    EXPECT_EQ(status, 101u);
    auto written = platform::read_file(path);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(e2e::mask_run_figures(written.value()),
              "\nrunning 3 tests\n"
              "test fail_returns_status ... FAILED\n"
              "test ignore_with_reason ... ignored, needs a network\n"
              "test pass_simple ... ok\n"
              "\nfailures:\n\n" +
                  e2e::sample::fail_returns_status_block() +
                  "\nfailures:\n"
                  "    fail_returns_status\n" +
                  e2e::sample::summary(false, 1, 1, 1, 0, e2e::sample::test_count - 3));
}

}  // namespace
