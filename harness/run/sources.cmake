target_sources(harness_library PRIVATE
  run/benchmark_runner.cpp
  run/captured_call.cpp
  run/compute_outcome.cpp
  run/execute_tests.cpp
  run/registry.cpp
  run/run_one_test.cpp
  run/running_table.cpp
  run/running_tests.cpp
  run/start_test.cpp
  run/wait_for_worker.cpp
)
