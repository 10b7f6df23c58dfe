target_sources(harness PRIVATE
  entry/run_harness.cpp
)
