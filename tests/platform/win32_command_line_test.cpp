// The command line split as CommandLineToArgvW splits it: the platform's
// own splitting (platform/win32/command_line.hpp) against shell32's, which
// this test program may import and the product does not, over a table of
// the lines its rules single out and a large number of generated ones.
// CMake leaves this file out of the POSIX build: only Windows has the
// function to compare with.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/command_line.hpp"
#include "platform/win32/wide_text.hpp"

namespace {

using Arguments = std::vector<std::wstring>;

Arguments shell32_split(const std::wstring& line) {
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(line.c_str(), &count);
    if (split == nullptr) return {L"<CommandLineToArgvW failed>"};
    Arguments arguments(split, split + count);
    LocalFree(split);
    return arguments;
}

// The line and both splits, readable in a failure message.
std::string shown(const std::wstring& line, const Arguments& ours, const Arguments& theirs) {
    auto quote = [](const std::wstring& text) { return "[" + platform::win32::to_utf8_lossy(text) + "]"; };
    std::string message = "line " + quote(line) + "\n  ours:";
    for (const std::wstring& argument : ours) message += " " + quote(argument);
    message += "\n  CommandLineToArgvW:";
    for (const std::wstring& argument : theirs) message += " " + quote(argument);
    return message;
}

TEST(Win32CommandLine, SplitsTheLinesItsRulesSingleOutAsCommandLineToArgvW) {
    const std::wstring lines[] = {
        // The program: quoted up to the next quote, with no escapes and
        // whatever follows the closing quote; unquoted up to a blank.
        L"prog",
        L"\"C:\\Program Files\\prog.exe\" a",
        L"\"C:\\dir\\\" a b",
        L"\"prog\"rest of it",
        L"\"unclosed program a b",
        L"\"\"",
        L"\"\" a",
        L"pro\"g a\" b",
        L"prog\\\"x y",
        L" leading blank",
        L"\tleading tab",
        L"   ",
        // Blanks: spaces and tabs only.
        L"p a  b\t\tc \t d",
        L"p a\nb\vc\rd",
        L"p trailing   ",
        // Backslashes.
        L"p a\\b c\\\\d",
        L"p \\\\server\\share",
        L"p trailing\\",
        L"p trailing\\\\",
        L"p \\\"a",
        L"p \\\\\"a b\"",
        L"p \\\\\\\"a",
        L"p \\\\\\\\\"a b\"",
        L"p \"a\\\\\" b",
        L"p \"a\\\" b\"",
        L"p \"C:\\dir\\\\\"",
        // Quotes, alone and in runs, inside and outside quote mode.
        L"p \"\"",
        L"p \"\" \"\"",
        L"p \"a b\"",
        L"p a\"b c\"d",
        L"p \"unclosed",
        L"p \"unclosed with  blanks  ",
        L"p \"\"\"",
        L"p \"\"\"\"",
        L"p \"\"\"\"\"",
        L"p \"\"\"\"\"\"",
        L"p \"\"\"\"\"\"\"",
        L"p \"a\"\"b\"",
        L"p \"a\"\"\"b\"",
        L"p \"a \"\" b\" c",
        L"p a\"\"b",
        L"p \\\"\"\"a",
        L"p \"\\\"\"",
        // Characters beyond ASCII, and an unpaired surrogate.
        L"p \u00e9t\u00e9 \"\u4e2d \u6587\"",
        L"p \xd800 x",
    };
    for (const std::wstring& line : lines) {
        const Arguments ours = platform::win32::split_command_line(line);
        const Arguments theirs = shell32_split(line);
        EXPECT_EQ(ours, theirs) << shown(line, ours, theirs);
    }
}

// Lines of up to 24 characters drawn from those the rules care about,
// with a fixed seed so that a failure comes back.
TEST(Win32CommandLine, SplitsGeneratedLinesAsCommandLineToArgvW) {
    const wchar_t alphabet[] = {L'a', L'b', L' ', L' ', L'\t', L'"', L'"', L'"', L'\\', L'\\', L'\n', L'\u00e9'};
    std::mt19937 random(20270104);
    std::uniform_int_distribution<std::size_t> length(1, 24);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    int failures = 0;
    constexpr int lines = 100000;
    for (int i = 0; i < lines && failures < 10; ++i) {
        std::wstring line(length(random), L'\0');
        for (wchar_t& c : line) c = alphabet[pick(random)];
        const Arguments ours = platform::win32::split_command_line(line);
        const Arguments theirs = shell32_split(line);
        if (ours != theirs) {
            ++failures;
            ADD_FAILURE() << shown(line, ours, theirs);
        }
    }
}

// An empty line has no program to split off: CommandLineToArgvW gives the
// executable's path, as process_arguments does in its place.
TEST(Win32CommandLine, AnEmptyLineIsLeftToTheCaller) {
    EXPECT_TRUE(platform::win32::split_command_line(L"").empty());
    const Arguments theirs = shell32_split(L"");
    ASSERT_EQ(theirs.size(), 1u);
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    EXPECT_EQ(theirs[0], path);
}

}  // namespace
