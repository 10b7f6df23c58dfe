#include "harness/internal/run/running_tests.hpp"

#include <atomic>
#include <charconv>
#include <functional>
#include <mutex>
#include <utility>

#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/run/running_table.hpp"
#include "platform/process.hpp"
#include "platform/process_end.hpp"

namespace harness {

namespace {

// Made once, before the first test starts, and never freed: a watcher may
// read it until the process has ended.
std::atomic<detail::RunningTable*> table{nullptr};

// By name, whichever slot each test took, so that what is written does
// not depend on which worker started first; found by repeated search, since
// nothing may be allocated here.
bool comes_before(const TestDescriptor* left, const TestDescriptor* right) {
    if (left->name != right->name) return left->name < right->name;
    return std::less<>()(left, right);
}

// Only over a frozen table, so that every pass sees the same tests.
template <class Each>
void for_each_running(Each each) {
    const detail::RunningTable* current = table.load();
    if (current == nullptr) return;
    const detail::RunningEntry* after = nullptr;
    for (;;) {
        const detail::RunningEntry* next = nullptr;
        current->for_each_frozen([&](const detail::RunningEntry& entry) {
            if (after != nullptr && !comes_before(after->test, entry.test)) return;
            if (next == nullptr || comes_before(entry.test, next->test)) next = &entry;
        });
        if (next == nullptr) return;
        each(*next->test, next->buffer.get());
        after = next;
    }
}

// What the watchers read stays as it is from here on: the process is
// ending.
void freeze_running_tests() {
    if (detail::RunningTable* current = table.load()) current->freeze();
}

// "a, b, c", or "none" when no test runs, then a line break.
void write_running_names() {
    bool first = true;
    for_each_running([&](const TestDescriptor& test, const CaptureBuffer*) {
        if (!first) platform::write_crash_text(", ");
        platform::write_crash_text(test.name);
        first = false;
    });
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

void write_captured_output() {
    for_each_running([](const TestDescriptor& test, const CaptureBuffer* buffer) {
        if (buffer != nullptr) write_buffer(test.name, *buffer);
    });
}

// The buffer of the test that the crashing thread belongs to, when that
// test is no longer running (a thread it left behind, a worker's
// thread_local destructors after its test): null otherwise, and when the
// thread belongs to no test.
const CaptureBuffer* ended_test_of_this_thread() {
    const CaptureBuffer* own = thread_test_buffer();
    if (own == nullptr) return nullptr;
    bool running = false;
    for_each_running([&](const TestDescriptor&, const CaptureBuffer* buffer) { running = running || buffer == own; });
    return running ? nullptr : own;
}

void on_crash(std::string_view description) noexcept {
    freeze_running_tests();
    const CaptureBuffer* ended = ended_test_of_this_thread();
    platform::write_crash_text(crash_line_start);
    platform::write_crash_text(description);
    if (ended != nullptr) {
        platform::write_crash_text(" on a thread of ");
        platform::write_crash_text(ended->test_name());
        platform::write_crash_text(", which had ended,");
    }
    platform::write_crash_text(" while these tests were running: ");
    write_running_names();
    if (ended != nullptr) write_buffer(ended->test_name(), *ended);
    write_captured_output();
}

void on_exit_call(std::string_view function, std::string_view argument) noexcept {
    freeze_running_tests();
    platform::write_crash_text(exit_line_start);
    platform::write_crash_text(function);
    platform::write_crash_text("(");
    platform::write_crash_text(argument);
    platform::write_crash_text(") while these tests were running: ");
    write_running_names();
    platform::exit_process(failure_exit_status);
}

}  // namespace

void watch_run_ends() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::install_crash_watcher(on_crash);
        platform::install_exit_watcher(on_exit_call);
    });
}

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

}  // namespace harness
