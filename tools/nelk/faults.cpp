// Turns the NELK_FAULT list into the set of active faults.
#include "tools/nelk/faults.hpp"

#include <array>
#include <utility>

#include "platform/env.hpp"

namespace nelk {

namespace {

// Matching is by exact, case-sensitive text, so "Both" is unknown. A new fault needs an entry here
// and the array size raised with it: too many entries fail to compile, while too few leave a pair
// with an empty name.
constexpr std::array<std::pair<std::string_view, Fault>, 25> fault_names{{
    {"both", Fault::Both},
    {"neither", Fault::Neither},
    {"twice_on_one_line", Fault::TwiceOnOneLine},
    {"hook_only", Fault::HookOnly},
    {"after_stop", Fault::AfterStop},
    {"ignore_stop", Fault::IgnoreStop},
    {"info_late", Fault::InfoLate},
    {"info_never", Fault::InfoNever},
    {"session_number", Fault::SessionNumber},
    {"info_array", Fault::InfoArray},
    {"info_bom", Fault::InfoBom},
    {"crlf", Fault::Crlf},
    {"bad_utf8", Fault::BadUtf8},
    {"session_quote", Fault::SessionQuote},
    {"noisy_start", Fault::NoisyStart},
    {"noisy_delivery", Fault::NoisyDelivery},
    {"send_fail", Fault::SendFail},
    {"hook_exit1", Fault::HookExit1},
    {"send_daemon", Fault::SendDaemon},
    {"hook_daemon", Fault::HookDaemon},
    {"stop_daemon", Fault::StopDaemon},
    {"listen_daemon", Fault::ListenDaemon},
    {"late_ack", Fault::LateAck},
    {"check_then_claim", Fault::CheckThenClaim},
    {"kill_caller", Fault::KillCaller},
}};

// Cuts only spaces and tabs, and only at the two ends: "late ack" keeps its inner space and so
// matches no name. The result is a view into the caller's text, nothing is copied.
std::string_view trim_spaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

// Takes one entry per round off the front of the list. For "both, crlf," the rounds see "both",
// then "crlf" once its space is trimmed, then an empty entry that is skipped. A repeated name
// changes nothing, since the active faults are a set.
Outcome<Faults> parse_faults(std::string_view list) {
    Faults faults;
    while (true) {
        std::size_t comma = list.find(',');
        // Without a comma left, substr takes npos as its length and yields the whole rest, so the
        // last entry needs no case of its own.
        std::string_view entry = trim_spaces(list.substr(0, comma));
        if (!entry.empty()) {
            bool known = false;
            for (const auto& [name, fault] : fault_names) {
                if (name == entry) {
                    faults.add(fault);
                    known = true;
                }
            }
            if (!known) return platform::Unexpected{Problem{std::string("unknown fault \"") + std::string(entry) + "\" in " + std::string(fault_variable)}};
        }
        // Tested only after the entry has been handled, or the last one would be lost; it also
        // keeps npos + 1, which wraps to 0, from reaching remove_prefix.
        if (comma == std::string_view::npos) return faults;
        list.remove_prefix(comma + 1);
    }
}

namespace {

// A whole number from low to high, in decimal digits only.
std::optional<std::uint32_t> parse_whole_number(std::string_view text, std::uint32_t low, std::uint32_t high) {
    // Ten digits are as many as the largest 32-bit number has, and any ten fit easily in the
    // 64-bit sum below, so it cannot overflow. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Compared while still 64 bits wide: narrowed first, 4294967297 would turn into 1 and pass.
    if (value < low || value > high) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// The variable's value when it is set; checked whether or not late_ack is
// on, so that a malformed value is never silently ignored.
Outcome<std::optional<std::uint32_t>> whole_number_variable(std::string_view name, std::uint32_t low,
                                                            std::uint32_t high) {
    platform::EnvVar variable = platform::get_env(name);
    // Only an unset variable means "keep the default". One that is set to nothing goes on to the
    // parser, which refuses empty text, and ends as an error.
    if (variable.state == platform::EnvVar::State::Unset) return std::optional<std::uint32_t>{};
    std::optional<std::uint32_t> parsed = parse_whole_number(variable.value, low, high);
    if (!parsed) {
        return platform::Unexpected{Problem{std::string(name) + " must be a whole number from " + std::to_string(low) +
                                            " to " + std::to_string(high) + ", not \"" + variable.value + "\""}};
    }
    return parsed;
}

}  // namespace

Outcome<Faults> faults_from_environment() {
    platform::EnvVar value = platform::get_env(fault_variable);
    if (value.state == platform::EnvVar::State::NotUnicode) {
        return platform::Unexpected{Problem{std::string(fault_variable) + " is not valid Unicode"}};
    }
    // Set but empty gives the same result as unset: no faults.
    Outcome<Faults> faults = value.is_set() ? parse_faults(value.value) : Outcome<Faults>{Faults{}};
    if (!faults) return faults;
    // The lower bound keeps zero out of late_ack_one_in, where "one in 0" would have no meaning.
    // The defaults in Faults stand unless a value was given.
    auto one_in = whole_number_variable(late_ack_variable, 1, 1'000'000'000);
    if (!one_in) return platform::Unexpected{one_in.error()};
    if (one_in.value()) faults.value().late_ack_one_in = *one_in.value();
    auto delay = whole_number_variable(late_ack_ms_variable, 1, 60'000);
    if (!delay) return platform::Unexpected{delay.error()};
    if (delay.value()) faults.value().late_ack_delay = std::chrono::milliseconds{*delay.value()};
    return faults;
}

}  // namespace nelk
