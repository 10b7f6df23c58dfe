target_sources(harness_library PRIVATE
  failure/assertions.cpp
  failure/backtrace_text.cpp
  failure/capture.cpp
  failure/failure.cpp
  failure/failure_report.cpp
  failure/fatal.cpp
  failure/foreign_failure.cpp
  failure/non_unwinding.cpp
  failure/package_root.cpp
  failure/threads.cpp
)
