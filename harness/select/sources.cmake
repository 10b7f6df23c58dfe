target_sources(harness PRIVATE
  select/selection.cpp
  select/shuffle.cpp
)
