// docs/tool-contract.md against the code that makes the calls: every name,
// argument, variable, file, pause and bound the page gives is built here
// from the check's own constants and must stand in the page as written, so
// that a change to any of them fails until the page says it too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/duration_text.hpp"
#include "check/history.hpp"
#include "check/output_tail.hpp"
#include "check/sandbox_home.hpp"
#include "check/tests/stream_hook_race.hpp"
#include "check/tool_calls.hpp"
#include "check/tool_contract.hpp"
#include "platform/fs.hpp"
#include "tests/support/markdown.hpp"
#include "tests/support/require.hpp"

namespace {

using check::duration_text;

// A Markdown code span: stop becomes the word between two backquotes. Nothing is escaped, so a
// text that itself holds a backquote would end the span early.
std::string code(std::string_view text) { return "`" + std::string(text) + "`"; }

// The arguments as one command line for the page: {"send", "NAME"} gives "send NAME", and an empty
// list gives an empty line. Nothing is quoted, so an argument with a space in it would read as
// two.
std::string joined(const std::vector<std::string>& args) {
    std::string line;
    // The space goes in front of each argument once the line holds something, which leaves none at
    // either end. An empty first argument would therefore vanish without a trace.
    for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
    return line;
}

// One statement the page must make. The first member only names it in the failure message; the
// second is what is searched for.
struct Claim {
    const char* what;
    std::string text;  // as it stands in the page, white space aside
};

// Builds each expected passage from the check's constants and argument builders, set into wording
// copied from the page. A changed constant fails the test, and so does rewording the page around a
// value, in which case the literal here has to change with it. The KiB figure comes from an
// integer division, so a tail size that is no multiple of 1024 would be rounded down: 5000 would
// give 4.
std::vector<Claim> claims() {
    // Default-constructed, so the bounds claimed are the ones a WaitLimits has when nobody sets
    // others.
    const check::WaitLimits limits;
    // The page's placeholder goes through the same builders that take a real listener name, so the
    // command lines claimed below follow any change to the arguments or their order.
    const std::string name = "NAME";
    // Plain wording of the page, not taken from a constant: in the claims for names, only the
    // prefixes in front of it follow the code.
    const std::string unique = "_<process id>_<clock>";
    // A claim may stop in the middle of a sentence or table row, and the page is then free in what
    // follows. The HOME row is held up to its closing bar, while the QEV_HOME row is held only as
    // far as the word "folder".
    return {
        // The environment.
        {"HOME", "| " + code(check::env_home) + " | the sandbox home (below) |"},
        {"USERPROFILE", "| " + code(check::env_userprofile) + " | the sandbox home |"},
        {"QEV_HOME", "| " + code(check::env_qev_home) + " | the sandbox home's " + code(check::state_home_dir) +
                         " folder"},
        {"NELK_SESSION_ID", "| " + code(check::env_session_id) + " | for `hook-check` only"},
        // The sandbox home and its files.
        {"home's name", "named " + code(check::home_prefix) + " and a random part"},
        {"settings", code(std::string(check::host_dir) + "/" + std::string(check::host_settings_file)) + ": " +
                         code(check::settings_json("TOOL"))},
        {"live agents", code(std::string(check::host_dir) + "/" + std::string(check::live_agents_file)) + ": " +
                            code(check::live_agent_ids_json)},
        {"session file", code("$" + std::string(check::env_qev_home) + "/" + std::string(check::listeners_dir) +
                              "/NAME/" + std::string(check::session_file)) +
                             " (NAME is the listener's name, below), which the listener must have written within " +
                             duration_text(check::session_pause) + " of its start"},
        {"session member", "an object whose member " + code("\"" + std::string(check::session_id_member) + "\"") +
                               " is a string"},
        // The names made for each run.
        {"names", "NAME is the listener's name, " + code(std::string(check::listener_name_prefix) + unique) +
                      ", and the token is " +
                      code(std::string(check::token_prefix) + std::string(check::token_name_prefix) + unique)},
        // The calls.
        {"listener", "| listener | " + code(joined(check::listener_args(name))) + " | the check's own |"},
        {"send", "| send | " + code(joined(check::send_args(name))) +
                     " | the token and a line feed, then closed | must be 0 |"},
        {"hook-check", "| hook-check | " + code(joined(check::hook_check_args())) + " | " +
                           code(check::hook_payload("ID")) + " (ID the session id as a JSON string"},
        {"stop", "| stop | " + code(joined(check::stop_args(name))) + " | the null device | never looked at |"},
        // One run's pauses and bounds, in order.
        {"session pause", "It pauses " + duration_text(check::session_pause) +
                              " (it looks for no sign that the listener is ready), then reads " +
                              code(check::session_file) + " once"},
        {"send's bound", "Send gets " + duration_text(limits.send) +
                             " from the end of its input to its exit with both outputs at their ends"},
        {"send's bound, as the check says it", code("send must end within " + duration_text(limits.send) +
                                                    "; stderr: …")},
        {"pause before hook-check", "It pauses " + duration_text(check::hook_pause) + " after send has ended"},
        {"hook-check's bound", "hook-check gets " + duration_text(limits.hook_check) + ", as send does"},
        {"first sighting", "looking every " + duration_text(check::sighting_poll) + " for at most " +
                               duration_text(check::sighting_limit) + ". A token that does not show"},
        {"stop's bound", "stop gets " + duration_text(limits.stop) + ", as send does"},
        {"listener's exit", "looking every " + duration_text(check::exit_poll) + " for at most " +
                                duration_text(check::exit_limit) + " after stop has returned"},
        {"listener's output", "for at most " + duration_text(limits.stream_end) +
                                  ": a process that the listener started"},
        {"the bounds", "The " + duration_text(check::call_limit) + ", " + duration_text(check::sighting_limit) +
                           " and " + duration_text(check::exit_limit) + " bounds"},
        // What is counted, and what passes.
        {"stream's end", "an end that did not come within " + duration_text(limits.stream_end) +
                             " of the listener's end"},
        {"stop ignored", "the check kills it " + duration_text(check::exit_limit) + " after stop returned"},
        {"stream after stop", "(after the " + duration_text(check::sighting_limit) + " wait for a first sighting)"},
        {"stop hangs", "hangs (it is killed after " + duration_text(limits.stop) + ")"},
        // The history.
        {"history", "Set " + code(std::string(check::history_variable) + "=1") + " when you start the check"},
        {"history's bound", "its standard error (the last " + std::to_string(check::output_tail_size / 1024) +
                                " KiB)"},
    };
}

std::string read_text(const char* path) { return test_support::require(platform::read_file(path), path); }

TEST(ToolContractDoc, SaysWhatTheCodeDoes) {
    // The page and each claim go through the same one_line, so a passage still matches where the
    // page wraps it onto a new line.
    const std::string page = test_support::one_line(read_text(CONTRACT_DOC_PATH));
    // Each claim is searched for from the start of the page, so the order of the list does not
    // matter. A match shows that the text stands somewhere, not that it stands in the right
    // section or only once.
    for (const Claim& claim : claims()) {
        const std::string text = test_support::one_line(claim.text);
        // EXPECT, not ASSERT, so that one run reports every claim the page lacks.
        EXPECT_NE(page.find(text), std::string::npos) << claim.what << ": the page does not say\n  " << text;
    }
}

TEST(ToolContractDoc, IsLinkedFromTheReadme) {
    // The heading is part of the test: the link is looked for in the section under it, so renaming
    // the heading in the README means changing it here too.
    const std::string section =
        test_support::markdown_section(read_text(README_PATH), "## What the check asks of a tool");
    // Starting at the closing bracket leaves the link's own words free, while its target must
    // match to the letter.
    EXPECT_NE(section.find("](docs/tool-contract.md)"), std::string::npos) << section;
}

}  // namespace
