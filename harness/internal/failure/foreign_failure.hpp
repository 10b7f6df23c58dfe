#pragma once
// Exceptions that end a test without having been raised through
// raise_failure: a std::exception from a library, or a thrown value of any
// other type. They count as the test's failure like a raised one.
//
// The payload, for the outcome rules:
//   - TestFailure (raised through raise_failure): its message;
//   - std::exception: its what() text;
//   - a thrown text (std::string, std::string_view, const char*): the text;
//   - any other value: not a text, known by its demangled type name.
//
// Use inside the catch (...) block that catches what the test function let
// escape, while the thread's capture target is still set:
//   try { run test } catch (...) { payload = settle_caught_exception(descriptor); }
//
// Not for a thread's forced unwind (abi::__forced_unwind: pthread_exit or a
// cancellation on Linux). It is no failure and has no payload, and a
// handler that does not rethrow it aborts the process ("FATAL: exception
// not rethrown"): catch it first and rethrow it,
//   catch (abi::__forced_unwind&) { settle the thread's end; throw; }
//   catch (...) { payload = settle_caught_exception(descriptor); }

#include "harness/descriptor.hpp"
#include "harness/failure.hpp"
#include "harness/internal/failure/failure_report.hpp"

namespace harness {

// The payload of the exception being handled (call inside a catch block or
// a terminate handler). Writes nothing.
FailurePayload payload_of_current_exception();

// The payload of the exception being handled, and its failure report
// written now on the calling thread when nobody wrote one yet: a
// TestFailure was reported where it was raised, a foreign exception is
// reported here. A foreign exception's raising point is unknown; the
// report shows where instead.
FailurePayload settle_caught_exception(const SourcePosition& where);

// The same for a test's worker: the report shows the test's own source
// position (its path, start line and start column), or "<unknown>" when
// the test has no source path.
FailurePayload settle_caught_exception(const TestDescriptor& test);

// Whether the exception being handled is a TestFailure, whose report was
// written where it was raised.
bool current_exception_was_reported();

}  // namespace harness
