#include "harness/internal/failure/fatal.hpp"

#include <cstdio>

#include "harness/failure.hpp"
#include "harness/internal/failure/failure_report.hpp"
#include "platform/process.hpp"

namespace harness {

void stop_on_main_thread(std::string message, std::source_location where) {
    report_main_thread_failure(message, SourcePosition::from(where));
    std::fflush(stdout);
    platform::exit_process(failure_exit_status);
}

}  // namespace harness
