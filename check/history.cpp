/*
 * Writes time-stamped lines to a borrowed stream, which must outlive the object and its copies;
 * with no stream set, the writers return early. Both forms of note_with_errors end in the
 * three-argument one, which sends its heading through note and then writes the child's bytes
 * itself, indented to the column where note's text starts. Each call flushes, so its lines are out
 * before the next step begins.
 */
#include "check/history.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "check/output_tail.hpp"
#include "platform/utf8.hpp"

namespace check {

namespace {

// "   0.503 s  ": the time right-aligned, so that lines line up until a run
// takes 1,000 s; what a line carries under it is indented as far.
constexpr std::size_t time_width = 8;
// The 4 covers " s" and the two spaces that note puts before its text.
const std::string indent(time_width + 4, ' ');

}  // namespace

bool history_wanted(const platform::EnvVar& variable) { return variable.is_set() && variable.value != "0"; }

History::History(std::ostream& out, platform::MonotonicClock::time_point start) : out_(&out), start_(start) {}

History History::from_environment() {
    if (!history_wanted(platform::get_env(history_variable))) return History();
    return History(std::cout);
}

std::string History::time_of(platform::MonotonicClock::time_point moment) const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(moment - start_).count();
    // Adding 1000 keeps the leading zeros: 7 ms becomes "1007", then "007".
    const std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    return std::to_string(ms / 1000) + "." + fraction + " s";
}

void History::note(std::string_view text) const {
    if (!on()) return;
    std::string time = time_of(platform::monotonic_now());
    const std::size_t digits = time.size() - 2;  // without " s"
    if (digits < time_width) time.insert(0, time_width - digits, ' ');
    *out_ << time << "  " << text << '\n' << std::flush;
}

void History::note_with_errors(std::string_view text, std::string_view bytes) const {
    const std::size_t shown = std::min(bytes.size(), output_tail_size);
    // The full size goes along, so the heading can tell that the front was cut off.
    note_with_errors(text, bytes.substr(bytes.size() - shown), bytes.size());
}

void History::note_with_errors(std::string_view text, std::string_view bytes, std::size_t total) const {
    if (!on()) return;
    if (total == 0) {
        note(std::string(text) + "; nothing on its standard error");
        return;
    }
    std::string heading(text);
    heading += total > bytes.size() ? "; the last " + std::to_string(bytes.size()) + " of the " +
                                          std::to_string(total) + " bytes of its standard error:"
                                    : "; its standard error:";
    note(heading);
    std::string shown = platform::decode_utf8_lossy(bytes);
    // Drops one final line break, which would otherwise add an empty indented line; earlier blank
    // lines stay.
    if (shown.ends_with('\n')) shown.pop_back();
    std::string_view rest = shown;
    for (;;) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        *out_ << indent << line << '\n';
        // Tested after the write, so a last line without a line break is still printed.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    *out_ << std::flush;
}

}  // namespace check
