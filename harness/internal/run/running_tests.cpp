#include "harness/internal/run/running_tests.hpp"

#include <array>
#include <atomic>
#include <mutex>
#include <utility>

#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/capture/standard_output.hpp"
#include "harness/internal/run/running_table.hpp"
#include "platform/end_watchers.hpp"
#include "platform/this_process.hpp"

namespace harness {

namespace {

// Made once, before the first test starts, and never freed: a watcher may
// read it until the process has ended.
std::atomic<detail::RunningTable*> table{nullptr};

// Off once a main of one's own has its status back: an exit after the
// run is its own.
std::atomic<bool> exit_calls_watched{false};
// The report whose end a watcher writes, while one is made.
std::atomic<const RunEndReport*> end_report{nullptr};
// Set by the watcher as it begins; a report being released then waits for
// the end (RunEndReport).
std::atomic<bool> watcher_begun{false};

// What the watchers read stays as it is from here on: the process is
// ending. The running tests, by name.
std::span<const RunningAtEnd> freeze_running_tests() {
    detail::RunningTable* current = table.load();
    if (current == nullptr) return {};
    current->freeze();
    return current->frozen_in_order();
}

// "a, b, c", or "none" when no test runs, then a line break.
void write_running_names(std::span<const RunningAtEnd> running) {
    bool first = true;
    for (const RunningAtEnd& test : running) {
        if (!first) platform::write_crash_text(", ");
        platform::write_crash_text(test.test->name);
        first = false;
    }
    platform::write_crash_text(first ? "none\n" : "\n");
}

// What a test's buffer holds, under its heading.
void write_buffer(std::string_view name, const CaptureBuffer& buffer) {
    platform::write_crash_text("---- ");
    platform::write_crash_text(name);
    platform::write_crash_text(" stdout ----\n");
    bool ends_with_break = true;
    const bool read = buffer.try_read([&](std::string_view bytes) {
        platform::write_crash_text(bytes);
        if (!bytes.empty()) ends_with_break = bytes.back() == '\n';
    });
    if (!read) platform::write_crash_text("(not shown: a thread of the test was writing it)\n");
    if (!ends_with_break) platform::write_crash_text("\n");
}

void write_captured_output(std::span<const RunningAtEnd> running) {
    for (const RunningAtEnd& test : running) {
        if (test.buffer != nullptr) write_buffer(test.test->name, *test.buffer);
    }
}

// The buffer of the test that the crashing thread belongs to, when that
// test is no longer running (a thread it left behind, a worker's
// thread_local destructors after its test): null otherwise, and when the
// thread belongs to no test.
const CaptureBuffer* ended_test_of_this_thread(std::span<const RunningAtEnd> running) {
    const CaptureBuffer* own = thread_test_buffer();
    if (own == nullptr) return nullptr;
    for (const RunningAtEnd& test : running) {
        if (test.buffer == own) return nullptr;
    }
    return own;
}

// Standard output as the watcher writes the report's end: its lock taken
// for good at the first write, so that no line of the report's own comes
// after; nothing when it cannot be had. Only the one watcher that ends the
// process writes here.
enum class OutputHold { Untried, Held, Unavailable };
OutputHold output_hold = OutputHold::Untried;

// As the watcher begins: the lines the report holds go out before any of
// the watcher's own, standard error's included, when standard output is
// free right now; otherwise they go out as the report's end is written.
void write_held_report_lines() noexcept {
    if (output_hold == OutputHold::Untried && take_held_standard_output_for_good()) output_hold = OutputHold::Held;
}

void write_report_output(std::string_view bytes) noexcept {
    if (output_hold == OutputHold::Untried) {
        output_hold = take_standard_output_for_good() ? OutputHold::Held : OutputHold::Unavailable;
    }
    if (output_hold == OutputHold::Held) platform::write_crash_output(bytes);
}

void write_report_end(const RunEnd& end, std::span<const RunningAtEnd> running) {
    const RunEndReport* registered = end_report.load();
    if (registered == nullptr) return;
    EndOutput out(write_report_output);
    registered->report.write_run_end(end, registered->tally, running, out);
}

void on_crash(std::string_view description) noexcept {
    watcher_begun.store(true);
    write_held_report_lines();
    const std::span<const RunningAtEnd> running = freeze_running_tests();
    const CaptureBuffer* ended = ended_test_of_this_thread(running);
    std::array<std::string_view, 5> message{"the process crashed with ", description};
    std::size_t pieces = 2;
    if (ended != nullptr) {
        message[pieces++] = " on a thread of ";
        message[pieces++] = ended->test_name();
        message[pieces++] = ", which had ended";
    }
    const RunEnd end{"crash", std::span<const std::string_view>(message.data(), pieces)};
    platform::write_crash_text("error: ");
    for (std::string_view piece : end.message) platform::write_crash_text(piece);
    platform::write_crash_text(ended != nullptr ? ", while these tests were running: " : " while these tests were running: ");
    write_running_names(running);
    if (ended != nullptr) write_buffer(ended->test_name(), *ended);
    write_captured_output(running);
    write_report_end(end, running);
}

void on_exit_call(std::string_view function, std::string_view argument) noexcept {
    if (!exit_calls_watched.load()) return;
    watcher_begun.store(true);
    write_held_report_lines();
    const std::span<const RunningAtEnd> running = freeze_running_tests();
    const std::array<std::string_view, 5> message{"the run was ended by ", function, "(", argument, ")"};
    const RunEnd end{"exit", message};
    platform::write_crash_text("error: ");
    for (std::string_view piece : end.message) platform::write_crash_text(piece);
    platform::write_crash_text(" while these tests were running: ");
    write_running_names(running);
    write_report_end(end, running);
    platform::exit_process(failure_exit_status);
}

}  // namespace

void watch_run_ends() {
    exit_calls_watched.store(true);
    static std::once_flag once;
    std::call_once(once, [] {
        platform::install_crash_watcher(on_crash);
        platform::install_exit_watcher(on_exit_call);
    });
}

void stop_watching_exit_calls() { exit_calls_watched.store(false); }

void make_room_for_running_tests(std::size_t at_once) {
    static std::once_flag once;
    std::call_once(once, [at_once] { table.store(new detail::RunningTable(at_once)); });
}

RunningTest::RunningTest(const TestDescriptor& test, std::shared_ptr<const CaptureBuffer> buffer) noexcept
    : slot_(nullptr) {
    if (detail::RunningTable* current = table.load()) slot_ = current->take(test, std::move(buffer));
}

RunningTest::~RunningTest() { release(); }

bool RunningTest::release() noexcept {
    detail::RunningSlot* slot = std::exchange(slot_, nullptr);
    if (slot == nullptr) return false;
    return table.load()->give_back(*slot);
}

RunEndReport::RunEndReport(const ReportFormatter& report_formatter, const PublishedTally& published_tally) noexcept
    : report(report_formatter), tally(published_tally) {
    end_report.store(this);
}

RunEndReport::~RunEndReport() {
    end_report.store(nullptr);
    // A watcher that began before the store may hold this report still.
    if (watcher_begun.load()) platform::wait_for_process_end();
}

}  // namespace harness
