// How much stack each half of a backtrace takes (platform/backtrace.hpp):
// the walk, which runs on the thread that raised a failure, and the
// description of the frames, which reads the modules' symbols and
// debugging information (libdw) and runs on a helper thread. Each runs on
// a thread whose stack is painted with a pattern first; the deepest byte
// no longer holding it is what the half took. The description is measured
// twice: first in the process (every module read for the first time) and
// once more (all of it read already).
// Prints: walk_bytes=W first_description_bytes=F later_description_bytes=L
#include <pthread.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/backtrace.hpp"

namespace {

constexpr std::size_t stack_size = 16 * 1024 * 1024;
constexpr unsigned char paint = 0xA5;

// The bytes of stack that body took on a painted thread of its own, or 0
// when the thread could not be run.
std::size_t stack_taken(const std::function<void()>& body) {
    void* stack = mmap(nullptr, stack_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return 0;
    std::memset(stack, paint, stack_size);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, stack_size);
    pthread_t thread;
    auto run = [](void* raw) -> void* {
        (*static_cast<const std::function<void()>*>(raw))();
        return nullptr;
    };
    const bool ran = pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)) == 0 &&
                     pthread_join(thread, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    // The stack grows down from its top: the lowest byte touched marks the
    // depth (the thread's own start-up is counted too; it is the same for
    // every half).
    std::size_t untouched = 0;
    const auto* bytes = static_cast<const unsigned char*>(stack);
    while (untouched < stack_size && bytes[untouched] == paint) ++untouched;
    munmap(stack, stack_size);
    return ran ? stack_size - untouched : 0;
}

[[gnu::noinline]] std::vector<std::uintptr_t> walk() { return platform::capture_return_addresses(); }

}  // namespace

int main() {
    std::vector<std::uintptr_t> addresses;
    const std::size_t walk_bytes = stack_taken([&] { addresses = walk(); });
    // The frames of a thread's start and of this program: the executable
    // and the C library, each read for the first time here.
    const std::size_t first = stack_taken([&] { (void)platform::describe_return_addresses(addresses); });
    const std::size_t later = stack_taken([&] { (void)platform::describe_return_addresses(addresses); });
    std::printf("walk_bytes=%zu first_description_bytes=%zu later_description_bytes=%zu frames=%zu\n", walk_bytes,
                first, later, addresses.size());
    return walk_bytes != 0 && first != 0 && later != 0 ? 0 : 1;
}
