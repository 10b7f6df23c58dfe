target_sources(harness_library PRIVATE
  internal/cli/help.cpp
  internal/cli/option_settings.cpp
  internal/cli/option_table.cpp
  internal/cli/parse_command_line.cpp
  internal/cli/scan.cpp
  internal/cli/time_limit_variables.cpp
  internal/cli/validate.cpp
)
