// A program that Wine cannot start: it needs absent_library.dll, which is
// not beside it.
extern "C" __declspec(dllimport) int absent_library_value();

int main() { return absent_library_value() == 1 ? 0 : 2; }
