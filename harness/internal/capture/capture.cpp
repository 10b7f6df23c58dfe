#include "harness/internal/capture/capture.hpp"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <locale>
#include <memory>
#include <new>
#include <streambuf>
#include <utility>

#include "harness/internal/capture/standard_output.hpp"
#include "harness/internal/capture/thread_start_rule.hpp"
#include "platform/clock.hpp"
#include "platform/stdio.hpp"
#include "platform/stream_lock.hpp"
#include "platform/thread_local_value.hpp"

namespace harness {

void CaptureBuffer::append(std::string_view bytes) {
    std::lock_guard<std::mutex> held(lock_);
    bytes_.append(bytes);
}

std::string CaptureBuffer::copy_out() const {
    std::lock_guard<std::mutex> held(lock_);
    return bytes_;
}

std::string CaptureBuffer::take_out() {
    std::lock_guard<std::mutex> held(lock_);
    return std::exchange(bytes_, std::string());
}

namespace {

// The target is read on every write, so the fast path reads a plain
// pointer; the owning reference sits beside it, on the heap: a thread-local
// may hold no object with a destructor (platform/thread_local_value.hpp).
// Every thread that can hold a target clears it where it ends (a test's
// worker, spawn_thread's threads, the threads of the thread-start rule).
thread_local platform::ThreadLocalValue<CaptureBuffer*> current_target;
thread_local platform::ThreadLocalValue<std::shared_ptr<CaptureBuffer>*> owned_target;
// The same for the test the thread belongs to (thread_test_buffer): the
// plain pointer is what a crash watcher reads, and it is cleared before
// the reference changes.
thread_local platform::ThreadLocalValue<const CaptureBuffer*> current_test;
thread_local platform::ThreadLocalValue<std::shared_ptr<const CaptureBuffer>*> owned_test;

std::atomic<bool> installed{false};

// One lock per real stream, held around every write that reaches it, so
// that the capture guard can stop them all (standard output's is
// standard_output_lock). Recursive: the guard's own thread keeps writing
// after it took them.
std::recursive_mutex& stderr_lock() {
    static std::recursive_mutex lock;
    return lock;
}

// Sits in place of a standard stream's buffer. It has no buffer of its
// own, so each write is routed by the thread that makes it, and
// concurrent writers share no state here.
class RoutingStreamBuffer : public std::streambuf {
public:
    RoutingStreamBuffer(std::streambuf* real, std::recursive_mutex& real_lock) : real_(real), real_lock_(real_lock) {}

protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        char byte = traits_type::to_char_type(ch);
        return xsputn(&byte, 1) == 1 ? ch : traits_type::eof();
    }

    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        if (CaptureBuffer* target = current_target.value) {
            target->append(std::string_view(bytes, static_cast<std::size_t>(count)));
            return count;
        }
        std::lock_guard<std::recursive_mutex> held(real_lock_);
        return real_->sputn(bytes, count);
    }

    int sync() override {
        if (current_target.value != nullptr) return 0;
        std::lock_guard<std::recursive_mutex> held(real_lock_);
        return real_->pubsync();
    }

private:
    std::streambuf* real_;
    std::recursive_mutex& real_lock_;
};

void route(std::ostream& stream, std::recursive_mutex& real_lock) {
    stream.flush();
    // Never destroyed: the streams are flushed at the very end of the
    // process, after every static object is gone.
    auto* router = new RoutingStreamBuffer(stream.rdbuf(), real_lock);
    stream.rdbuf(router);
}

// What of a stream's state is the stream object's own (see capture.hpp).
struct StreamState {
    std::ios_base::fmtflags flags;
    std::streamsize width;
    std::streamsize precision;
    char fill;
    std::locale locale;
    std::ostream* tie;
    std::ios_base::iostate exceptions;
    std::ios_base::iostate state;

    static StreamState of(const std::ostream& stream) {
        return {stream.flags(),  stream.width(), stream.precision(),  stream.fill(),
                stream.getloc(), stream.tie(),   stream.exceptions(), stream.rdstate()};
    }

    // Writes only what differs: tests that run at the same time keep
    // writing through the stream.
    void put_back(std::ostream& stream) const {
        if (stream.flags() != flags) stream.flags(flags);
        if (stream.width() != width) stream.width(width);
        if (stream.precision() != precision) stream.precision(precision);
        if (stream.fill() != fill) stream.fill(fill);
        if (stream.getloc() != locale) stream.imbue(locale);
        if (stream.tie() != tie) stream.tie(tie);
        if (stream.exceptions() != exceptions || stream.rdstate() != state) {
            // The mask off first, so that the state can be set without a throw.
            stream.exceptions(std::ios_base::goodbit);
            stream.clear(state);
            stream.exceptions(exceptions);
        }
    }
};

