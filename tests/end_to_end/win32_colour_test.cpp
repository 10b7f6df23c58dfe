// --color always with standard output in a file on Windows: colour goes
// through the console, which a file is not, so the file gets the plain
// report and nothing fails. The portable process layer offers no file as
// a child's output, so the child is started here directly.
#include <gtest/gtest.h>
#include <windows.h>

#include "clean_run.hpp"
#include "masking.hpp"
#include "platform/fs.hpp"
#include "sample_texts.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// The paths and arguments here are ASCII.
std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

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

    e2e::clear_inherited_settings();
    std::wstring command_line = L"\"" + widen(e2e::sample::program) +
                                L"\" --color always --test-threads 1 fail_returns_status ignore_with_reason pass_simple";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_device;
    startup.hStdOutput = file;
    startup.hStdError = null_device;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                               &process));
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
