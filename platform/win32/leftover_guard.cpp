// The leftover guard on Windows: a job object that kills the processes in
// it (the guarded children and whatever they start) when its last handle
// closes. Only this process holds a handle (not inheritable), so the
// system closes it, and the job kills the children, however this process
// ends. Directories are left: nothing outlives this process here to
// remove them.
#include <windows.h>

#include <atomic>

#include "platform/leftover_guard.hpp"
#include "platform/leftover_guard_backend.hpp"

namespace platform {

namespace {

// Never closed: its closing at the process's end is what kills the children.
std::atomic<HANDLE> job{nullptr};

}  // namespace

Result<void> start_leftover_guard() {
    if (job.load() != nullptr) return {};
    HANDLE made = CreateJobObjectW(nullptr, nullptr);
    if (made == nullptr) return Unexpected{last_os_error()};
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        OsError error = last_os_error();
        CloseHandle(made);
        return Unexpected{error};
    }
    job.store(made);
    return {};
}

namespace backend {

bool guard_started() noexcept { return job.load() != nullptr; }

void join_guard(const OsProcess& process) noexcept {
    HANDLE current = job.load();
    if (current == nullptr) return;
    (void)AssignProcessToJobObject(current, reinterpret_cast<HANDLE>(process.handle.raw()));
}

// A child that has ended leaves the job by itself.
void release_child(std::uint32_t) noexcept {}

void guard_directory(std::string_view) noexcept {}

void release_directory(std::string_view) noexcept {}

}  // namespace backend

}  // namespace platform
