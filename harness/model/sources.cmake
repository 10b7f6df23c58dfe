target_sources(harness_library PRIVATE
  model/outcome.cpp
  model/time_limits.cpp
)
