target_sources(harness_library PRIVATE
  internal/select/selection.cpp
  internal/select/shard.cpp
  internal/select/shuffle.cpp
)
