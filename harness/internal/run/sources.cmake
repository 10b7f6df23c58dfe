target_sources(harness_library PRIVATE
  internal/run/benchmark_runner.cpp
  internal/run/captured_call.cpp
  internal/run/effective_thread_count.cpp
  internal/run/execute_tests.cpp
  internal/run/registry.cpp
  internal/run/worker.cpp
  internal/run/running_table.cpp
  internal/run/running_tests.cpp
  internal/run/start_worker.cpp
  internal/run/wait_for_worker.cpp
)
