target_sources(harness_library PRIVATE
  internal/capture/capture.cpp
  internal/capture/standard_output.cpp
  internal/capture/thread_start_rule.cpp
)
