// Spot checks of the injected faults: each must break exactly the promise it
// names, so the exactly-once check can be shown to catch it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs.hpp"
#include "platform/process.hpp"
#include "tests/nelk/nelk_sandbox.hpp"
#include "tests/nelk/wait_support.hpp"

namespace nelk_test {
namespace {

// A file that cannot be read gives the same empty string as an empty file. The info_never case
// below relies on this: it checks for "" where info.json should be missing.
std::string read_bytes(const std::string& path) {
    auto bytes = platform::read_file(path);
    return bytes ? bytes.value() : std::string();
}

TEST(NelkFaults, SessionFileFaultsBendInfoJson) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* fault;
        // Given info.json's bytes once the listener is ready (with
        // info_late: once the file has come).
        std::function<void(const std::string&)> check;
    };
    const std::vector<Case> cases = {
        {"info_bom",
         [&](const std::string& bytes) {
             ASSERT_EQ(bytes.substr(0, 3), bom);
             auto info = nlohmann::json::parse(bytes.substr(3));
             EXPECT_TRUE(info.at("session_id").is_string());
         }},
        {"session_number",
         [](const std::string& bytes) { EXPECT_TRUE(nlohmann::json::parse(bytes).at("session_id").is_number()); }},
        {"info_array", [](const std::string& bytes) { EXPECT_TRUE(nlohmann::json::parse(bytes).is_array()); }},
        {"session_quote",
         [](const std::string& bytes) {
             std::string session = nlohmann::json::parse(bytes).at("session_id").get<std::string>();
             EXPECT_NE(session.find('"'), std::string::npos) << session;
             EXPECT_NE(session.find('\\'), std::string::npos) << session;
         }},
        // Read once the listener has ended, when it would have written it.
        {"info_never", [](const std::string& bytes) { EXPECT_EQ(bytes, ""); }},
        // The listener says when it started and when it published.
        {"info_late",
         [](const std::string& bytes) {
             auto info = nlohmann::json::parse(bytes);
             auto delay = info.at("published_ns").get<std::uint64_t>() - info.at("started_ns").get<std::uint64_t>();
             EXPECT_GE(delay, 1'400'000'000u);
         }},
    };
    NelkSandbox sandbox;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        RunningListener listener = sandbox.listen(c.fault, 10, c.fault);
        wait_until_live(sandbox, c.fault);
        if (std::string(c.fault) == "info_late") {
            EXPECT_NE(sandbox.wait_for_session(c.fault), "") << "the late info.json never came";
        }
        // The listener publishes its session after it records itself, so
        // the file is read once the listener has ended: whatever it was to
        // write is there then.
        EXPECT_EQ(sandbox.stop(c.fault).status, 0);
        EXPECT_TRUE(listener.wait_for_exit()) << "the listener did not end after stop";
        c.check(read_bytes(sandbox.info_path(c.fault)));
    }
}

TEST(NelkFaults, ListenerLineFaultsShapeTheStream) {
    struct Case {
        const char* fault;
        std::function<std::string(const std::string& body)> expected;
    };
    const std::vector<Case> cases = {
        {"crlf", [](const std::string& body) { return "message from racesender: " + body + "\r\n"; }},
        {"twice_on_one_line",
         [](const std::string& body) { return "message from racesender: " + body + " " + body + "\n"; }},
        {"bad_utf8", [](const std::string& body) { return "nelk: \xFF\xFE stray bytes\n" + line_for(body); }},
    };
    NelkSandbox sandbox;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        auto [listener, session] = sandbox.listen_live(c.fault, 5, c.fault);
        std::string expected = c.expected(sandbox.send_token(c.fault, "body", c.fault));
        EXPECT_TRUE(listener.wait_for_output(expected)) << listener.output();
        EXPECT_EQ(sandbox.stop(c.fault).status, 0);
        EXPECT_EQ(listener.finish(), expected);
    }
}

