// Standard output that cannot take the report, set up as only POSIX can:
// a full device, and no standard output at all. Each must end the listing
// or the run with the error on standard error and status 101.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.hpp"
#include "posix_child.hpp"
#include "sample_texts.hpp"

namespace {

std::string io_error(int code) {
    return "error: io error when listing tests: " + platform::describe(platform::os_error_from_code(code)) + "\n";
}

const std::vector<std::vector<std::string>> listing_and_run = {{"--list"}, {"--test-threads", "1", "pass_"}};

TEST(SampleOutputErrorPosix, FullDeviceEndsListingAndRun) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const std::vector<std::string>& args : listing_and_run) {
        SCOPED_TRACE(args.back());
        const e2e::posix::Ending ending = e2e::posix::run_with_stdout(e2e::sample::program, args, {}, full);
        EXPECT_EQ(ending.signal, 0);
        EXPECT_EQ(ending.status, 101);
        EXPECT_EQ(ending.err, io_error(ENOSPC));
    }
    close(full);
}

TEST(SampleOutputErrorPosix, ClosedStandardOutputEndsListingAndRun) {
    for (const std::vector<std::string>& args : listing_and_run) {
        SCOPED_TRACE(args.back());
        const e2e::posix::Ending ending = e2e::posix::run_with_stdout(e2e::sample::program, args, {}, -1);
        EXPECT_EQ(ending.signal, 0);
        EXPECT_EQ(ending.status, 101);
        EXPECT_EQ(ending.err, io_error(EBADF));
    }
}

}  // namespace
