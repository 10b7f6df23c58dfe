// The check where Windows users have it: a temporary folder in a profile
// whose name has spaces and letters beyond ASCII, a tool installed in such
// a folder, and the check itself started from there. Each run must pass
// as the clean run does and leave nothing in the temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "clean_run.hpp"
#include "platform/fs.hpp"
#include "run_case.hpp"
#include "sample_texts.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

struct PathCase {
    const char* label;
    std::string program;
    bool spaced_temp;  // TMP, TEMP and TMPDIR in a folder of such a name
};

void PrintTo(const PathCase& row, std::ostream* out) { *out << row.label; }

const std::string passed_run = "\nrunning 1 test\ntest stream_and_hook_check_deliver_exactly_once ... ok\n" +
                               e2e::sample::summary(true, 1, 0, 0, 0, 0);

class CheckPaths : public testing::TestWithParam<PathCase> {
protected:
    test_support::TempDir root_{"check-paths-"};
};

TEST_P(CheckPaths, PassesAndLeavesNothingBehind) {
    const PathCase& row = GetParam();
    const std::string temp =
        row.spaced_temp
            ? platform::join_path(platform::join_path(root_.join("Ünïcode Späces"), "AppData"), "Local Temp")
            : root_.join("temp");
    ASSERT_TRUE(platform::create_directories(temp).ok()) << temp;
    const e2e::EnvList env{{"TMP", temp}, {"TEMP", temp}, {"TMPDIR", temp}};

    e2e::expect_run(row.program, {row.label, {}, env, 0, passed_run});

    auto left = platform::list_directory(temp);
    ASSERT_TRUE(left.ok());
    EXPECT_TRUE(left.value().empty()) << "left behind: " << left.value().front();
}

// What makes the rows above worth their passing: the check makes its homes
// in that folder, so a folder of the same name that is not there fails it.
TEST(CheckPathsControl, FailsWhereTheTemporaryFolderIsMissing) {
    const test_support::TempDir dir("check-paths-");
    const std::string missing = dir.join("Ünïcode Späces");
    const e2e::ProgramRun run =
        e2e::clean_run(CHECK_PROGRAM_PATH, {}, {{"TMP", missing}, {"TEMP", missing}, {"TMPDIR", missing}});
    EXPECT_EQ(run.status, 101);
    EXPECT_NE(run.out.find("sandbox_home.cpp"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("called `unwrap` on an error result"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CheckPaths,
    testing::Values(PathCase{"temporary_folder", CHECK_PROGRAM_PATH, true},
                    // Beside the tool it was built for: "Nelk Tööls".
                    PathCase{"tool_and_check_in_such_a_folder", SPACED_FOLDER_CHECK_PATH, false},
                    PathCase{"all_at_once", SPACED_FOLDER_CHECK_PATH, true}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.label); });

}  // namespace
