target_sources(harness PRIVATE
  report/report_sink.cpp
  report/log_file.cpp
  report/run_tally.cpp
  report/time_text.cpp
  report/bench_summary_text.cpp
  report/human_report.cpp
  report/pretty_report.cpp
  report/terse_report.cpp
  report/make_report.cpp
  report/on_run_event.cpp
  report/decimal_text.cpp
  report/json_line.cpp
  report/json_report.cpp
  report/junit_names.cpp
  report/junit_report.cpp
)
