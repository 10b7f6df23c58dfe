// Starting one test, and the worker's stack size.
#include "harness/internal/run/start_worker.hpp"

#include <memory>
#include <string>
#include <utility>

#include "harness/internal/model/environment_variables.hpp"
#include "harness/internal/text/numbers.hpp"
#include "harness/internal/run/benchmark_runner.hpp"
#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/failure/threads.hpp"

namespace harness {

namespace {

EnvReader& worker_env() {
    static EnvReader env = platform::get_env;
    return env;
}

}  // namespace

void read_worker_settings_from(const EnvReader& env) { worker_env() = env; }

std::size_t worker_stack_size(const platform::EnvVar& min_stack) {
    if (!min_stack.is_set()) return platform::default_stack_reservation;
    auto bytes = parse_decimal_u64(min_stack.value);
    if (!bytes) return platform::default_stack_reservation;
    return static_cast<std::size_t>(bytes.value());
}

std::size_t worker_stack_reservation() {
    static const std::size_t stack_size = worker_stack_size(worker_env()(variables::min_stack));
    return stack_size;
}

std::optional<platform::Thread> start_test(const TestOptions& options, bool force_ignore, std::size_t id,
                                           const RegisteredTest& test, ResultChannel& results) {
    if (force_ignore || test.descriptor.ignore) {
        results.send(FinishedTest{id, test.descriptor, TestOutcome::Ignored{}, std::nullopt, {}});
        return std::nullopt;
    }
    // Without --bench, benchmarks are plain tests that run their body once.
    if (options.run_benchmarks && test.is_benchmark()) {
        results.send(run_benchmark(id, test, options.no_capture));
        return std::nullopt;
    }

    const std::size_t stack_size = worker_stack_reservation();
    const WorkerSettings settings{options.no_capture, options.time_limits};
    // The worker's end is not watched (platform::Thread::watch_end): under
    // Wine the watch has been seen to fire for a worker that went on to
    // pass, failing it falsely. Until that is understood, a worker that
    // the system ends on the spot (TerminateThread) leaves the run waiting.
    auto started = spawn_platform_thread(
        std::string(test.descriptor.name),
        [settings, id, test, results = &results] { run_one_test(settings, id, test, *results); }, stack_size);
    if (started) return std::move(started).value();
    // At the system's limit on threads the test still runs, on this thread.
    if (started.error().kind == platform::ErrorKind::WouldBlock) {
        run_one_test(settings, id, test, results);
        return std::nullopt;
    }
    stop_on_main_thread("failed to spawn thread to run test: " + platform::describe(started.error()));
}

}  // namespace harness