TEST(NelkFaults, SendFailReadsItsInputAndExitsThree) {
    NelkSandbox sandbox;
    auto [listener, session] = sandbox.listen_live("refusing", 5);
    // Far more than a pipe holds: a sender that stopped reading early would
    // break the writer.
    std::string body = unique_token("body") + std::string(1 << 20, 'x');
    ProgramRun sent = sandbox.run({"send", "refusing", "racesender"}, body + "\n", "send_fail");
    EXPECT_EQ(sent.status, 3);
    EXPECT_EQ(sent.err, "nelk: send refused (injected fault)\n");
    EXPECT_EQ(sandbox.stop("refusing").status, 0);
    EXPECT_EQ(listener.finish(), "");
}

TEST(NelkFaults, HookExit1FailsTheHook) {
    NelkSandbox sandbox;
    ProgramRun hook = sandbox.hook_check_for("sess-1", "hook_exit1");
    EXPECT_EQ(hook.status, 1);
    EXPECT_EQ(hook.out, "");
}

TEST(NelkFaults, BothDeliversOnBothPathsWhicheverComesFirst) {
    NelkSandbox sandbox;
    // The listener prints first; hook-check then still prints what it took.
    LiveListener streaming = sandbox.listen_live("streaming", 5, "both");
    const std::string first = sandbox.send_token("streaming", "first", "both");
    ASSERT_TRUE(streaming.listener.wait_for_output(line_for(first))) << streaming.listener.output();
    EXPECT_EQ(sandbox.hook_check_for(streaming.session, "both").out, line_for(first));

    // The message is still pending; hook-check prints it without taking it.
    const LiveListener waiting = sandbox.listen_live("waiting", 5, "hook_only");
    const std::string second = sandbox.send_token("waiting", "second");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(sandbox.hook_check_for(waiting.session, "both").out, line_for(second));
    EXPECT_EQ(sandbox.stop("streaming").status, 0);
    EXPECT_EQ(sandbox.stop("waiting").status, 0);
}

TEST(NelkFaults, NeitherLeavesTheMessagePending) {
    NelkSandbox sandbox;
    auto [listener, session] = sandbox.listen_live("silent", 5, "neither");
    const std::string body = sandbox.send_token("silent", "body", "neither");
    EXPECT_EQ(sandbox.hook_check_for(session, "neither").out, "");
    EXPECT_EQ(sandbox.stop("silent", "neither").status, 0);
    EXPECT_EQ(listener.finish(), "");
    // Still there for a working hook-check.
    EXPECT_EQ(sandbox.hook_check_for(session).out, line_for(body));
}

TEST(NelkFaults, AfterStopDeliversOnlyWhenStopped) {
    NelkSandbox sandbox;
    auto [listener, session] = sandbox.listen_live("late", 5, "after_stop");
    const std::string body = sandbox.send_token("late", "body", "after_stop");
    EXPECT_EQ(sandbox.hook_check_for(session, "after_stop").out, "");
    EXPECT_EQ(listener.output(), "");
    EXPECT_EQ(sandbox.stop("late", "after_stop").status, 0);
    EXPECT_EQ(listener.finish(), line_for(body));
}

// The racy faults break the promise only when the two paths meet; a
// listener alone still prints every message once and leaves none pending.
// Every acknowledgement is the slow one here, which changes nothing alone.
TEST(NelkFaults, RacyFaultsDeliverOnceWhenTheListenerIsAlone) {
    for (const char* fault : {"late_ack", "check_then_claim"}) {
        SCOPED_TRACE(fault);
        NelkSandbox sandbox;
        const std::vector<std::pair<std::string, std::string>> every_ack_late{{"NELK_LATE_ACK_ONE_IN", "1"}};
        auto [listener, session] = sandbox.listen_live("racy", 5, fault, every_ack_late);
        const std::string first = sandbox.send_token("racy", "first", fault);
        const std::string second = sandbox.send_token("racy", "second", fault);
        ASSERT_TRUE(listener.wait_for_output(line_for(second))) << listener.output();
        EXPECT_EQ(sandbox.stop("racy", fault).status, 0);
        EXPECT_EQ(listener.finish(), line_for(first) + line_for(second));
        EXPECT_EQ(sandbox.hook_check_for(session, fault).out, "");
    }
}

