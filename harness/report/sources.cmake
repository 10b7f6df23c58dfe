target_sources(harness_library PRIVATE
  report/bench_summary_text.cpp
  report/decimal_text.cpp
  report/human_report.cpp
  report/json_line.cpp
  report/json_report.cpp
  report/junit_names.cpp
  report/junit_report.cpp
  report/list_tests.cpp
  report/log_file.cpp
  report/make_report.cpp
  report/on_run_event.cpp
  report/pretty_report.cpp
  report/report_sink.cpp
  report/run_tally.cpp
  report/terse_report.cpp
  report/time_text.cpp
)
