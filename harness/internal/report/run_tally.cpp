// Making the tally of a run, with its log file when one is asked for.
#include "harness/internal/report/run_tally.hpp"

#include <utility>

namespace harness {

platform::Result<RunTally> make_run_tally(const std::optional<std::string>& logfile, bool show_output) {
    RunTally tally;
    tally.show_output = show_output;
    if (logfile) {
        auto file = LogFile::create(*logfile);
        if (!file) return platform::Unexpected{file.error()};
        tally.log_file.emplace(std::move(file).value());
    }
    return tally;
}

}  // namespace harness
