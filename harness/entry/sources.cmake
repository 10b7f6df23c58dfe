target_sources(harness_library PRIVATE
  entry/run_harness.cpp
)
