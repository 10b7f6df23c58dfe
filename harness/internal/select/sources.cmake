target_sources(harness_library PRIVATE
  internal/select/selection.cpp
  internal/select/shuffle.cpp
)
