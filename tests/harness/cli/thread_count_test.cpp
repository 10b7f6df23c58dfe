// The effective thread count: --test-threads, else TEST_THREADS, else the
// processors the system reports. A malformed TEST_THREADS stops the
// program; process_test.cpp covers that in a child.
#include "harness/internal/cli/effective_thread_count.hpp"
#include "platform/thread.hpp"
#include "command_line_fixture.hpp"

namespace {

using cli_test::FakeEnv;
using cli_test::not_unicode;
using cli_test::set_to;

std::uint64_t processors() {
    std::size_t reported = platform::available_parallelism();
    return reported == 0 ? 1 : reported;
}

TEST(CliThreadCount, OptionThenVariableThenProcessors) {
    harness::TestOptions options;
    struct Case {
        FakeEnv env;
        std::uint64_t threads;
    };
    const Case cases[] = {
        {{}, processors()},
        {{{"TEST_THREADS", set_to("3")}}, 3},
        {{{"TEST_THREADS", set_to("+3")}}, 3},
        {{{"TEST_THREADS", set_to("18446744073709551615")}}, 18446744073709551615u},
        {{{"TEST_THREADS", not_unicode()}}, processors()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(harness::effective_thread_count(options, c.env.reader()).value(), c.threads);
    }
    EXPECT_GE(harness::effective_thread_count(options, FakeEnv().reader()).value(), 1u);

    // The option wins; the variable, even a malformed one, is not read.
    FakeEnv env{{"TEST_THREADS", set_to("zero")}};
    options.test_threads = 2;
    EXPECT_EQ(harness::effective_thread_count(options, env.reader()).value(), 2u);
    EXPECT_FALSE(env.was_read("TEST_THREADS"));
}

TEST(CliThreadCount, ParsingNeverReadsTestThreads) {
    // Help and listing must work whatever TEST_THREADS holds.
    FakeEnv env{{"TEST_THREADS", set_to("0")}};
    EXPECT_TRUE(cli_test::parse({"--list"}, env).is_options());
    EXPECT_TRUE(cli_test::parse({"--help"}, env).is_help());
    EXPECT_FALSE(env.was_read("TEST_THREADS"));
}

}  // namespace
