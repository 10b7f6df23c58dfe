target_sources(harness_library PRIVATE
  internal/model/compute_outcome.cpp
  internal/model/outcome.cpp
  internal/model/time_limits.cpp
)