struct SavedStreams {
    StreamState out;
    StreamState err;
    StreamState log;
};

std::mutex& saved_streams_lock() {
    static std::mutex lock;
    return lock;
}

// Replaced under the lock by each run, and left to the process's end: a
// worker that a fail-fast stop abandoned may still restore from it.
SavedStreams* saved_streams = nullptr;

void write_real(std::FILE* stream, std::string_view bytes) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

}  // namespace

std::shared_ptr<CaptureBuffer> capture_target() {
    std::shared_ptr<CaptureBuffer>* owned = owned_target.value;
    return owned != nullptr ? *owned : nullptr;
}

void set_capture_target(std::shared_ptr<CaptureBuffer> buffer) {
    if (!buffer) {
        clear_capture_target();
        return;
    }
    std::shared_ptr<CaptureBuffer>* owned = owned_target.value;
    if (owned == nullptr) {
        // Out of memory the thread goes on without a target: its output
        // reaches the real stream rather than nowhere.
        owned = new (std::nothrow) std::shared_ptr<CaptureBuffer>(std::move(buffer));
        if (owned == nullptr) return;
        owned_target.value = owned;
    } else {
        *owned = std::move(buffer);
    }
    current_target.value = owned->get();
    if (owned->get()->test_name().empty()) return;
    // The thread's test from now on; without the memory for it, the
    // thread's crash names no test, as before any was known.
    current_test.value = nullptr;
    if (owned_test.value == nullptr) {
        owned_test.value = new (std::nothrow) std::shared_ptr<const CaptureBuffer>(*owned);
        if (owned_test.value == nullptr) return;
    } else {
        *owned_test.value = *owned;
    }
    current_test.value = owned_test.value->get();
}

const CaptureBuffer* thread_test_buffer() noexcept { return current_test.value; }

void leave_thread_test() noexcept {
    current_test.value = nullptr;
    delete std::exchange(owned_test.value, nullptr);
}

void clear_capture_target() { (void)take_capture_target(); }

std::shared_ptr<CaptureBuffer> take_capture_target() {
    // The pointer goes first, so a write made while the reference is being
    // released goes to the real stream.
    current_target.value = nullptr;
    std::unique_ptr<std::shared_ptr<CaptureBuffer>> owned(std::exchange(owned_target.value, nullptr));
    return owned ? std::move(*owned) : nullptr;
}

void install_output_capture() {
    static std::once_flag once;
    std::call_once(once, [] {
        route(std::cout, standard_output_lock());
        route(std::cerr, stderr_lock());
        route(std::clog, stderr_lock());
        installed.store(true);
        install_thread_start_rule();
    });
}

bool output_capture_installed() { return installed.load(); }

std::shared_ptr<CaptureBuffer> capture_target_for_new_thread() {
    if (!output_capture_installed()) return nullptr;
    return capture_target();
}

void save_stream_state() {
    auto* saved = new SavedStreams{StreamState::of(std::cout), StreamState::of(std::cerr), StreamState::of(std::clog)};
    std::lock_guard<std::mutex> held(saved_streams_lock());
    delete std::exchange(saved_streams, saved);
}

void restore_stream_state() noexcept {
    try {
        std::lock_guard<std::mutex> held(saved_streams_lock());
        if (saved_streams == nullptr) return;
        saved_streams->out.put_back(std::cout);
        saved_streams->err.put_back(std::cerr);
        saved_streams->log.put_back(std::clog);
    } catch (...) {
        // A saved state that throws by itself (its error state under its own
        // exception mask) is as far back as it goes.
    }
}

void write_standard_error(std::string_view bytes) {
    std::lock_guard<std::recursive_mutex> held(stderr_lock());
    write_real(stderr, bytes);
}

void engage_capture_guard() {
    if (!output_capture_installed()) return;
    stderr_lock().lock();
    standard_output_lock().lock();
    platform::hold_standard_stream_locks();
    // The report's lines made so far come before the test's output.
    write_out_held_output();
    std::shared_ptr<CaptureBuffer> buffer = take_capture_target();
    write_real(stdout, buffer ? buffer->copy_out() : std::string());
}

}  // namespace harness
