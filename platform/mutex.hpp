#pragma once
// A mutual-exclusion lock around a value that remembers when a holder ended
// by an exception while holding it, so later holders can tell that the value
// may be half-changed.

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "platform/error.hpp"

namespace platform {

struct LockPoisoned {
    std::string message = "poisoned lock: another holder failed while holding it";
};

inline std::string describe(const LockPoisoned& error) { return error.message; }

template <typename T>
class FailureAwareMutex {
public:
    class Guard {
    public:
        Guard(Guard&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr)), exceptions_at_entry_(other.exceptions_at_entry_) {}
        Guard& operator=(Guard&&) = delete;
        ~Guard() {
            if (owner_ == nullptr) return;
            if (std::uncaught_exceptions() > exceptions_at_entry_) owner_->poisoned_ = true;
            owner_->mutex_.unlock();
        }

        T& operator*() const { return owner_->value_; }
        T* operator->() const { return &owner_->value_; }

    private:
        friend class FailureAwareMutex;
        explicit Guard(FailureAwareMutex* owner) : owner_(owner), exceptions_at_entry_(std::uncaught_exceptions()) {}
        FailureAwareMutex* owner_;
        int exceptions_at_entry_;
    };

    FailureAwareMutex() = default;
    explicit FailureAwareMutex(T value) : value_(std::move(value)) {}

    // The guard, or LockPoisoned (and the lock released) when an earlier
    // holder failed.
    Result<Guard, LockPoisoned> lock() {
        mutex_.lock();
        if (poisoned_) {
            mutex_.unlock();
            return Unexpected{LockPoisoned{}};
        }
        return Guard(this);
    }

private:
    std::mutex mutex_;
    bool poisoned_ = false;
    T value_{};
};

}  // namespace platform
