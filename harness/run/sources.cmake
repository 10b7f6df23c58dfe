target_sources(harness PRIVATE
  run/failure.cpp
  run/assertions.cpp
  run/threads.cpp
  run/fatal.cpp
  run/capture.cpp
  run/backtrace_text.cpp
  run/failure_report.cpp
  run/non_unwinding.cpp
  run/foreign_failure.cpp
  run/registry.cpp
  run/time_limits.cpp
  run/outcome.cpp
  run/compute_outcome.cpp
)
