target_sources(harness_library PRIVATE
  internal/report/bench_summary_text.cpp
  internal/report/decimal_text.cpp
  internal/report/human_report.cpp
  internal/report/json_line.cpp
  internal/report/json_report.cpp
  internal/report/junit_names.cpp
  internal/report/junit_report.cpp
  internal/report/list_tests.cpp
  internal/report/log_file.cpp
  internal/report/make_report.cpp
  internal/report/on_run_event.cpp
  internal/report/pretty_report.cpp
  internal/report/report_sink.cpp
  internal/report/run_tally.cpp
  internal/report/terse_report.cpp
  internal/report/time_text.cpp
)
