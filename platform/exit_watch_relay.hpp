#pragma once
// What the backends' exit interposers call before the real exit, _exit,
// _Exit, quick_exit or ExitProcess (platform/process_end.hpp). Not for use
// outside platform/.

#include <string_view>

namespace platform::detail {

// Tells the installed watcher, unless the call is not the watched
// process's (a child forked from it, say) or the process is ending by its
// own call (exit_process).
void watch_exit(std::string_view function, int status) noexcept;

// Said by this process's own ways of ending (exit_process and the like)
// just before they end it: from then on every call goes straight through.
// Defined in the platform library, which every executable links, unlike
// the interposers.
void mark_own_exit() noexcept;
bool own_exit_started() noexcept;

}  // namespace platform::detail
