// The child modes. Each sets itself up as the harness would, does one
// thing, and shows what came of it on its standard streams and in its
// exit status.
#include <pthread.h>

#include <cstdlib>
#include <exception>
#include <future>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "child.hpp"
#include "harness/internal/report/report_sink.hpp"
#include "harness/internal/failure/backtrace_text.hpp"
#include "harness/internal/capture/capture.hpp"
#include "harness/failure.hpp"
#include "harness/internal/failure/failure_report.hpp"
#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/capture/standard_output.hpp"
#include "harness/internal/failure/threads.hpp"
#include "harness/internal/run/running_tests.hpp"
#include "platform/clock.hpp"
#include "platform/env.hpp"
#include "platform/end_watchers.hpp"
#include "platform/this_process.hpp"
#include "platform/stdio.hpp"
#include "platform/thread.hpp"

namespace report_capture_test {

const std::source_location first_site = std::source_location::current();
const std::source_location second_site = std::source_location::current();
const std::source_location thread_site = std::source_location::current();
const std::source_location stop_site = std::source_location::current();
const std::source_location cleanup_site = std::source_location::current();

// Raises; kept out of line so that a short backtrace starts at this frame.
[[gnu::noinline]] void failing_step(const std::string& message, const std::source_location& site) {
    harness::raise_failure(message, site);
}
const unsigned failing_step_raise_line = __LINE__ - 2;

// Raises on the calling thread, as a test would, and catches the failure
// as the worker would.
void raise_and_catch(const std::string& message, const std::source_location& site) {
    auto body = [&] { failing_step(message, site); };
    try {
        harness::run_with_short_backtrace(body);
    } catch (const harness::TestFailure&) {
    }
}
const unsigned raise_and_catch_call_line = __LINE__ - 4;

namespace {

std::string my_id() { return std::to_string(platform::current_thread_os_id()); }

// Raises on a thread of its own with a buffer of its own; the buffer and
// the thread's id come back as records.
void raise_on_thread(std::optional<std::string> name, const std::string& label) {
    auto buffer = std::make_shared<harness::CaptureBuffer>();
    std::string id;
    auto thread = harness::spawn_platform_thread(std::move(name), [&] {
        harness::set_capture_target(buffer);
        id = my_id();
        raise_and_catch("failed on a thread", thread_site);
        harness::clear_capture_target();
    });
    if (!thread.ok() || !thread.value().join().ok()) {
        write_record("error", "thread");
        return;
    }
    write_record(label + "_id", id);
    write_record(label, buffer->copy_out());
}

int reports_captured() {
    auto buffer = std::make_shared<harness::CaptureBuffer>();
    harness::set_capture_target(buffer);
    raise_and_catch("first failure", first_site);
    raise_and_catch("second failure\nover two lines", second_site);
    harness::clear_capture_target();
    write_record("main_id", my_id());
    write_record("main", buffer->copy_out());
    raise_on_thread("named_reporting_thread", "named");
    raise_on_thread(std::nullopt, "unnamed");
    return 0;
}

// A failure on a thread of 64 KiB that the code under test started, as
// small as a test may make one, with a backtrace asked for: its report
// comes back as a record, the process lives on.
int reports_on_a_small_thread() {
    auto buffer = std::make_shared<harness::CaptureBuffer>();
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    auto raise_on_it = [](void* target) -> void* {
        harness::set_capture_target(*static_cast<std::shared_ptr<harness::CaptureBuffer>*>(target));
        raise_and_catch("failed on a small thread", thread_site);
        harness::clear_capture_target();
        return nullptr;
    };
    const int started = pthread_create(&thread, &attributes, raise_on_it, &buffer);
    pthread_attr_destroy(&attributes);
    if (started != 0 || pthread_join(thread, nullptr) != 0) {
        write_record("error", "thread");
        return 1;
    }
    write_record("small", buffer->copy_out());
    return 0;
}

int reports_stderr() {
    write_record("main_id", my_id());
    raise_and_catch("first failure", first_site);
    raise_and_catch("second failure", second_site);
    return 0;
}

int stop_on_main() {
    write_record("main_id", my_id());
    // A target on the main thread changes nothing: the harness's own
    // failures always go to standard error.
    harness::set_capture_target(std::make_shared<harness::CaptureBuffer>());
    harness::stop_on_main_thread("TEST_THREADS is `0`, should be a positive integer.", stop_site);
}

int streams() {
    harness::install_output_capture();
    std::cout << "out before\n";
    std::cerr << "err before\n";
    std::clog << "log before\n" << std::flush;

    auto buffer = std::make_shared<harness::CaptureBuffer>();
    harness::set_capture_target(buffer);
    std::cout << "o1 ";
    std::cerr << "e1 ";
    std::clog << "l1 ";
    std::cout << 42 << ' ' << std::flush;
    std::cerr << "e2\n";
    // A thread started now starts with the target; one started without a
    // target keeps the real streams.
    std::thread([] { std::cout << "from std::thread\n"; }).join();
    harness::clear_capture_target();
    std::thread([] { std::cout << "from std::thread without target\n" << std::flush; }).join();

    std::cout << "out after\n" << std::flush;
    write_record("captured", buffer->copy_out());
    return 0;
}

void* report_target(void*) {
    return harness::capture_target() ? const_cast<char*>("set") : const_cast<char*>("none");
}

// With a target on this thread but capture not installed, threads start
// without one, however they are started.
int threads_before_install() {
    harness::set_capture_target(std::make_shared<harness::CaptureBuffer>());
    auto seen = [] { return harness::capture_target() ? "set" : "none"; };
    std::string targets;
    std::thread([&] { targets += std::string("std::thread=") + seen(); }).join();
    targets += std::string(" async=") + std::async(std::launch::async, seen).get();
    pthread_t thread;
    void* result = const_cast<char*>("not started");
    if (pthread_create(&thread, nullptr, report_target, nullptr) == 0) pthread_join(thread, &result);
    targets += std::string(" pthread_create=") + static_cast<const char*>(result);
    auto spawned = harness::spawn_platform_thread(std::nullopt, [&] { targets += std::string(" spawn_thread=") + seen(); });
    if (!spawned.ok() || !spawned.value().join().ok()) targets += " spawn_thread=failed";
    harness::clear_capture_target();
    write_record("targets", targets);
    return 0;
}

// Read at run time, so that the compiler cannot see that the clean-up
// below always raises (it would then end in std::terminate before the
// first failure even leaves its raising point).
volatile bool cleanup_raises = true;

// Raises while the first failure is being unwound.
struct RaisesInCleanup {
    ~RaisesInCleanup() noexcept(false) {
        if (cleanup_raises) failing_step("failed during clean-up", cleanup_site);
    }
};

int unwinding(bool capture) {
    if (capture) {
        harness::install_output_capture();
        harness::set_capture_target(std::make_shared<harness::CaptureBuffer>());
    }
    std::cout << "id=" << my_id() << "\n" << std::flush;
    try {
        RaisesInCleanup cleanup;
        failing_step("first failure", first_site);
    } catch (...) {
    }
    std::cout << "not reached\n";
    return 0;
}

[[gnu::noinline]] void throws_foreign() { throw std::runtime_error("escaped a noexcept function"); }

[[gnu::noinline]] void throws_through_noexcept() noexcept { throws_foreign(); }

int terminate_on_thread() {
    harness::install_output_capture();
    harness::set_capture_target(std::make_shared<harness::CaptureBuffer>());
    std::cout << "main output\n";
    auto thread = harness::spawn_platform_thread("terminating_thread", [] {
        std::cout << "id=" << my_id() << "\n";
        throws_through_noexcept();
    });
    if (thread.ok()) (void)thread.value().join();
    std::cout << "not reached\n";
    return 0;
}

// A thread puts its test's output out through the capture guard, as a
// fatal end does, and then gives the main thread time to write a report
// line before it ends the process. The line must never come out: the
// report's writes wait for the lock that the guard holds for good.
int report_after_guard() {
    harness::install_output_capture();
    std::promise<void> guarded;
    std::thread([&] {
        harness::set_capture_target(std::make_shared<harness::CaptureBuffer>());
        std::cout << "dumped by the guard\n";
        harness::engage_capture_guard();
        guarded.set_value();
        platform::sleep_for(std::chrono::seconds(2));
        platform::exit_process(harness::failure_exit_status);
    }).detach();
    guarded.get_future().wait();
    (void)harness::ReportSink::standard_output().write("a report line\n");
    return 0;
}

int terminate_without_exception() {
    std::cerr << "id=" << my_id() << "\n";
    std::terminate();
}

// --- Held report output (harness/internal/capture/standard_output.hpp) ---
// A direct write, past the lock and the holding, marks where in the stream
// each step happens.

void direct(std::string_view bytes) { (void)platform::write_standard_output(bytes); }
void report(std::string_view bytes) { (void)harness::write_standard_output_locked(bytes); }

int held_until_passed_on() {
    harness::HeldReportOutput held(true);
    report("held 1\n");
    report("held 2\n");
    direct("direct 1\n");
    (void)held.pass_on();
    direct("direct 2\n");
    report("held 3\n");
    (void)held.stop();
    report("not held\n");
    direct("direct 3\n");
    return 0;
}

int held_not_asked() {
    harness::HeldReportOutput held(false);
    report("not held\n");
    direct("direct\n");
    return 0;
}

int held_to_its_end() {
    {
        harness::HeldReportOutput held(true);
        report("held\n");
        direct("direct\n");
    }
    direct("after\n");
    return 0;
}

// Lines that fill the room, one more, and one larger than the room.
int held_when_full() {
    const std::string line = std::string(999, 'x') + "\n";
    harness::HeldReportOutput held(true);
    for (std::size_t filled = 0; filled + line.size() <= harness::held_output_capacity; filled += line.size()) {
        report(line);
    }
    direct("full\n");
    report(line);
    direct("one more\n");
    report(std::string(harness::held_output_capacity + 1, 'y'));
    direct("larger than the room\n");
    return 0;
}

int held_before_guard() {
    harness::install_output_capture();
    harness::HeldReportOutput held(true);
    report("held\n");
    harness::set_capture_target(std::make_shared<harness::CaptureBuffer>());
    std::cout << "dumped by the guard\n";
    harness::engage_capture_guard();
    platform::exit_process(harness::failure_exit_status);
}

int held_before_watcher() {
    harness::HeldReportOutput held(true);
    report("held\n");
    if (!harness::take_standard_output_for_good()) direct("not taken\n");
    platform::write_crash_output("watcher\n");
    platform::exit_process(harness::failure_exit_status);
}

int held_taken_early(bool anything_held) {
    harness::HeldReportOutput held(true);
    if (anything_held) report("held\n");
    direct(harness::take_held_standard_output_for_good() ? "taken\n" : "not taken\n");
    platform::exit_process(harness::failure_exit_status);
}

// The ends of a run that no report sees, while lines are held
// (harness/internal/run/running_tests.hpp): no report's end is
// registered, so only the watcher's own start puts the held lines out.
int held_at_run_end(bool crash) {
    harness::watch_run_ends();
    harness::HeldReportOutput held(true);
    report("held\n");
    if (crash) std::abort();
    std::exit(3);
}

}  // namespace

}  // namespace report_capture_test

