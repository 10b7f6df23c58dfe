#include "harness/internal/failure/failure_report.hpp"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/internal/failure/capture.hpp"
#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/failure/foreign_failure.hpp"
#include "harness/internal/failure/non_unwinding.hpp"
#include "harness/internal/model/environment_variables.hpp"
#include "platform/backtrace.hpp"
#include "platform/env.hpp"
#include "platform/thread.hpp"
#include "platform/thread_local_value.hpp"

namespace harness {

namespace {

constexpr std::size_t staging_size = 512;

// The report text, composed in a fixed area so that it can leave in one
// write. Once a piece does not fit, the area is given up and the pieces
// are kept as views, to be written one by one.
class Staging {
public:
    void add(std::string_view piece) {
        pieces_.push_back(piece);
        // Exactly 512 bytes still fit; with 500 used, a piece of 20 would make 520 and gives up
        // the area. A later, shorter piece may still be copied, which does no harm because
        // write_to then reads only pieces_.
        if (used_ + piece.size() > staging_size) {
            fits_ = false;
            return;
        }
        std::memcpy(bytes_ + used_, piece.data(), piece.size());
        used_ += piece.size();
    }

    template <typename Write>
    void write_to(Write write) const {
        if (fits_) {
            write(std::string_view(bytes_, used_));
            return;
        }
        for (std::string_view piece : pieces_) write(piece);
    }

private:
    char bytes_[staging_size];
    std::size_t used_ = 0;
    bool fits_ = true;
    // Views only: the text behind each piece must stay alive and unchanged until write_to has run.
    std::vector<std::string_view> pieces_;
};

std::uint64_t reported_thread_id() {
    std::uint64_t id = platform::current_thread_os_id();
    if (id != 0) return id;
    static std::atomic<std::uint64_t> next_sequence{1};
    // Thread-local, so a thread draws its number once and keeps it in later reports: the first
    // thread to need one gets 1, the next 2.
    thread_local const platform::ThreadLocalValue<std::uint64_t> sequence{next_sequence.fetch_add(1)};
    return sequence.value;
}

// The largest 64-bit value has 20 digits, so 24 characters always suffice and the error code of
// to_chars needs no check. The result points into out.
std::string_view decimal(char (&out)[24], std::uint64_t value) {
    auto end = std::to_chars(out, out + sizeof out, value).ptr;
    return std::string_view(out, static_cast<std::size_t>(end - out));
}

// Where BACKTRACE is read: the process's own environment until the first
// install hands in the entry's.
EnvReader& backtrace_env() {
    static EnvReader env = platform::get_env;
    return env;
}

BacktraceStyle read_backtrace_style() {
    platform::EnvVar var = backtrace_env()(variables::backtrace);
    switch (var.state) {
        case platform::EnvVar::State::Unset:
            return BacktraceStyle::Off;
        case platform::EnvVar::State::NotUnicode:
            return BacktraceStyle::Short;
        case platform::EnvVar::State::Set:
            break;
    }
    if (var.value == "0") return BacktraceStyle::Off;
    if (var.value == "full") return BacktraceStyle::Full;
    return BacktraceStyle::Short;
}

// Set under the reporter's lock, never reset.
bool note_written = false;

// The failure hook: every raise_failure comes here first.
void report_raised_failure(const TestFailure& failure) {
    try {
        // The thread is unwinding an earlier failure: this one could only
        // end in std::terminate, so the process ends here, with the report.
        if (std::uncaught_exceptions() > 0) {
            abort_non_unwinding(failure.message(), failure.where(), true);
        }
        report_failure(failure.message(), failure.where());
    } catch (...) {
        // The hook must not throw; a report that could not be written is
        // lost, the failure itself still travels.
    }
}

template <typename F>
std::uintptr_t address_of(F* function) {
    return reinterpret_cast<std::uintptr_t>(function);
}

// The functions whose frames end the failure machinery at the top of a
// short backtrace.
std::span<const std::uintptr_t> machinery_entries() {
    static const std::uintptr_t entries[] = {
        address_of(&raise_failure),
        address_of(&report_raised_failure),
        address_of(&report_failure),
        address_of(&report_main_thread_failure),
        address_of(static_cast<void (*)(const FatalSetting&)>(&stop_on_main_thread)),
        address_of(static_cast<void (*)(std::string, std::source_location)>(&stop_on_main_thread)),
        address_of(&handle_terminate),
        address_of(&abort_non_unwinding),
        address_of(&abort_non_unwinding_reported),
        address_of(static_cast<FailurePayload (*)(const SourcePosition&)>(&settle_caught_exception)),
        address_of(static_cast<FailurePayload (*)(const TestDescriptor&)>(&settle_caught_exception)),
    };
    return entries;
}

}  // namespace

namespace report_detail {

// Built at the first call, so it is ready even for a failure raised while static objects are being
// constructed.
std::recursive_mutex& report_lock() {
    static std::recursive_mutex lock;
    return lock;
}

void write_report(const Request& request) {
    std::lock_guard<std::recursive_mutex> held(report_lock());
    const BacktraceStyle style =
        request.handling_earlier_failure ? BacktraceStyle::Full : configured_backtrace_style();

    std::shared_ptr<CaptureBuffer> target;
    if (request.destination == Destination::ThreadTarget) target = capture_target();
    auto write = [&](std::string_view bytes) {
        if (target) target->append(bytes);
        else write_standard_error(bytes);
    };

    std::optional<std::string> own_name;
    std::string_view name = request.thread_name;
    if (name.empty()) {
        own_name = platform::current_thread_name();
        name = own_name ? std::string_view(*own_name) : std::string_view("<unnamed>");
    }
    char id_digits[24];
    char line_digits[24];
    char column_digits[24];

    Staging staging;
    staging.add("\nthread '");
    staging.add(name);
    staging.add("' (");
    staging.add(decimal(id_digits, reported_thread_id()));
    staging.add(") panicked at ");
    const std::string_view file = request.where.file != nullptr ? request.where.file : "";
    if (file.empty()) {
        staging.add("<unknown>");
    } else {
        staging.add(file);
        staging.add(":");
        staging.add(decimal(line_digits, request.where.line));
        staging.add(":");
        staging.add(decimal(column_digits, request.where.column));
    }
    staging.add(":\n");
    staging.add(request.message);
    staging.add("\n");
    staging.write_to(write);

    if (style == BacktraceStyle::Off) {
        if (!note_written) {
            note_written = true;
            write(backtrace_note);
        }
        return;
    }
    std::vector<platform::StackFrame> frames =
        request.streams_held ? platform::describe_return_addresses(platform::capture_return_addresses())
                             : platform::capture_backtrace();
    write(render_backtrace(style, frames, machinery_entries()));
}

}  // namespace report_detail

void install_failure_reporter(const EnvReader& env) {
    // Before any test runs, so no report reads it meanwhile.
    static std::once_flag once;
    std::call_once(once, [&] { backtrace_env() = env; });
    set_failure_hook(&report_raised_failure);
    std::set_terminate(&handle_terminate);
}

void report_failure(std::string_view message, const SourcePosition& where) {
    report_detail::write_report({message, where, false, report_detail::Destination::ThreadTarget, {}});
}

void report_main_thread_failure(std::string_view message, const SourcePosition& where) {
    report_detail::write_report({message, where, false, report_detail::Destination::StandardError, "main"});
}

BacktraceStyle configured_backtrace_style() {
    static const BacktraceStyle style = read_backtrace_style();
    return style;
}

}  // namespace harness
