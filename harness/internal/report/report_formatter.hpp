#pragma once
// The interface every report format carries out: pretty and terse
// (human-readable), JSON event lines and JUnit XML (machine-readable).
// Operations run on the thread that drives the run or the listing, in the
// order listed; each returns the first output error at once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "harness/internal/model/output_error.hpp"
#include "harness/descriptor.hpp"
#include "harness/internal/model/run_event.hpp"
#include "harness/internal/report/run_end.hpp"

namespace harness {

struct RunTally;
class PublishedTally;

// What a listing counted, for its closing line.
struct ListingCounts {
    std::size_t tests = 0;
    std::size_t benchmarks = 0;
    std::size_t ignored = 0;  // listed entries whose ignore flag is set
};

// Every operation but run finish writes nothing unless a format says
// otherwise.
class ReportFormatter {
public:
    virtual ~ReportFormatter() = default;

    // Listing only.
    virtual OutputResult discovery_start() { return {}; }
    // kind_word is "test" or "benchmark".
    virtual OutputResult test_discovered(const TestDescriptor& /*test*/, std::string_view /*kind_word*/) {
        return {};
    }
    virtual OutputResult discovery_finish(const ListingCounts& /*counts*/) { return {}; }

    // A run.
    virtual OutputResult run_start(std::size_t /*test_count*/, std::optional<std::uint64_t> /*shuffle_seed*/) {
        return {};
    }
    virtual OutputResult test_start(const TestDescriptor& /*test*/) { return {}; }
    virtual OutputResult running_long(const TestDescriptor& /*test*/) { return {}; }
    // The tally as it stands before this result is counted. The result is
    // only read: what run finish shows of it, the tally keeps.
    virtual OutputResult test_result(const FinishedTest& /*result*/, const RunTally& /*tally*/) { return {}; }
    // Whether the run passed (the tally's failed count is 0).
    virtual platform::Result<bool> run_finish(const RunTally& tally) = 0;

    // The process is ending in the middle of the run, on any thread
    // (run_end.hpp): what the format leaves on standard output then, from
    // the published tally and the tests running, written to out with
    // nothing allocated and no lock taken. Nothing once run finish has
    // begun to write; nothing by default.
    virtual void write_run_end(const RunEnd& /*end*/, const PublishedTally& /*tally*/,
                               std::span<const RunningAtEnd> /*running*/, EndOutput& /*out*/) const noexcept {}
};

}  // namespace harness
