// The delivery paths of nelk: the stream listener, send, hook-check and
// stop, and the race between the two paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs.hpp"
#include "tests/nelk/nelk_sandbox.hpp"
#include "tests/nelk/wait_support.hpp"

namespace nelk_test {
namespace {

TEST(NelkListener, PublishesItsSessionOnlyOnceItCanTakeAMessage) {
    NelkSandbox sandbox;
    RunningListener first = sandbox.listen("first", 10);
    RunningListener second = sandbox.listen("second", 10);

    // info.json comes last: whoever has read the session may send at once,
    // and a send finds the listener by its record.
    std::string first_session = sandbox.wait_for_session("first");
    EXPECT_TRUE(platform::path_exists(sandbox.record_path("first"))) << "session published before the record";
    std::string second_session = sandbox.wait_for_session("second");
    EXPECT_TRUE(platform::path_exists(sandbox.record_path("second"))) << "session published before the record";
    EXPECT_EQ(first_session.rfind("sess-", 0), 0u) << first_session;
    EXPECT_FALSE(second_session.empty());
    EXPECT_NE(first_session, second_session);
    EXPECT_EQ(sandbox.send("first", unique_token("body")).status, 0);
}

TEST(NelkDelivery, ListenerPrintsEachSentMessageOnceAndStopWaitsForItsExit) {
    NelkSandbox sandbox;
    auto [listener, session] = sandbox.listen_live("alpha", 10);

    std::string first = unique_token("first");
    std::string second = unique_token("second");
    ProgramRun sent = sandbox.send("alpha", first);
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out, "");
    // One CR LF at the end of the input is a line ending, not body.
    sent = sandbox.run({"send", "alpha", "racesender"}, second + "\r\n");
    EXPECT_EQ(sent.status, 0) << sent.err;
    ASSERT_TRUE(listener.wait_for_output(line_for(second))) << listener.output();

    ProgramRun stopped = sandbox.stop("alpha");
    EXPECT_EQ(stopped.status, 0) << stopped.err;
    auto exit = listener.child().try_wait();
    ASSERT_TRUE(exit.ok());
    EXPECT_TRUE(exit.value().has_value()) << "the listener still ran after stop returned";

    EXPECT_EQ(listener.finish(), line_for(first) + line_for(second));
}

TEST(NelkSend, FailsWithAMessageWhenNoListenerIsLive) {
    NelkSandbox sandbox;
    ProgramRun never_started = sandbox.send("ghost", unique_token("body"));
    EXPECT_NE(never_started.status, 0);
    EXPECT_NE(never_started.err.find("ghost"), std::string::npos) << never_started.err;

    const LiveListener gone = sandbox.listen_live("gone", 10);
    EXPECT_EQ(sandbox.stop("gone").status, 0);
    ProgramRun after_stop = sandbox.send("gone", unique_token("body"));
    EXPECT_NE(after_stop.status, 0);
    EXPECT_NE(after_stop.err.find("gone"), std::string::npos) << after_stop.err;
}

TEST(NelkHookCheck, ClaimsAPendingMessageOnce) {
    NelkSandbox sandbox;
    // With hook_only the listener leaves every message to hook-check.
    auto [listener, session] = sandbox.listen_live("hooked", 5, "hook_only");
    // Bytes a text-mode reader would fold or stop at must arrive unchanged.
    std::string body = unique_token("body") + "\r\nsecond\x1a line";
    ASSERT_EQ(sandbox.send("hooked", body).status, 0);

    ProgramRun first = sandbox.hook_check_for(session);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "message from racesender: " + body.substr(0, body.find('\r')) + "\\r\\nsecond\x1a line\n");
    ProgramRun second = sandbox.hook_check_for(session);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "");

    EXPECT_EQ(sandbox.stop("hooked").status, 0);
    EXPECT_EQ(listener.finish(), "");
}

