// A message whose file cannot be read right after it was claimed (on
// Windows another process may hold it open for a while) is still delivered
// by the path that claimed it: nobody else can deliver it any more.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/clock.hpp"
#include "platform/fs.hpp"
#include "tests/nelk/nelk_sandbox.hpp"
#include "tests/nelk/wait_support.hpp"

namespace nelk_test {
namespace {

using namespace std::chrono_literals;

// Longer than the old 2 s during which a claimer tried to read a message
// before it dropped it.
constexpr auto unreadable_for = 3s;

// Puts a message into the listener's inbox that its claimer cannot read:
// a file that holds no message yet (no line feed after a sender). Once the
// claim has renamed it to claimed/<id><suffix>, and after unreadable_for,
// the file gets the message.
class UnreadableMessage {
public:
    UnreadableMessage(const NelkSandbox& sandbox, std::string_view listener, std::string suffix,
                      std::string id = "00000000000000000001-1-0")
        : dir_(sandbox.listener_dir(listener)),
          id_(std::move(id)),
          claimed_(platform::join_path(platform::join_path(dir_, "claimed"), id_ + suffix)) {}

    void queue() const {
        std::string inbox = platform::join_path(dir_, "inbox");
        ASSERT_TRUE(platform::write_file(platform::join_path(inbox, id_ + ".msg"), "not yet").ok());
        // The listener may be silencing the bell this very moment, which on
        // Windows makes writing it fail for a while (send rings it so too).
        std::string doorbell = platform::join_path(dir_, "doorbell");
        ASSERT_TRUE(eventually([&] { return platform::write_file(doorbell, "").ok(); }));
    }

    bool claimed() const { return eventually([&] { return platform::path_exists(claimed_); }); }

    // Waits for the claim, then makes the message readable late.
    void make_readable_late(const std::string& body) const {
        ASSERT_TRUE(claimed()) << "never claimed: " << claimed_;
        platform::sleep_for(unreadable_for);
        // The claimer may have the file open for a moment.
        EXPECT_TRUE(eventually([&] { return platform::write_file(claimed_, "racesender\n" + body).ok(); }));
    }

private:
    std::string dir_;
    std::string id_;
    std::string claimed_;
};

TEST(NelkClaimedRead, ListenerDeliversAMessageThatItCouldNotReadAtFirst) {
    NelkSandbox sandbox;
    auto [listener, session] = sandbox.listen_live("patient", 10);
    UnreadableMessage message(sandbox, "patient", ".stream");
    ASSERT_NO_FATAL_FAILURE(message.queue());
    std::string body = unique_token("late");
    message.make_readable_late(body);

    EXPECT_TRUE(listener.wait_for_output(line_for(body))) << listener.output();
    EXPECT_EQ(sandbox.stop("patient").status, 0);
    EXPECT_EQ(listener.finish(), line_for(body));
}

TEST(NelkClaimedRead, HookCheckDeliversAMessageThatItCouldNotReadAtFirst) {
    NelkSandbox sandbox;
    // With hook_only the listener leaves the message to hook-check.
    const auto [listener, session] = sandbox.listen_live("patient", 10, "hook_only");
    UnreadableMessage message(sandbox, "patient", ".hook");
    ASSERT_NO_FATAL_FAILURE(message.queue());

    ProgramRun hook;
    std::thread host([&] { hook = sandbox.hook_check_for(session); });
    std::string body = unique_token("late");
    message.make_readable_late(body);
    host.join();

    EXPECT_EQ(hook.status, 0) << hook.err;
    EXPECT_EQ(hook.out, line_for(body)) << hook.err;
}

// At stop, the messages the listener still cannot read share one limit, so
// that it exits within the time stop waits for it however many there are.
TEST(NelkClaimedRead, ListenerGivingUpSeveralMessagesStillEndsWithinStopsWait) {
    NelkSandbox sandbox;
    auto [listener, session] = sandbox.listen_live("patient", 10);
    const UnreadableMessage first(sandbox, "patient", ".stream", "00000000000000000001-1-0");
    const UnreadableMessage second(sandbox, "patient", ".stream", "00000000000000000002-1-0");
    ASSERT_NO_FATAL_FAILURE(first.queue());
    ASSERT_NO_FATAL_FAILURE(second.queue());
    ASSERT_TRUE(first.claimed() && second.claimed());

    ProgramRun stopped = sandbox.stop("patient");
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(stopped.err.find("still running"), std::string::npos) << stopped.err;
    EXPECT_EQ(listener.finish(), "");
}

}  // namespace
}  // namespace nelk_test
