#pragma once
// What tools built into a program keep for the normal end of the process:
// the coverage counts (gcov) and the leak check (LeakSanitizer). A process
// that ends by exit_process runs no exit handlers, and so neither; a caller
// that ends it so does them first. Both are found through weak references:
// a program built without them needs nothing of theirs, and these do
// nothing there.

namespace platform {

// Writes the coverage counts (the .gcda files) of a program built with
// --coverage, by GCC or clang, as its end would; nothing otherwise.
// Windows: nothing.
void write_coverage_counts() noexcept;

// Runs the leak check of a program built with LeakSanitizer
// (-fsanitize=address or -fsanitize=leak) while its leak detection is on;
// the sanitizer writes its report to standard error. True when it found a
// leak. Windows: false.
bool leak_check_finds_leaks() noexcept;

}  // namespace platform
