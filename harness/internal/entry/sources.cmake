target_sources(harness_library PRIVATE
  internal/entry/run_harness.cpp
)
