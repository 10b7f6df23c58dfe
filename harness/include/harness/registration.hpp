#pragma once
// Marking test functions in C++ source. This is the one header test authors
// include; it stays light because every registration is paid for in compile
// time: a registration is constant data (its descriptor and function
// pointer, fixed at build time) plus one static object whose constructor,
// defined out of line, links the test into the registry.
//
//     #include "harness/registration.hpp"
//
//     HARNESS_TEST(adds_two_numbers) {
//         harness::assert_eq(1 + 1, 2);
//     }
//     HARNESS_TEST(rejects_empty_input, HARNESS_SHOULD_PANIC_WITH("empty input")) { parse(""); }
//     HARNESS_TEST(talks_to_the_network, HARNESS_IGNORE_WITH("needs a network")) { ... }
//     HARNESS_TEST(serves_a_real_client, HARNESS_INTEGRATION) { ... }
//     HARNESS_BENCH(sorts_a_million, timer) { timer.iter(...); }
//
// Markers, given after the name in any order:
//   HARNESS_SHOULD_PANIC              the test passes only if it raises a failure
//   HARNESS_SHOULD_PANIC_WITH(text)   ... a failure whose message contains text
//   HARNESS_IGNORE                    skipped unless ignored tests are asked for
//   HARNESS_IGNORE_WITH(reason)       ... with the reason shown for it
//   HARNESS_INTEGRATION               an integration test, not a unit test: it
//                                     gets TEST_TIME_INTEGRATION's time limits,
//                                     and the JUnit report's class "integration"
// At most one should-panic, one ignore and one kind marker per test; a second
// one is a compile error.
//
// Position of the name. The compiler reports the line and column of the
// macro invocation (the first letter of HARNESS_TEST / HARNESS_BENCH), not of
// a token inside it. The recorded name starts at that column plus the
// macro's name and its "(": exact when the invocation is written
// "HARNESS_TEST(name" on one line with no space before the name (as
// formatters write it), and not through a macro of one's own, whose
// invocation the compiler would report instead. Columns count bytes from 1;
// the end column is the start column plus the name's length.
//
// Source path. __FILE__ with the build's package root removed: a build
// whose compiler records absolute paths defines HARNESS_PACKAGE_ROOT as a
// string literal ending in a separator. The CMake targets harness::harness
// and harness::main define it for each executable that links them: the
// executable's HARNESS_PACKAGE_ROOT target property when set (an absolute
// folder), otherwise the top-level source folder of the project that added
// or found the harness. Without it, or for a file outside the root, the
// path is __FILE__ as the compiler spelt it. Separators are kept as they
// are. Failures raised in files under the root report their positions
// relative to it too. (This project's own build needs no root: its
// compiler records our files relative to the project's directory.) A file
// that the build compiles with HARNESS_SOURCE_PATH defined, as a string
// literal, records that as its tests' source path instead, with nothing
// removed: for a test whose package is a folder below the build's root, or
// a path in the platform's own form; failure positions keep __FILE__.
//
// Test functions registered here have internal linkage (two files may each
// have a test of the same name; both are registered); they are unit tests
// unless marked otherwise.
// A registration is a static object: a linker keeps it only when its object
// file is linked in, so put test sources in the executable itself (or an
// OBJECT library), not in a static library that nothing else references.
//
// Printing. What a test writes to std::cout, std::cerr and std::clog is
// captured into a buffer of its own and shown with its result, and so is
// what its threads write there (std::thread, std::async, pthread_create;
// on Windows not threads started with CreateThread or _beginthreadex).
// Nothing else is captured: output written with printf, puts or fwrite to
// stdout, straight to the standard handles (write(1, ...), WriteFile), or
// by a child process goes out as it is written, in the middle of the
// report, and with --format json between its JSON lines, where it breaks
// a reader that expects one JSON object per line. Print through std::cout
// and std::cerr instead.
//
// Tests run at the same time (--test-threads), and the buffers are all
// that is theirs: the stream objects, and with them the format flags, width,
// precision, fill, locale and error state, are shared by every test. A
// test that sets std::hex, std::setw, std::setprecision or a locale on
// std::cout changes how the tests running beside it print. So format into
// a stream of your own and write the finished text in one piece:
//
//     std::ostringstream line;
//     line << std::hex << std::setw(8) << value << '\n';
//     std::cout << line.str();
//
// (std::to_chars, or std::format where the standard library has it, do
// as well). One piece per line also keeps the lines of a test's own
// threads whole. Whatever a test leaves on the streams (std::hex, the bad
// bit, an exception mask) is put back when it ends, so it never reaches
// the tests after it; only those running beside it can see it.
//
// thread_local objects on the Windows build. MinGW-w64's GCC keeps
// thread_local objects in per-thread blocks from malloc, and its runtime
// would free a thread's blocks before running the destructors of the
// objects in them. An executable linked with the harness fixes that order
// when it starts, so a test's thread_local objects with destructors are
// destroyed on live storage at the end of every thread, however it was
// started. What still holds: code that touches a thread_local from a
// constructor with an explicit priority of 101 or less (constructor or
// init_priority attributes) runs before that fix and puts every thread
// back in the old order; in a DLL of your own, prefer thread_local values
// without destructors (pointers, integers) and release what they own
// yourself where the thread ends.

