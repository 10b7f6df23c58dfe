#!/usr/bin/env python3
"""A nelk written from docs/tool-contract.md alone, as a tool's author
would write one: the check built against it must pass.

Its state is under $QEV_HOME/contract/NAME: a folder of messages waiting
for NAME's listener, and a stop file. A message is claimed by renaming it
out of that folder, which only one of the listener and hook-check can do:
whichever does prints it.
"""
import json
import os
import sys
import time


def state_dir(name):
    return os.path.join(os.environ["QEV_HOME"], "contract", name)


def inbox(name):
    return os.path.join(state_dir(name), "inbox")


def write_whole(path, text):
    """Writes the file beside its place, then renames it there."""
    part = path + ".part"
    with open(part, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(part, path)


def claim_all(name, claimer):
    """The bodies of the messages waiting for NAME that this caller claimed."""
    claimed_dir = os.path.join(state_dir(name), "claimed-" + claimer)
    os.makedirs(claimed_dir, exist_ok=True)
    bodies = []
    try:
        waiting = sorted(entry for entry in os.listdir(inbox(name)) if entry.endswith(".msg"))
    except FileNotFoundError:
        return bodies
    for entry in waiting:
        mine = os.path.join(claimed_dir, entry)
        try:
            os.rename(os.path.join(inbox(name), entry), mine)
        except FileNotFoundError:
            continue  # the other path took it
        with open(mine, encoding="utf-8") as message:
            bodies.append(message.read())
        os.remove(mine)
    return bodies


def listen(name, pulse_ms):
    os.makedirs(inbox(name), exist_ok=True)
    session_dir = os.path.join(os.environ["QEV_HOME"], "nelkery", name)
    os.makedirs(session_dir, exist_ok=True)
    write_whole(os.path.join(session_dir, "info.json"), json.dumps({"session_id": "session-" + name}))
    stop_file = os.path.join(state_dir(name), "stop")
    while not os.path.exists(stop_file):
        for body in claim_all(name, "listener"):
            print(body, flush=True)
        time.sleep(pulse_ms / 1000)
    return 0


def send(name, sender):
    body = sys.stdin.read().rstrip("\n")
    os.makedirs(inbox(name), exist_ok=True)
    unique = "%d-%d" % (time.time_ns(), os.getpid())
    write_whole(os.path.join(inbox(name), unique + ".msg"), "message from %s: %s" % (sender, body))
    return 0


def listener_of(session_id):
    """The name of the listener whose info.json holds this session, if any."""
    sessions = os.path.join(os.environ["QEV_HOME"], "nelkery")
    for name in os.listdir(sessions) if os.path.isdir(sessions) else []:
        try:
            with open(os.path.join(sessions, name, "info.json"), encoding="utf-8") as info:
                if json.load(info).get("session_id") == session_id:
                    return name
        except (OSError, ValueError):
            continue
    return None


def hook_check():
    payload = json.loads(sys.stdin.read() or "{}")
    session_id = os.environ.get("NELK_SESSION_ID") or payload.get("session_id")
    name = listener_of(session_id)
    if name is not None:
        for body in claim_all(name, "hook-check"):
            print(body)
    return 0


def stop(name):
    os.makedirs(state_dir(name), exist_ok=True)
    write_whole(os.path.join(state_dir(name), "stop"), "")
    return 0


def main(args):
    if args[:1] == ["poll"] and len(args) >= 3 and args[2] == "listen":
        pulse_ms = int(args[args.index("--pulse-interval") + 1]) if "--pulse-interval" in args else 10
        return listen(args[1], pulse_ms)
    if args[:1] == ["send"] and len(args) == 3:
        return send(args[1], args[2])
    if args == ["hook-check"]:
        return hook_check()
    if args[:1] == ["stop"] and len(args) == 2:
        return stop(args[1])
    print("usage: contract_nelk.py poll NAME listen | send NAME SENDER | hook-check | stop NAME", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
