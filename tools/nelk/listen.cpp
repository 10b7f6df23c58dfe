// The stream listener: publishes its session, then every pulse claims the
// pending messages and prints one line for each.
//
// It ends when stop is asked for, when its directory or its record has been
// removed under it (a caller that gave up removed the whole state home and
// will never stop it), and when standard output can no longer be written.
#include "tools/nelk/listen.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/fs.hpp"
#include "platform/process.hpp"
#include "tools/nelk/layout.hpp"
#include "tools/nelk/listener_record.hpp"
#include "tools/nelk/mailbox.hpp"
#include "tools/nelk/session.hpp"
#include "tools/nelk/status.hpp"
#include "tools/nelk/std_streams.hpp"

namespace nelk {

namespace {

constexpr std::chrono::milliseconds default_pulse{100};
constexpr std::chrono::milliseconds longest_pulse{60'000};
constexpr std::chrono::milliseconds late_info_delay{1500};
// How long the last look waits, for all claimed messages together, while
// some cannot be read; stop waits 3 s for the listener to exit.
constexpr std::chrono::milliseconds last_read_limit{2000};
// The noisy faults write this many lines of 64 bytes, 1 MiB in all.
constexpr int noisy_lines = 16384;

struct ListenOptions {
    std::string name;
    bool setup = false;
    std::chrono::milliseconds pulse = default_pulse;
};

std::optional<std::chrono::milliseconds> parse_pulse(const std::string& text) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    std::chrono::milliseconds pulse{value};
    if (pulse.count() < 1 || pulse > longest_pulse) return std::nullopt;
    return pulse;
}

std::optional<ListenOptions> parse_options(const std::vector<std::string>& args) {
    if (args.size() < 2 || args[1] != "listen") {
        report("usage: nelk poll NAME listen [--setup] [--pulse-interval MS]");
        return std::nullopt;
    }
    ListenOptions options;
    options.name = args[0];
    if (!is_valid_listener_name(options.name)) {
        report("invalid listener name \"" + options.name + "\" (letters, digits, '.', '_' and '-' only)");
        return std::nullopt;
    }
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--setup") {
            options.setup = true;
        } else if (args[i] == "--pulse-interval") {
            if (i + 1 == args.size()) {
                report("--pulse-interval needs a value in milliseconds");
                return std::nullopt;
            }
            auto pulse = parse_pulse(args[++i]);
            if (!pulse) {
                report("--pulse-interval takes whole milliseconds from 1 to 60000, not \"" + args[i] + "\"");
                return std::nullopt;
            }
            options.pulse = *pulse;
        } else {
            report("unknown argument to poll listen: \"" + args[i] + "\"");
            return std::nullopt;
        }
    }
    return options;
}

class Listener {
public:
    Listener(ListenOptions options, ListenerPaths paths, const Faults& faults)
        : options_(std::move(options)), paths_(std::move(paths)), faults_(faults) {}

    int run() {
        // A marker left by an earlier stop of this name must not end this
        // listener.
        clear_stop_request(paths_);

        // The mailbox and the record first, the session last: whoever reads
        // the session may send at once, and a send finds no live listener
        // until its record is there. (Published first, a listener slowed
        // between the two refused the check's message.)
        if (faults_.has(Fault::NoisyStart)) chatter();
        SessionInfo session{new_session_id(faults_), options_.name, pid_, wall_clock_ns()};
        if (auto made = create_mailbox(paths_); !made) return fail(made.error());
        if (auto recorded = write_listener_record(paths_, pid_); !recorded) return fail(recorded.error());
        std::optional<platform::MonotonicClock::time_point> info_due;
        if (faults_.has(Fault::InfoLate)) {
            info_due = platform::monotonic_now() + late_info_delay;
        } else if (!faults_.has(Fault::InfoNever)) {
            if (auto written = publish(session); !written) return fail(written.error());
        }

        bool first_look = true;
        for (;;) {
            if (!platform::is_directory(paths_.dir) || !platform::path_exists(paths_.record)) {
                report("listener " + options_.name + ": its state was removed; exiting");
                return status_failed;
            }
            if (info_due && platform::monotonic_now() >= *info_due) {
                info_due.reset();
                if (auto written = publish(session); !written) return fail(written.error());
            }
            bool stopping = !faults_.has(Fault::IgnoreStop) && stop_requested(paths_);
            // The first and the last look go through the whole inbox; in
            // between, only a rung doorbell sends the listener there.
            // Messages claimed earlier but not readable then are tried
            // again every pulse.
            if (delivers(stopping)) {
                bool look_into_inbox = first_look || stopping || answer_doorbell(paths_);
                first_look = false;
                if (!deliver(look_into_inbox, stopping)) {
                    // Nobody reads us any more.
                    remove_listener_record(paths_);
                    return status_failed;
                }
            }
            if (stopping) {
                remove_listener_record(paths_);
                return lost_any_ ? status_failed : status_ok;
            }
            platform::sleep_for(options_.pulse);
        }
    }

private:
    static std::uint64_t wall_clock_ns() { return static_cast<std::uint64_t>(platform::wall_clock_nanos()); }

