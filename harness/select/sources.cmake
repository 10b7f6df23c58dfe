target_sources(harness_library PRIVATE
  select/selection.cpp
  select/shuffle.cpp
)
