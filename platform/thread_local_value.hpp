#pragma once
// The one way our code declares thread-local state:
//   thread_local platform::ThreadLocalValue<CaptureBuffer*> current_target;
//
// On the Windows build (MinGW-w64's GCC, POSIX thread model) thread_local
// objects live in blocks from malloc that the runtime frees when the thread
// ends, and those blocks can be freed before the destructors of the objects
// in them run: a destructor would then write into freed heap. So only values
// without a destructor (pointers, integers) may be thread-local here; state
// that a thread owns is made and released explicitly where every thread
// passes (the thread's entry and its end). tests/thread_local_rule.sh keeps
// every thread_local of ours going through this type.

#include <type_traits>

namespace platform {

template <class T>
struct ThreadLocalValue {
    static_assert(std::is_trivially_destructible_v<T>,
                  "a thread-local value must be trivially destructible: own the state through a pointer and "
                  "release it where the thread ends");
    T value{};
};

}  // namespace platform