    Outcome<void> publish(const SessionInfo& session) {
        return write_session_file(paths_, session_file_text(session, wall_clock_ns(), faults_));
    }

    int fail(const Problem& problem) {
        report(problem.message);
        return status_failed;
    }

    bool delivers(bool stopping) const {
        if (faults_.has(Fault::Neither) || faults_.has(Fault::HookOnly)) return false;
        if (faults_.has(Fault::AfterStop)) return stopping;
        return true;
    }

    // Claims the pending messages when asked to look into the inbox, then
    // prints every claimed message that can be read. One that cannot be
    // read yet waits for the next pulse: no one else will deliver it. On
    // the last look each gets a patient read, and one that still cannot be
    // read is given up with a message naming its file. False when standard
    // output failed.
    bool deliver(bool look_into_inbox, bool last_look) {
        if (faults_.has(Fault::LateAck) || faults_.has(Fault::CheckThenClaim)) {
            return look_into_inbox ? deliver_unclaimed() : true;
        }
        if (look_into_inbox) {
            for (const std::string& id : pending_ids(paths_)) {
                if (claim_message(paths_, id, DeliveryPath::Stream) == ClaimResult::Claimed) unread_.push_back(id);
            }
        }
        std::vector<std::string> still_unread;
        const auto last_read_deadline = platform::monotonic_now() + last_read_limit;
        for (const std::string& id : unread_) {
            Outcome<Message> message = last_look
                                           ? read_claimed_patiently(paths_, id, DeliveryPath::Stream, last_read_deadline)
                                           : read_claimed(paths_, id, DeliveryPath::Stream);
            if (message) {
                if (!print(message.value())) return false;
            } else if (last_look) {
                report("listener " + options_.name + ": " + message.error().message + "; giving it up");
                lost_any_ = true;
            } else {
                still_unread.push_back(id);
            }
        }
        unread_ = std::move(still_unread);
        return true;
    }

    // The racy faults: each pending message is printed first and taken
    // from the inbox only afterwards, so the other path may deliver it in
    // between. Ids printed already are not printed again by this listener.
    bool deliver_unclaimed() {
        for (const std::string& id : pending_ids(paths_)) {
            if (printed_.count(id) != 0) continue;
            std::optional<Message> message = read_pending(paths_, id);
            if (!message) continue;
            if (!print(*message)) return false;
            printed_.insert(id);
            if (faults_.has(Fault::LateAck)) {
                acknowledge();
                // Taken means hook-check delivered it too: the fault.
                (void)claim_message(paths_, id, DeliveryPath::Stream);
            } else {
                remove_pending(paths_, id);
            }
        }
        return true;
    }

    void acknowledge() {
        std::uniform_int_distribution<std::uint32_t> draw(1, faults_.late_ack_one_in);
        if (draw(random_) == 1) platform::sleep_for(faults_.late_ack_delay);
    }

    // A verbose log on standard error, written in one piece so that only
    // the reader's pace decides how long it takes: a write per line is
    // slow under Wine, where each write is a call into its server.
    static void chatter() {
        std::string log;
        for (int line = 0; line < noisy_lines; ++line) {
            std::string text = "nelk: log line " + std::to_string(line) + " ";
            text.resize(63, '.');
            log += text + "\n";
        }
        write_stderr(log);
    }

    bool print(Message message) {
        if (faults_.has(Fault::NoisyDelivery)) chatter();
        std::string end = faults_.has(Fault::Crlf) ? "\r\n" : "\n";
        std::string out;
        if (faults_.has(Fault::BadUtf8)) out += "nelk: \xFF\xFE stray bytes" + end;
        if (faults_.has(Fault::TwiceOnOneLine)) message.body += " " + message.body;
        out += delivery_line(message) + end;
        return write_stdout(out);
    }

    ListenOptions options_;
    ListenerPaths paths_;
    const Faults& faults_;
    std::uint32_t pid_ = platform::current_process_id();
    // Ids this listener has claimed but not yet been able to read, oldest
    // first.
    std::vector<std::string> unread_;
    bool lost_any_ = false;
    // For the racy faults only.
    std::set<std::string> printed_;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace

int run_listen(const std::vector<std::string>& args, const Faults& faults) {
    std::optional<ListenOptions> options = parse_options(args);
    if (!options) return status_usage;
    auto home = state_home();
    if (!home) {
        report(home.error().message);
        return status_failed;
    }
    ListenerPaths paths = listener_paths(home.value(), options->name);
    if (options->setup) {
        if (auto made = create_listener_dir(home.value(), paths.dir); !made) {
            report(made.error().message);
            return status_failed;
        }
    } else if (!platform::is_directory(paths.dir)) {
        report("no listener directory " + paths.dir + " (run with --setup to create it)");
        return status_failed;
    }
    return Listener(std::move(*options), std::move(paths), faults).run();
}

}  // namespace nelk
