target_sources(harness PRIVATE
  model/outcome.cpp
  model/time_limits.cpp
)
