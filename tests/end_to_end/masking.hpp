#pragma once
// What differs from one run to the next in otherwise identical output, put
// in fixed words so that whole outputs can be compared:
//   "finished in 0.01s"                 -> "finished in X.XXs"
//   " <0.012s>"                         -> " <X.XXXs>"
//   "thread 'name' (12345) panicked at" -> "thread 'name' (TID) panicked at"
//   "bench:     1,234.50 ns/iter (+/- 7.00) = 512 MB/s"
//                                       -> "bench: MEDIAN ns/iter (+/- SPREAD) = N MB/s"
// The thread identifier is the system's and the benchmark figures are
// measurements; both change with every run.

#include <string>

namespace e2e {

std::string mask_run_figures(const std::string& text);

}  // namespace e2e
