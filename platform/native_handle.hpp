#pragma once
// An owned OS handle: a file descriptor on POSIX, a HANDLE on Windows.

#include <cstdint>
#include <utility>

namespace platform {

class NativeHandle {
public:
    using Raw = std::intptr_t;
    static constexpr Raw invalid = -1;

    NativeHandle() = default;
    explicit NativeHandle(Raw raw) : raw_(raw) {}
    NativeHandle(NativeHandle&& other) noexcept : raw_(std::exchange(other.raw_, invalid)) {}
    NativeHandle& operator=(NativeHandle&& other) noexcept;
    NativeHandle(const NativeHandle&) = delete;
    NativeHandle& operator=(const NativeHandle&) = delete;
    ~NativeHandle() { close(); }

    Raw raw() const { return raw_; }
    bool valid() const { return raw_ != invalid; }
    void close();
    // Gives up ownership without closing: for a handle that another owner
    // (a DIR*, say) has taken over.
    [[nodiscard]] Raw release() { return std::exchange(raw_, invalid); }

private:
    Raw raw_ = invalid;
};

}  // namespace platform
