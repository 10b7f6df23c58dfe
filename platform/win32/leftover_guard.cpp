// The leftover guard on Windows: a job object that kills the processes in
// it when its last handle closes. Only this process holds a handle (not
// inheritable), so the system closes it, and the job kills the children,
// however this process ends. Directories are left: nothing outlives this
// process here to remove them.
#include <windows.h>

#include <atomic>

#include "platform/leftover_guard.hpp"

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

void guard_child(std::uint32_t id) noexcept {
    HANDLE current = job.load();
    if (current == nullptr) return;
    // The child has not been waited for, so its handle in Child keeps the
    // id from naming another process.
    HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, id);
    if (child == nullptr) return;
    (void)AssignProcessToJobObject(current, child);
    CloseHandle(child);
}

// A child that has ended leaves the job by itself.
void release_child(std::uint32_t) noexcept {}

void guard_directory(std::string_view) noexcept {}

void release_directory(std::string_view) noexcept {}

}  // namespace platform
