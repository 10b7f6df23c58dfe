// Started by the standard output test: waits until its standard input
// ends (by then the parent has closed the reading end of its standard
// output), writes a report line, and tells by its exit status what the
// write gave: 0 a BrokenPipe error, 1 success, 2 another error.
#include <cstdio>
#include <iostream>

#include "harness/internal/report/report_sink.hpp"
#include "platform/signals.hpp"

int main() {
    platform::ignore_broken_pipe_signal();
    while (std::getchar() != EOF) {
    }
    harness::ReportSink sink = harness::ReportSink::standard_output();
    auto written = sink.write("test a ... ok\n");
    if (written) return 1;
    std::cerr << platform::describe(written.error()) << "\n";
    return written.error().kind == platform::ErrorKind::BrokenPipe ? 0 : 2;
}