TEST(NelkHookCheck, DeliversNothingUnlessPayloadAndSessionAgree) {
    NelkSandbox sandbox;
    const auto [listener, session] = sandbox.listen_live("picky", 5, "hook_only");
    const std::string body = sandbox.send_token("picky");

    struct Case {
        const char* what;
        std::string payload;
    };
    const std::vector<Case> rejected = {
        {"not JSON", "{\"session_id\":\"" + session},
        {"another session", NelkSandbox::payload_for(session + "x")},
        {"no session member", "{\"id\":\"" + session + "\"}"},
        {"a number as session", "{\"session_id\":7}"},
        {"an array", "[\"" + session + "\"]"},
        {"empty input", ""},
    };
    for (const Case& c : rejected) {
        ProgramRun hook = sandbox.hook_check(session, c.payload);
        EXPECT_EQ(hook.status, 0) << c.what;
        EXPECT_EQ(hook.out, "") << c.what;
        EXPECT_NE(hook.err, "") << c.what << ": no warning";
    }
    // Agreeing on a session nobody has is no error, and delivers nothing.
    ProgramRun unknown = sandbox.hook_check_for("sess-nobody");
    EXPECT_EQ(unknown.status, 0);
    EXPECT_EQ(unknown.out, "");

    // Nothing above took the message.
    EXPECT_EQ(sandbox.hook_check_for(session).out, line_for(body));
}

TEST(NelkListener, ExitsByItselfWhenItsStateIsRemoved) {
    NelkSandbox sandbox;
    auto [listener, session] = sandbox.listen_live("orphan", 10);
    platform::remove_tree(sandbox.state_home());
    EXPECT_TRUE(listener.wait_for_exit()) << "an orphaned listener kept running";
}

// A reader that went away ends the listener's output: it must leave as on
// a stop, its record removed, not be killed by a signal for writing.
TEST(NelkListener, ExitsAndRemovesItsRecordWhenItsReaderHasGone) {
    NelkSandbox sandbox;
    platform::Child child = sandbox.start_listener("unread", 10);
    // Closes the only read end of the listener's output.
    child.take_stdout().reset();
    RunningListener listener(std::move(child));
    wait_until_live(sandbox, "unread");

    ASSERT_EQ(sandbox.send("unread", unique_token("body")).status, 0);
    ASSERT_TRUE(listener.wait_for_exit()) << "the listener kept running with nobody reading it";
    EXPECT_EQ(listener.child().wait().value(), 1) << "-1 is death by a signal";
    EXPECT_FALSE(platform::path_exists(sandbox.record_path("unread")));
}

// A caller that gave up removes its whole home and never stops the listener;
// one that starts only after that must not bring the home back.
TEST(NelkListener, DoesNotRecreateARemovedHome) {
    NelkSandbox sandbox;
    std::string removed_home = platform::join_path(sandbox.root(), "removed");
    RunningListener listener =
        sandbox.listen("late", 10, "", {{"QEV_HOME", platform::join_path(removed_home, ".qev")}});
    ASSERT_TRUE(listener.wait_for_exit()) << "the listener ran on without a home";
    EXPECT_EQ(listener.child().wait().value(), 1);
    EXPECT_FALSE(platform::path_exists(removed_home));
}

// The two paths race for every message: send, then hook-check at once while
// the listener polls every few milliseconds. hook-check is started before
// the send and only waits for its payload, so that it reaches the inbox
// within the listener's pulse and both paths win some rounds. Whoever wins,
// each message must come out exactly once over both outputs together.
TEST(NelkRace, EachMessageComesOutExactlyOnceOverBothPaths) {
    NelkSandbox sandbox;
    const std::vector<std::pair<std::string, int>> listeners = {{"fast", 1}, {"slow", 10}};
    std::vector<RunningListener> running;
    std::vector<std::string> sessions;
    for (const auto& [name, pulse] : listeners) {
        LiveListener live = sandbox.listen_live(name, pulse);
        running.push_back(std::move(live.listener));
        sessions.push_back(live.session);
    }

    std::vector<std::string> bodies;
    std::string hook_output;
    for (int round = 0; round < 20; ++round) {
        std::size_t which = static_cast<std::size_t>(round) % listeners.size();
        std::string body = unique_token("race");
        bodies.push_back(body);
        StartedRun hook_check = sandbox.start_hook_check(sessions[which]);
        ASSERT_EQ(sandbox.send(listeners[which].first, body).status, 0);
        ProgramRun hook = hook_check.complete(NelkSandbox::payload_for(sessions[which]));
        ASSERT_EQ(hook.status, 0) << hook.err;
        hook_output += hook.out;
    }

    std::string stream_output;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        EXPECT_EQ(sandbox.stop(listeners[i].first).status, 0);
        stream_output += running[i].finish();
    }
    for (const std::string& body : bodies) {
        EXPECT_EQ(count_of(stream_output, body) + count_of(hook_output, body), 1u)
            << body << "\nstream:\n" << stream_output << "\nhook:\n" << hook_output;
    }
}

}  // namespace
}  // namespace nelk_test
