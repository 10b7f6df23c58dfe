// A library that the Windows build puts where Wine does not look for it.
extern "C" __declspec(dllexport) int absent_library_value() { return 1; }