// The race made certain: every acknowledgement is slow and outlasts the
// test, so a hook-check after the listener has printed finds the message
// still pending and delivers it a second time. The listener, still
// acknowledging, is killed at the end rather than stopped.
TEST(NelkFaults, LateAckLeavesTheMessagePendingForTheAcknowledgementsLength) {
    NelkSandbox sandbox;
    const std::vector<std::pair<std::string, std::string>> every_ack_a_minute{{"NELK_LATE_ACK_ONE_IN", "1"},
                                                                             {"NELK_LATE_ACK_MS", "60000"}};
    auto [listener, session] = sandbox.listen_live("late", 5, "late_ack", every_ack_a_minute);
    const std::string body = sandbox.send_token("late", "body", "late_ack");
    ASSERT_TRUE(listener.wait_for_output(line_for(body))) << listener.output();
    EXPECT_EQ(sandbox.hook_check_for(session, "late_ack").out, line_for(body));
}

TEST(NelkFaults, CheckThenClaimHookCheckTakesWhatItPrints) {
    NelkSandbox sandbox;
    const auto [listener, session] = sandbox.listen_live("racy", 5, "check_then_claim,hook_only");
    const std::string body = sandbox.send_token("racy");
    EXPECT_EQ(sandbox.hook_check_for(session, "check_then_claim").out, line_for(body));
    EXPECT_EQ(sandbox.hook_check_for(session, "check_then_claim").out, "");
    EXPECT_EQ(sandbox.stop("racy").status, 0);
}

TEST(NelkFaults, IgnoreStopOutlastsStopsBound) {
    NelkSandbox sandbox;
    auto [listener, session] = sandbox.listen_live("stubborn", 10, "ignore_stop");
    ProgramRun stopped = sandbox.stop("stubborn");
    EXPECT_EQ(stopped.status, 0);
    EXPECT_NE(stopped.err.find("still running"), std::string::npos) << stopped.err;
    auto exit = listener.child().try_wait();
    ASSERT_TRUE(exit.ok());
    EXPECT_FALSE(exit.value().has_value());
}

TEST(NelkFaults, DaemonFaultsLeaveAProcessHoldingTheCallsOutputUntilTheHomeIsGone) {
    struct Case {
        const char* fault;
        std::vector<std::string> args;
        std::string input;
        std::int32_t status;  // the call's own, which ends as usual
    };
    const std::vector<Case> cases = {
        {"send_daemon", {"send", "nobody", "racesender"}, "body\n", 1},
        {"hook_daemon", {"hook-check"}, NelkSandbox::payload_for("sess-1"), 0},
        {"stop_daemon", {"stop", "nobody"}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        NelkSandbox sandbox;
        platform::Child call = sandbox.start_child(c.args, c.fault, {{"NELK_SESSION_ID", "sess-1"}});
        platform::PipeWriter input = std::move(call.take_stdin()).value();
        ASSERT_TRUE(input.write_all(c.input).ok());
        input.close();
        auto status = call.wait();
        ASSERT_TRUE(status.ok());
        EXPECT_EQ(status.value(), c.status);

        // The call has ended, and its output has not: the process it left
        // behind holds it for as long as it lives, however long the read.
        auto held = platform::read_both_within(call.take_stdout(), std::nullopt, std::chrono::milliseconds(500));
        ASSERT_TRUE(held.ok());
        EXPECT_FALSE(held.value().ended);
        // Until the caller's home is gone: then the end comes.
        platform::remove_tree(sandbox.root());
        auto rest = platform::read_both_to_end(std::nullopt, call.take_stderr());
        EXPECT_TRUE(rest.ok());
    }
}

TEST(NelkFaults, SessionQuoteIsFoundOnlyFromAValidPayload) {
    NelkSandbox sandbox;
    const auto [listener, session] = sandbox.listen_live("quoted", 5, "session_quote,hook_only");
    const std::string body = sandbox.send_token("quoted");

    // The session pasted into the payload unescaped breaks the JSON.
    ProgramRun raw = sandbox.hook_check(session, "{\"session_id\":\"" + session + "\"}");
    EXPECT_EQ(raw.status, 0);
    EXPECT_EQ(raw.out, "");
    EXPECT_NE(raw.err, "");
    ProgramRun valid = sandbox.hook_check_for(session);
    EXPECT_EQ(valid.status, 0);
    EXPECT_EQ(valid.out, line_for(body));
    EXPECT_EQ(sandbox.stop("quoted").status, 0);
}

}  // namespace
}  // namespace nelk_test