#include <initializer_list>
#include <source_location>
#include <string_view>

#include "harness/descriptor.hpp"

namespace harness {

// The benchmark timer a benchmark function is given; the benchmark runner
// defines it.
class Bencher;

// A test function made at run time, for example over data read at start-up.
// The harness runs only functions fixed when the executable is built:
// meeting one of these in the test table is a programming error.
class DynamicTest {
public:
    // The termination status of the test body (0 for success).
    virtual int run() = 0;

protected:
    ~DynamicTest() = default;
};

// What the harness calls for a test: a plain test function (takes nothing,
// returns nothing or a termination status), a benchmark function (takes the
// benchmark timer), or a function made at run time.
class TestFunction {
public:
    enum class Kind : unsigned char { Test, Benchmark, Dynamic };

    constexpr TestFunction(void (*test)()) noexcept : form_(Form::ReturnsNothing), returns_nothing_(test) {}
    constexpr TestFunction(int (*test)()) noexcept : form_(Form::ReturnsStatus), returns_status_(test) {}
    constexpr TestFunction(void (*benchmark)(Bencher&)) noexcept : form_(Form::Benchmark), benchmark_(benchmark) {}
    constexpr TestFunction(DynamicTest& test) noexcept : form_(Form::Dynamic), dynamic_(&test) {}

    constexpr Kind kind() const noexcept {
        switch (form_) {
            case Form::Benchmark: return Kind::Benchmark;
            case Form::Dynamic: return Kind::Dynamic;
            default: return Kind::Test;
        }
    }
    // Fixed when the executable is built (every kind but Dynamic).
    constexpr bool is_static() const noexcept { return form_ != Form::Dynamic; }

    // Calls a Test or Dynamic function and gives its termination status; a
    // function that returns nothing counts as status 0. Precondition: not a
    // benchmark.
    int call_test() const {
        switch (form_) {
            case Form::ReturnsNothing: returns_nothing_(); return 0;
            case Form::ReturnsStatus: return returns_status_();
            default: return dynamic_->run();
        }
    }
    // Precondition: kind() is Benchmark.
    void call_benchmark(Bencher& timer) const { benchmark_(timer); }

private:
    enum class Form : unsigned char { ReturnsNothing, ReturnsStatus, Benchmark, Dynamic };
    Form form_;
    union {
        void (*returns_nothing_)();
        int (*returns_status_)();
        void (*benchmark_)(Bencher&);
        DynamicTest* dynamic_;
    };
};

// One entry of the test table.
struct RegisteredTest {
    TestDescriptor descriptor;
    TestFunction function;

    constexpr bool is_benchmark() const noexcept { return function.kind() == TestFunction::Kind::Benchmark; }
};

// Puts a test into the registry. Made as an object of static storage
// duration, so that the test is registered before main starts; the test
// must live as long (static storage too). The markers above make one per
// test; code that builds its own RegisteredTest makes one the same way:
//     const harness::RegisteredTest my_test{my_descriptor, &my_body};
//     const harness::TestRegistration my_test_registration{my_test};
class TestRegistration {
public:
    explicit TestRegistration(const RegisteredTest& test) noexcept;
    TestRegistration(const TestRegistration&) = delete;
    TestRegistration& operator=(const TestRegistration&) = delete;

    const RegisteredTest& test() const noexcept { return test_; }
    const TestRegistration* next() const noexcept { return next_; }

private:
    const RegisteredTest& test_;
    const TestRegistration* next_;
};

// Makes a package root known to failure reports, which then show the
// positions of files under it relative to it. One is made in each file
// that includes this header while HARNESS_PACKAGE_ROOT is defined; like a
// TestRegistration, it and its root must have static storage duration.
class PackageRoot {
public:
    explicit PackageRoot(std::string_view root) noexcept;
    PackageRoot(const PackageRoot&) = delete;
    PackageRoot& operator=(const PackageRoot&) = delete;

