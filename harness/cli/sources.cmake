target_sources(harness PRIVATE
  cli/option_table.cpp
  cli/scan.cpp
  cli/help.cpp
  cli/numbers.cpp
  cli/validate.cpp
  cli/parse_command_line.cpp
  cli/effective_thread_count.cpp
  cli/selection.cpp
  cli/shuffle.cpp
  cli/list_tests.cpp
)
