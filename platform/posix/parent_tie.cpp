// The parent-death signal of Linux (prctl), and execv.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform/parent_tie.hpp"

namespace platform {

Result<void> end_with_parent(std::uint32_t parent_id) {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return Unexpected{last_os_error()};
    // A parent that ended before the signal was asked for sends none; its
    // child has been handed to another process by then.
    if (static_cast<std::uint32_t>(getppid()) != parent_id) {
        return Unexpected{make_error(ErrorKind::NotFound, "the parent process has ended")};
    }
    return {};
}

OsError become(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return last_os_error();
}

}  // namespace platform
