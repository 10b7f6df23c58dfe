#pragma once
// What the command-line tests share: an environment the test fills in,
// which also remembers which variables were read, and a parse that runs
// against it and collects what was written to standard output.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "harness/internal/cli/parse_command_line.hpp"
#include "platform/env.hpp"

namespace harness {

// Readable failure output for whole-record comparisons.
inline void PrintTo(const TestOptions& o, std::ostream* os) {
    // Before the first item the text is just the opening bracket, so a size above 1 means that a
    // comma is due: a and b give ["a", "b"]. Quotes inside an item are not escaped.
    auto list = [](const std::vector<std::string>& items) {
        std::string text = "[";
        for (const std::string& item : items) text += (text.size() > 1 ? ", \"" : "\"") + item + "\"";
        return text + "]";
    };
    // Warn comes before critical, so 10 and 20 are shown as 10/20.
    auto pair = [](const ThresholdPair& p) {
        return std::to_string(p.warn.count()) + "/" + std::to_string(p.critical.count());
    };
    *os << "{list=" << o.list << " filters=" << list(o.filters) << " exact=" << o.exact << " skip=" << list(o.skip)
        << " force_run_in_process=" << o.force_run_in_process << " exclude_should_panic=" << o.exclude_should_panic
        << " ignored_selection=" << static_cast<int>(o.ignored_selection) << " run_tests=" << o.run_tests
        << " run_benchmarks=" << o.run_benchmarks << " logfile=" << (o.logfile ? *o.logfile : "<absent>")
        << " no_capture=" << o.no_capture << " color=" << static_cast<int>(o.color)
        << " format=" << static_cast<int>(o.format) << " shuffle=" << o.shuffle
        << " shuffle_seed=" << (o.shuffle_seed ? std::to_string(*o.shuffle_seed) : "<absent>")
        << " test_threads=" << (o.test_threads ? std::to_string(*o.test_threads) : "<absent>") << " time_limits=";
    if (o.time_limits) {
        *os << "{enforce=" << o.time_limits->enforce << " unit=" << pair(o.time_limits->unit)
            << " integration=" << pair(o.time_limits->integration)
            << " documentation=" << pair(o.time_limits->documentation) << "}";
    } else {
        *os << "<absent>";
    }
    *os << " fail_fast=" << o.fail_fast << " show_output=" << o.show_output << "}";
}

}  // namespace harness

namespace cli_test {

// An empty value is still Set, which differs from the default EnvVar that the reader gives for a
// name it does not find.
inline platform::EnvVar set_to(std::string value) {
    return {platform::EnvVar::State::Set, std::move(value)};
}
inline platform::EnvVar not_unicode() { return {platform::EnvVar::State::NotUnicode, {}}; }

class FakeEnv {
public:
    FakeEnv() = default;
    FakeEnv(std::initializer_list<std::pair<const std::string, platform::EnvVar>> vars) { state_->vars = vars; }

    FakeEnv& with(std::string name, platform::EnvVar var) {
        state_->vars[std::move(name)] = std::move(var);
        return *this;
    }

    // The lambda holds its own pointer to the state, so it stays usable after this FakeEnv is
    // gone. A lookup is logged before the search, so a variable that is not set counts as read as
    // well.
    harness::EnvReader reader() const {
        auto state = state_;
        return [state](std::string_view name) {
            state->reads.emplace_back(name);
            auto found = state->vars.find(std::string(name));
            return found == state->vars.end() ? platform::EnvVar{} : found->second;
        };
    }

    // Every name asked for, in order.
    const std::vector<std::string>& reads() const { return state_->reads; }

    // The log is not cleared between parses, so a read by an earlier parse with the same FakeEnv
    // counts too.
    bool was_read(std::string_view name) const {
        for (const std::string& read : state_->reads) {
            if (read == name) return true;
        }
        return false;
    }

private:
    struct State {
        std::map<std::string, platform::EnvVar> vars;
        std::vector<std::string> reads;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The unlock that unstable options need.
inline FakeEnv unlocked_env() { return FakeEnv{{"ALLOW_UNSTABLE_OPTIONS", set_to("1")}}; }

struct Parsed {
    harness::CommandLineResult result;
    std::string out;  // what went to standard output

    bool is_options() const { return std::holds_alternative<harness::TestOptions>(result); }
    bool is_help() const { return std::holds_alternative<harness::HelpShown>(result); }
    // The options (a copy, so that it may outlive the parse); a failure of
    // the test when the parse gave something else.
    harness::TestOptions options() const {
        // ADD_FAILURE marks the test as failed but does not leave it, so the caller still gets a
        // record to go on with: the default options at the end.
        if (auto error = std::get_if<harness::OptionError>(&result)) {
            ADD_FAILURE() << "option error: " << error->message;
        } else if (is_help()) {
            ADD_FAILURE() << "help shown";
        }
        auto options = std::get_if<harness::TestOptions>(&result);
        return options ? *options : harness::TestOptions{};
    }
    // The error message, or "<no error>".
    std::string error() const {
        auto error = std::get_if<harness::OptionError>(&result);
        return error ? error->message : "<no error>";
    }
};

// Parses "stream_hook_race" followed by args.
inline Parsed parse(std::vector<std::string> args, const FakeEnv& env = {}) {
    // The parser expects the program's own name first, and the usage line of the help screen shows
    // it. Callers pass only what follows.
    args.insert(args.begin(), "stream_hook_race");
    std::ostringstream out;
    harness::CommandLineResult result = harness::parse_command_line(args, env.reader(), out);
    return {std::move(result), out.str()};
}

}  // namespace cli_test
