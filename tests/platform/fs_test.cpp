// Private temporary directories, tree removal and renaming.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs.hpp"
#include "tests/support/require.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using test_support::require;

// Tries the platform's file functions on real directories: making unique ones, removing trees and
// renaming over an existing file. The fixture's tests work below dir_, while the first test makes
// and removes its own directories. This helper goes through u8string because a path built from a
// plain string is read in the native narrow encoding, which on Windows need not be UTF-8.
std::filesystem::path native(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A temporary directory for one test, removed when the test ends.
class PlatformTempDirTest : public ::testing::Test {
protected:
    // Only joins the name to the directory; whether anything exists there is up to the test.
    std::string path(const std::string& name) const { return dir_.join(name); }

    // gtest builds a new fixture object for each test, so no test sees another's files.
    test_support::TempDir dir_{"platform-fs-test-"};
};

TEST(PlatformTempDir, IsNewUniqueAbsoluteAndRemovable) {
    std::string first = require(platform::create_private_temp_dir("platform-unique-"), "first temp dir");
    std::string second = require(platform::create_private_temp_dir("platform-unique-"), "second temp dir");
    EXPECT_NE(first, second);
    for (const std::string& dir : {first, second}) {
        SCOPED_TRACE(dir);
        EXPECT_TRUE(platform::is_directory(dir));
        EXPECT_TRUE(native(dir).is_absolute());
        // The name comes back as char8_t, so it is copied into a plain string before the
        // comparison.
        auto name = native(dir).filename().u8string();
        // Searching backwards from position 0 can match only at the start, so 0 means the name
        // begins with the prefix.
        EXPECT_EQ(std::string(name.begin(), name.end()).rfind("platform-unique-", 0), 0u);
        EXPECT_TRUE(require(platform::list_directory(dir), "list new dir").empty());
        platform::remove_tree(dir);
        EXPECT_FALSE(platform::path_exists(dir));
    }
}

TEST_F(PlatformTempDirTest, RemoveTreeTakesNestedDirectoriesFilesAndReadOnlyFiles) {
    std::string root = path("tree");
    // Neither the root nor a exists yet, so this one call has to make all three levels.
    require(platform::create_directories(platform::join_path(platform::join_path(root, "a"), "b")), "mkdir a/b");
    require(platform::create_directories(platform::join_path(root, "empty")), "mkdir empty");
    require(platform::write_file(platform::join_path(root, "top.txt"), "top"), "write top");
    require(platform::write_file(platform::join_path(platform::join_path(root, "a"), "b.txt"), "b"), "write a/b.txt");
    std::string read_only = platform::join_path(platform::join_path(platform::join_path(root, "a"), "b"), "ro.txt");
    require(platform::write_file(read_only, "ro"), "write read-only file");
    // Windows refuses to delete a read-only file until that attribute is cleared, so the removal
    // has to deal with it.
    std::filesystem::permissions(native(read_only), std::filesystem::perms::owner_read);

    platform::remove_tree(root);
    EXPECT_FALSE(platform::path_exists(root));
    EXPECT_TRUE(platform::is_directory(dir_.path())) << "only the named tree goes";
}

TEST_F(PlatformTempDirTest, RemoveTreeOfAMissingPathDoesNothing) {
    platform::remove_tree(path("missing"));
    // Here even the parent is missing.
    platform::remove_tree(platform::join_path(path("missing"), "deeper"));
    EXPECT_TRUE(platform::is_directory(dir_.path()));
}

TEST_F(PlatformTempDirTest, RenameReplacesTheTargetAndFailsWithNotFoundOnceTheSourceIsGone) {
    std::string from = path("from.txt");
    std::string to = path("to.txt");
    require(platform::write_file(from, "new"), "write source");
    // The differing contents show afterwards which of the two files survived.
    require(platform::write_file(to, "old"), "write target");

    require(platform::rename_path(from, to), "rename over the target");
    EXPECT_EQ(require(platform::read_file(to), "read target"), "new");
    EXPECT_FALSE(platform::path_exists(from));

    // A second, racing rename of the same file must not succeed too.
    auto again = platform::rename_path(from, to);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, platform::ErrorKind::NotFound) << platform::describe(again.error());
    // The failed rename must also leave the target as the first one made it.
    EXPECT_EQ(require(platform::read_file(to), "read target again"), "new");
}

}  // namespace
