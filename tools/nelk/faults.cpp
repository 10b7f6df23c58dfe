// Turns the NELK_FAULT list into the set of active faults.
#include "tools/nelk/faults.hpp"

#include <array>
#include <utility>

#include "platform/env.hpp"

namespace nelk {

namespace {

constexpr std::array<std::pair<std::string_view, Fault>, 17> fault_names{{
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

Outcome<Faults> faults_from_environment() {
    platform::EnvVar value = platform::get_env(fault_variable);
    if (value.state == platform::EnvVar::State::NotUnicode) {
        return platform::Unexpected{Problem{std::string(fault_variable) + " is not valid Unicode"}};
    }
    if (!value.is_set()) return Faults{};
    return parse_faults(value.value);
}

}  // namespace nelk
