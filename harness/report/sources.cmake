target_sources(harness PRIVATE
  report/decimal_text.cpp
  report/json_line.cpp
  report/json_report.cpp
  report/junit_names.cpp
  report/junit_report.cpp
)
