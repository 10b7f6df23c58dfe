// Turns the NELK_FAULT list into the set of active faults.
#include "tools/nelk/faults.hpp"

#include <array>
#include <utility>

#include "platform/env.hpp"

namespace nelk {

namespace {

constexpr std::array<std::pair<std::string_view, Fault>, 19> fault_names{{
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
    {"send_fail", Fault::SendFail},
    {"hook_exit1", Fault::HookExit1},
    {"late_ack", Fault::LateAck},
    {"check_then_claim", Fault::CheckThenClaim},
    {"kill_caller", Fault::KillCaller},
}};

std::string_view trim_spaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

Outcome<Faults> parse_faults(std::string_view list) {
    Faults faults;
    while (true) {
        std::size_t comma = list.find(',');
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
        if (comma == std::string_view::npos) return faults;
        list.remove_prefix(comma + 1);
    }
}

std::optional<std::uint32_t> parse_late_ack_one_in(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value < 1 || value > 1'000'000'000) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

Outcome<Faults> faults_from_environment() {
    platform::EnvVar value = platform::get_env(fault_variable);
    if (value.state == platform::EnvVar::State::NotUnicode) {
        return platform::Unexpected{Problem{std::string(fault_variable) + " is not valid Unicode"}};
    }
    Outcome<Faults> faults = value.is_set() ? parse_faults(value.value) : Outcome<Faults>{Faults{}};
    if (!faults) return faults;
    // Checked whether or not late_ack is on, so that a malformed value is
    // never silently ignored.
    platform::EnvVar one_in = platform::get_env(late_ack_variable);
    if (one_in.state != platform::EnvVar::State::Unset) {
        std::optional<std::uint32_t> parsed = parse_late_ack_one_in(one_in.value);
        if (!parsed) {
            return platform::Unexpected{Problem{std::string(late_ack_variable) +
                                                " must be a whole number from 1 to 1000000000, not \"" +
                                                one_in.value + "\""}};
        }
        faults.value().late_ack_one_in = *parsed;
    }
    return faults;
}

}  // namespace nelk
