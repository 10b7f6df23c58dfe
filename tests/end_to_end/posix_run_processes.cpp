/*
 * Finds the processes of one run by scanning the numeric entries of /proc for an environment in
 * which QEV_HOME lies below the run's temporary directory.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "interrupt_support.hpp"
#include "platform/fs.hpp"
#include "run_processes.hpp"

namespace e2e {

std::vector<std::uint32_t> live_processes_of_run(const std::string& temp_dir) {
    // The closing slash keeps a run in /tmp/a from claiming a process of /tmp/ab.
    const std::string marker = "QEV_HOME=" + temp_dir + "/";
    std::vector<std::uint32_t> found;
    for (const std::string& name : entries_of("/proc")) {
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        auto environment = platform::read_file("/proc/" + name + "/environ");
        if (!environment) continue;  // gone meanwhile, or not ours to read
        const std::string& text = environment.value();
        for (std::size_t at = 0; at < text.size();) {
            // Entries end in NUL; if the last one lacks it, npos is cut to the size and the loop
            // ends.
            const std::size_t end = std::min(text.find('\0', at), text.size());
            if (std::string_view(text).substr(at, end - at).starts_with(marker)) {
                found.push_back(static_cast<std::uint32_t>(std::stoul(name)));
                break;
            }
            at = end + 1;
        }
    }
    return found;
}

}  // namespace e2e
