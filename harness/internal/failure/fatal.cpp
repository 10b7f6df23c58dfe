/*
 * Both overloads meet in the FatalSetting one, which reports, flushes and exits in that order.
 */
#include "harness/internal/failure/fatal.hpp"

#include <cstdio>

#include "harness/internal/failure/failure_report.hpp"
#include "platform/process.hpp"

namespace harness {

void stop_on_main_thread(const FatalSetting& setting) {
    report_main_thread_failure(setting.message, setting.where);
    // Pushes out buffered output while the process still runs.
    std::fflush(stdout);
    platform::exit_process(failure_exit_status);
}

void stop_on_main_thread(std::string message, std::source_location where) {
    stop_on_main_thread(FatalSetting(std::move(message), where));
}

}  // namespace harness
