target_sources(harness_library PRIVATE
  cli/effective_thread_count.cpp
  cli/help.cpp
  cli/option_settings.cpp
  cli/option_table.cpp
  cli/parse_command_line.cpp
  cli/scan.cpp
  cli/time_limit_variables.cpp
  cli/validate.cpp
)
