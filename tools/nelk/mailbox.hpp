#pragma once
// A listener's messages on disk, and the atomic claim that makes delivery
// exactly once.
//
// A message is queued by writing it whole into staging/ and renaming it into
// inbox/. Either delivery path takes it by renaming inbox/<id>.msg into
// claimed/ under a name of its own path (<id>.stream or <id>.hook). Only one
// rename of a file can succeed; the loser gets NotFound and leaves the
// message alone. The winner alone reads and prints it, so a message is
// handed out once, whoever comes first and however the two paths interleave.
//
// After queueing, send rings a doorbell (a file beside the inbox) so that an
// idle listener only has to ask whether one file exists, not list its inbox
// every pulse. That matters on Windows, where a directory that a listing
// holds open cannot be removed: a caller that removes the whole state home
// under a running listener would otherwise now and then fail to.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "tools/nelk/layout.hpp"
#include "tools/nelk/message.hpp"
#include "tools/nelk/problem.hpp"

namespace nelk {

enum class DeliveryPath { Stream, Hook };

// Creates staging/, inbox/ and claimed/.
Outcome<void> create_mailbox(const ListenerPaths& paths);

// Queues the message, then rings the doorbell.
Outcome<void> queue_message(const ListenerPaths& paths, const Message& message);

// Whether the doorbell rang since the last call; silences it. The bell goes
// after the message is in the inbox and is silenced before the inbox is
// listed, so a message is never left waiting for a bell that was already
// answered.
bool answer_doorbell(const ListenerPaths& paths);

// Ids of the pending messages, oldest first. Empty when the inbox cannot be
// listed: the caller simply tries again later.
std::vector<std::string> pending_ids(const ListenerPaths& paths);

enum class ClaimResult {
    Claimed,   // this path owns the message now, and alone must deliver it
    Taken,     // the other path was first
    Retry,     // the rename kept failing for another reason; still pending
};

ClaimResult claim_message(const ListenerPaths& paths, const std::string& id, DeliveryPath path);

// Reads a message that this path has claimed; the problem names the file.
// On Windows another process may hold the file open for a while, so a read
// can fail although nothing is wrong: nobody else will deliver the message,
// so the claimer reads it again later instead of dropping it.
Outcome<Message> read_claimed(const ListenerPaths& paths, const std::string& id, DeliveryPath path);
// The same, trying again until the deadline passes (at least once). A
// caller with several messages gives them one deadline, so that their
// time adds up to no more than its limit.
Outcome<Message> read_claimed_patiently(const ListenerPaths& paths, const std::string& id, DeliveryPath path,
                                        platform::MonotonicClock::time_point deadline);

// A pending message read where it lies, without claiming it, and its
// removal from the inbox (which fails quietly when it is gone already).
// Only the racy faults use them: nothing makes such a delivery exclusive.
std::optional<Message> read_pending(const ListenerPaths& paths, const std::string& id);
void remove_pending(const ListenerPaths& paths, const std::string& id);

// Every message that is pending or that the listener has claimed, oldest
// first, without claiming anything. Only the "both" fault uses it.
std::vector<Message> peek_pending_and_streamed(const ListenerPaths& paths);

}  // namespace nelk