// The entry of every child mode (tests/support/child_mode.hpp).
int test_support::run_child_mode(std::string_view mode) {
    using namespace report_capture_test;
    platform::use_binary_standard_streams();
    if (platform::get_env(unset_backtrace_variable).is_set()) (void)platform::unset_env("BACKTRACE");
    harness::install_failure_reporter();

    if (mode == "reports-captured") return reports_captured();
    if (mode == "reports-stderr") return reports_stderr();
    if (mode == "reports-on-a-small-thread") return reports_on_a_small_thread();
    if (mode == "stop-on-main") return stop_on_main();
    if (mode == "streams") return streams();
    if (mode == "threads-before-install") return threads_before_install();
    if (mode == "unwinding-captured") return unwinding(true);
    if (mode == "unwinding-uncaptured") return unwinding(false);
    if (mode == "terminate-on-thread") return terminate_on_thread();
    if (mode == "terminate-without-exception") return terminate_without_exception();
    if (mode == "report-after-guard") return report_after_guard();
    if (mode == "held-until-passed-on") return held_until_passed_on();
    if (mode == "held-not-asked") return held_not_asked();
    if (mode == "held-to-its-end") return held_to_its_end();
    if (mode == "held-when-full") return held_when_full();
    if (mode == "held-before-guard") return held_before_guard();
    if (mode == "held-before-watcher") return held_before_watcher();
    if (mode == "held-taken-early") return held_taken_early(true);
    if (mode == "nothing-held-taken-early") return held_taken_early(false);
    if (mode == "held-at-exit-call") return held_at_run_end(false);
    if (mode == "held-at-crash") return held_at_run_end(true);
    std::cerr << "unknown child mode " << mode << "\n";
    return 2;
}