    std::string_view root() const noexcept { return root_; }
    const PackageRoot* next() const noexcept { return next_; }

private:
    std::string_view root_;
    const PackageRoot* next_;
};

namespace detail {

struct Marker {
    enum class Kind : unsigned char { ShouldPanic, ShouldPanicWith, Ignore, IgnoreWith, Integration };
    Kind kind;
    std::string_view text;
};

// Not constexpr on purpose: reaching one during constant evaluation turns a
// misuse into a compile error that names it.
void two_should_panic_markers_on_one_test();
void two_ignore_markers_on_one_test();
void two_kind_markers_on_one_test();

constexpr std::string_view relative_source_path(std::string_view file, std::string_view package_root) {
    if (!package_root.empty() && file.starts_with(package_root)) file.remove_prefix(package_root.size());
    return file;
}

// macro_name_size is sizeof the invoking macro's name literal: its length
// plus one, which stands for the "(" before the test's name.
constexpr TestDescriptor describe(std::string_view name, std::size_t macro_name_size, std::string_view file,
                                  std::string_view package_root, std::source_location where,
                                  std::initializer_list<Marker> markers) {
    TestDescriptor descriptor;
    descriptor.name = name;
    descriptor.source_path = relative_source_path(file, package_root);
    descriptor.start_line = where.line();
    descriptor.start_col = where.column() + macro_name_size;
    descriptor.end_line = descriptor.start_line;
    descriptor.end_col = descriptor.start_col + name.size();
    descriptor.test_type = TestType::Unit;
    bool should_panic_seen = false;
    bool ignore_seen = false;
    bool kind_seen = false;
    for (const Marker& marker : markers) {
        switch (marker.kind) {
            case Marker::Kind::ShouldPanic:
            case Marker::Kind::ShouldPanicWith:
                if (should_panic_seen) two_should_panic_markers_on_one_test();
                should_panic_seen = true;
                descriptor.should_panic = marker.kind == Marker::Kind::ShouldPanic
                                              ? ShouldPanic{ShouldPanic::Kind::Yes, {}}
                                              : ShouldPanic{ShouldPanic::Kind::YesWithMessage, marker.text};
                break;
            case Marker::Kind::Ignore:
            case Marker::Kind::IgnoreWith:
                if (ignore_seen) two_ignore_markers_on_one_test();
                ignore_seen = true;
                descriptor.ignore = true;
                if (marker.kind == Marker::Kind::IgnoreWith) descriptor.ignore_message = marker.text;
                break;
            case Marker::Kind::Integration:
                if (kind_seen) two_kind_markers_on_one_test();
                kind_seen = true;
                descriptor.test_type = TestType::Integration;
                break;
        }
    }
    return descriptor;
}

}  // namespace detail
}  // namespace harness

#ifdef HARNESS_PACKAGE_ROOT
#define HARNESS_DETAIL_PACKAGE_ROOT HARNESS_PACKAGE_ROOT
// One per file: a file of another root in the same executable keeps its own.
namespace {
const ::harness::PackageRoot harness_detail_package_root{HARNESS_PACKAGE_ROOT};
}
#else
#define HARNESS_DETAIL_PACKAGE_ROOT ""
#endif

#ifdef HARNESS_SOURCE_PATH
#define HARNESS_DETAIL_SOURCE_PATH HARNESS_SOURCE_PATH
#else
#define HARNESS_DETAIL_SOURCE_PATH __FILE__
#endif

#define HARNESS_SHOULD_PANIC (::harness::detail::Marker{::harness::detail::Marker::Kind::ShouldPanic, {}})
#define HARNESS_SHOULD_PANIC_WITH(text) \
    (::harness::detail::Marker{::harness::detail::Marker::Kind::ShouldPanicWith, (text)})
#define HARNESS_IGNORE (::harness::detail::Marker{::harness::detail::Marker::Kind::Ignore, {}})
#define HARNESS_IGNORE_WITH(reason) (::harness::detail::Marker{::harness::detail::Marker::Kind::IgnoreWith, (reason)})
#define HARNESS_INTEGRATION (::harness::detail::Marker{::harness::detail::Marker::Kind::Integration, {}})

// HARNESS_TEST(name, markers...) { body }: a plain test, a function that
// takes nothing and returns nothing.
#define HARNESS_TEST(name, ...)                                                   \
    static void name();                                                           \
    HARNESS_DETAIL_REGISTER(name, sizeof("HARNESS_TEST"), &name, __VA_ARGS__)     \
    static void name()

// HARNESS_BENCH(name, timer, markers...) { body }: a benchmark, a function
// that takes the benchmark timer under the name given as timer.
#define HARNESS_BENCH(name, timer, ...)                                           \
    static void name(::harness::Bencher&);                                        \
    HARNESS_DETAIL_REGISTER(name, sizeof("HARNESS_BENCH"), &name, __VA_ARGS__)    \
    static void name([[maybe_unused]] ::harness::Bencher& timer)

#define HARNESS_DETAIL_REGISTER(name, macro_name_size, function, ...)                                    \
    static constinit const ::harness::RegisteredTest harness_detail_test_##name{                         \
        ::harness::detail::describe(#name, macro_name_size, HARNESS_DETAIL_SOURCE_PATH,                  \
                                    HARNESS_DETAIL_PACKAGE_ROOT,                                         \
                                    ::std::source_location::current(), {__VA_ARGS__}),                   \
        function};                                                                                       \
    static const ::harness::TestRegistration harness_detail_registration_##name{harness_detail_test_##name};
