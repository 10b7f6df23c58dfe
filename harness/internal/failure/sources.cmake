target_sources(harness_library PRIVATE
  internal/failure/assertions.cpp
  internal/failure/backtrace_text.cpp
  internal/failure/capture.cpp
  internal/failure/failure.cpp
  internal/failure/failure_report.cpp
  internal/failure/fatal.cpp
  internal/failure/foreign_failure.cpp
  internal/failure/non_unwinding.cpp
  internal/failure/package_root.cpp
  internal/failure/standard_output.cpp
  internal/failure/threads.cpp
)
