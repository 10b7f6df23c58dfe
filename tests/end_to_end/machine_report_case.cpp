#include "machine_report_case.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "junit_schema_check.hpp"
#include "masking.hpp"
#include "run_case.hpp"

namespace e2e {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* xml_declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// The masks above, as the expected line holds them: the JSON text of the
// placeholder, quoted so that the line parses.
std::string with_quoted_placeholders(const std::string& line) {
    // A letter counts only straight after a quoted key and before a comma or closing brace:
    // "exec_time": T } becomes "exec_time": "T" }, while a T inside a longer text stays.
    static const std::regex placeholder("\": ([TMDN])( \\}|,)");
    return std::regex_replace(line, placeholder, "\": \"$1\"$2");
}

// One event read back: the same members in the same order, with the same
// decoded values; a masked figure must be a number that is not negative.
void expect_same_members(const Json& actual, const Json& expected) {
    ASSERT_TRUE(actual.is_object());
    // Equal sizes keep want from running past its end in the loop below, which tests only got.
    ASSERT_EQ(actual.size(), expected.size()) << actual.dump();
    auto want = expected.begin();
    for (auto got = actual.begin(); got != actual.end(); ++got, ++want) {
        ASSERT_EQ(got.key(), want.key());
        const Json& value = got.value();
        if (want.value() == "T" || want.value() == "M" || want.value() == "D") {
            EXPECT_TRUE(value.is_number() && value.get<double>() >= 0) << got.key() << ": " << value.dump();
        } else if (want.value() == "N") {
            EXPECT_TRUE(value.is_number_unsigned()) << got.key() << ": " << value.dump();
        } else if (value.is_string()) {
            // Decoded text can still hold a thread number where the row has TID, so it is masked
            // before the comparison.
            EXPECT_EQ(mask_run_figures(value.get<std::string>()), want.value().get<std::string>()) << got.key();
        } else {
            EXPECT_EQ(value, want.value()) << got.key();
        }
    }
}

void expect_json_reads_back(const std::string& out, const std::string& expected) {
    const std::vector<Json> actual = parsed_json_lines(out);
    const std::vector<Json> wanted = parsed_json_lines(with_quoted_placeholders(expected));
    ASSERT_EQ(actual.size(), wanted.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        // A fatal assertion in the helper leaves only the helper, so the lines after a bad one are
        // still compared.
        expect_same_members(actual[i], wanted[i]);
    }
}

}  // namespace

std::string mask_machine_figures(const std::string& text, bool timed) {
    static const std::regex exec_time("\"exec_time\": [0-9]+(\\.[0-9]+)?");
    static const std::regex bench_figures("\"median\": [0-9]+(\\.[0-9]+)?, \"deviation\": [0-9]+(\\.[0-9]+)?");
    static const std::regex throughput("\"mib_per_second\": [0-9]+");
    static const std::regex junit_time("time=\"[0-9]+(\\.[0-9]+)?\"");
    std::string masked = std::regex_replace(mask_run_figures(text), exec_time, "\"exec_time\": T");
    masked = std::regex_replace(masked, bench_figures, "\"median\": M, \"deviation\": D");
    masked = std::regex_replace(masked, throughput, "\"mib_per_second\": N");
    // Without timed, JUnit times stay as printed, so a row that expects time="0" checks the figure
    // itself.
    if (timed) masked = std::regex_replace(masked, junit_time, "time=\"T\"");
    return masked;
}

std::vector<Json> parsed_json_lines(const std::string& text) {
    std::vector<Json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        try {
            lines.push_back(Json::parse(line));
        } catch (const Json::exception& error) {
            ADD_FAILURE() << "not JSON: " << line << "\n" << error.what();
            // The null value takes the bad line's place, so that index i still belongs to line i +
            // 1.
            lines.push_back(Json());
        }
    }
    return lines;
}

Json result_event(const std::vector<Json>& events, const std::string& name) {
    for (const Json& event : events) {
        // A started event has its event member second, a result has its name there. The keys are
        // looked at only after type and name have matched, so a second member exists to be read.
        if (event.is_object() && event.value("type", "") == "test" && event.value("name", "") == name &&
            event.begin().key() == "type" && std::next(event.begin()).key() == "name") {
            return event;
        }
    }
    ADD_FAILURE() << "no result event of " << name;
    // An empty object lets the caller still ask for a member with a default after the failure.
    return Json::object();
}

ProgramRun run_machine(const std::string& program, const MachineCase& row) {
    std::vector<std::string> args = {"-Z", "unstable-options", "--format",
                                     row.format == MachineFormat::Json ? "json" : "junit"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    EnvList env = row.env;
    env.push_back(unlocked);
    return clean_run(program, args, env);
}

void expect_machine_output(const ProgramRun& run, const MachineCase& row) {
    const bool json = row.format == MachineFormat::Json;
    const std::string expected = json ? row.out : xml_declaration + row.out;
    EXPECT_EQ(mask_machine_figures(run.out, row.timed), expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, row.status);
    if (json) {
        expect_json_reads_back(run.out, expected);
    } else {
        machine_reports::expect_valid_junit(run.out);
    }
}

void expect_machine_run(const std::string& program, const MachineCase& row) {
    expect_machine_output(run_machine(program, row), row);
}

}  // namespace e2e
