#pragma once
// Faults that make nelk break its own promises on purpose, so that the
// exactly-once check can be shown to catch each way a messaging tool can go
// wrong. They are switched on by the environment variable NELK_FAULT, a
// comma-separated list of the names below (spaces around a name are
// ignored, empty entries too). An unknown name is a usage error (status 2),
// so a misspelt fault never passes for a working tool.
//
//   both               hook-check prints the session's pending messages and
//                      those the listener has already claimed, claiming
//                      none; the listener claims and prints as usual. Every
//                      message comes out on both paths whatever the order.
//   neither            no path delivers: the listener and hook-check leave
//                      the inbox alone.
//   twice_on_one_line  the listener prints each body twice on one line.
//   hook_only          the listener never delivers; hook-check does.
//   after_stop         the listener delivers only once it has been stopped,
//                      then exits; hook-check delivers nothing.
//   ignore_stop        the listener ignores stop (it still leaves when its
//                      directory goes or its output fails); stop returns
//                      after its 3 s bound.
//   info_late          info.json is written about 1.5 s after the start.
//   info_never         info.json is never written.
//   session_number     "session_id" in info.json is a number.
//   info_array         info.json holds a top-level array around the object.
//   info_bom           info.json starts with a UTF-8 byte-order mark.
//   crlf               listener lines end with CR LF.
//   bad_utf8           the listener prints a line of invalid UTF-8 before
//                      each message line.
//   session_quote      the session id contains a double quote and a
//                      backslash (sess"q\uote-<pid>-<nanos>). info.json
//                      stays valid JSON, and hook-check still finds the
//                      session when its payload is valid JSON.
//   noisy_start        the listener writes 1 MiB of log lines to standard
//                      error before it writes info.json, far more than a
//                      pipe holds.
//   noisy_delivery     the listener writes 1 MiB of log lines to standard
//                      error before each message it prints.
//   send_fail          send reads its input to the end (so the writer never
//                      sees a broken pipe), queues nothing, writes
//                      "nelk: send refused (injected fault)" to standard
//                      error and exits 3.
//   hook_exit1         hook-check reads its input, delivers nothing and
//                      exits 1.
//   send_daemon        send, first of all, starts a helper (helper.hpp)
//                      that holds its standard output and error until the
//                      caller's home (the state home's parent) is gone;
//                      send itself works and ends as usual.
//   hook_daemon        the same for hook-check,
//   stop_daemon        for stop,
//   listen_daemon      and for the listener.
//   kill_caller        send reads its input, kills the process that
//                      started it (SIGKILL; on Windows TerminateProcess
//                      with status 9), queues nothing and exits 1: the
//                      check dies mid-run, as on a machine that takes it
//                      away, and its listener waits on with nothing to
//                      deliver.
//
// Two faults are races: whether they break the promise depends on timing,
// so they show only now and then, as a real tool's races do.
//
//   late_ack           the listener prints a pending message first and takes
//                      it from the inbox only after an acknowledgement,
//                      which takes NELK_LATE_ACK_MS (default 150) in one
//                      delivery out of NELK_LATE_ACK_ONE_IN (default 100)
//                      and well under a millisecond otherwise; a malformed
//                      value of either is a usage error of every call. A
//                      hook-check in that window finds the message still
//                      pending and delivers it as well. Where starting a
//                      process is slow (under Wine, hook-check starts some
//                      200 ms after send), a longer acknowledgement keeps
//                      the window open.
//   check_then_claim   both paths list the pending messages, print them and
//                      only then remove them, with no atomic claim: a
//                      message that both read before either removed it
//                      comes out twice. That takes the listener's pick-up
//                      to be delayed into hook-check's moment, which is
//                      rare on an idle machine and less so under load.

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "tools/nelk/problem.hpp"

namespace nelk {

enum class Fault {
    Both,
    Neither,
    TwiceOnOneLine,
    HookOnly,
    AfterStop,
    IgnoreStop,
    InfoLate,
    InfoNever,
    SessionNumber,
    InfoArray,
    InfoBom,
    Crlf,
    BadUtf8,
    SessionQuote,
    NoisyStart,
    NoisyDelivery,
    SendFail,
    HookExit1,
    SendDaemon,
    HookDaemon,
    StopDaemon,
    ListenDaemon,
    LateAck,
    CheckThenClaim,
    KillCaller,
};

class Faults {
public:
    bool has(Fault fault) const { return active_.count(fault) != 0; }
    void add(Fault fault) { active_.insert(fault); }

    // late_ack: one delivery in this many has the slow acknowledgement,
    // which takes this long.
    std::uint32_t late_ack_one_in = 100;
    std::chrono::milliseconds late_ack_delay{150};

private:
    std::set<Fault> active_;
};

inline constexpr std::string_view fault_variable = "NELK_FAULT";
inline constexpr std::string_view late_ack_variable = "NELK_LATE_ACK_ONE_IN";
inline constexpr std::string_view late_ack_ms_variable = "NELK_LATE_ACK_MS";

// Parses a NELK_FAULT value; the error names the first unknown entry.
Outcome<Faults> parse_faults(std::string_view list);

// Reads NELK_FAULT (unset means no faults), NELK_LATE_ACK_ONE_IN and
// NELK_LATE_ACK_MS.
Outcome<Faults> faults_from_environment();

}  // namespace nelk
