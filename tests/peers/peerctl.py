#!/usr/bin/env python3
"""Starts and stops one named test-server instance for CTest fixtures.

The instance is the node test server (--script server.js) or a program of the build
(--exec PROGRAM, such as the controller simulator); both take --port 0 and
--parent-pid and print one READY line.

start: launches the server detached in its own process group, waits for its READY
line, writes NAME.url and NAME.pid into --dir and returns. The server watches the
ctest process (our parent) and ends when it is gone, so a killed ctest leaves no
node process behind.
stop: ends the instance's process group by the recorded pid.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

READY_TIMEOUT_S = 30


def paths(args):
    base = os.path.join(args.dir, args.name)
    return base + ".url", base + ".pid", base + ".log"


def stop_group(pid):
    try:
        os.killpg(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        try:
            os.killpg(pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.05)
    try:
        os.killpg(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def launch(args, server_args, log_file):
    if args.exec:
        # A program of the build (the simulators) takes the same port and parent options.
        cmd = [args.exec, "--port", "0", "--parent-pid", str(os.getppid())] + server_args
        cwd = args.dir
    else:
        # The instances share the keys they make but never use (--spare-key). A run keeps
        # up to a hundred of them at once: a young generation of 1 MB instead of 16 takes
        # 28 MB off each (154 to 126 MB after the start), so two runs fit on one machine.
        cmd = ["node", "--max-semi-space-size=1", args.script, "--port", "0", "--parent-pid", str(os.getppid()),
               "--pki-dir", os.path.join(args.dir, args.name + "-pki"),
               "--spare-key", os.path.join(args.dir, "spare-key.pem")] + server_args
        cwd = os.path.dirname(os.path.dirname(args.script))
    with open(log_file, "wb") as log:
        proc = subprocess.Popen(cmd, stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, start_new_session=True, cwd=cwd)
    deadline = time.monotonic() + READY_TIMEOUT_S
    while time.monotonic() < deadline:
        with open(log_file, "r", errors="replace") as log:
            for line in log:
                if line.startswith("READY "):
                    return proc, line.split(None, 1)[1].strip()
        if proc.poll() is not None:
            return proc, None
        time.sleep(0.1)
    return proc, None


def start(args, server_args):
    os.makedirs(args.dir, exist_ok=True)
    url_file, pid_file, log_file = paths(args)
    # An instance of that name still running (ctest --repeat runs the fixture's start
    # again) is stopped first: left running, it wrote into the new one's log, which
    # then had no READY line of its own at a line's start.
    # The pid file may be stale: only a group still running this server is ended.
    try:
        with open(pid_file) as f:
            pid = int(f.read().strip())
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            if os.path.abspath(args.script or args.exec).encode() in f.read():
                stop_group(pid)
    except (OSError, ValueError):
        pass
    for f in (url_file, pid_file):
        if os.path.exists(f):
            os.remove(f)
    if args.script:
        args.script = os.path.abspath(args.script)
    else:
        args.exec = os.path.abspath(args.exec)
    # A port taken by another process between the server's check and its listen
    # is the one failure worth a new attempt.
    for _attempt in range(3):
        proc, url = launch(args, server_args, log_file)
        if url is not None or proc.poll() is None:
            break
        with open(log_file, "r", errors="replace") as log:
            if "EADDRINUSE" not in log.read():
                break
    if url is None:
        stop_group(proc.pid)
        with open(log_file, "r", errors="replace") as log:
            output = log.read()
        why = "exited with code %s" % proc.returncode if proc.poll() is not None \
            else "gave no READY line within %d s" % READY_TIMEOUT_S
        sys.stderr.write("test server '%s' did not start: it %s.\n--- server output ---\n%s\n"
                         % (args.name, why, output))
        return 1
    with open(pid_file, "w") as f:
        f.write("%d\n" % proc.pid)
    with open(url_file, "w") as f:
        f.write(url + "\n")
    print("test server '%s' ready at %s (pid %d)" % (args.name, url, proc.pid))
    return 0


def stop(args):
    url_file, pid_file, _ = paths(args)
    try:
        with open(pid_file) as f:
            pid = int(f.read().strip())
    except (OSError, ValueError):
        print("test server '%s' was not running" % args.name)
        return 0
    stop_group(pid)
    for f in (url_file, pid_file):
        if os.path.exists(f):
            os.remove(f)
    print("test server '%s' stopped" % args.name)
    return 0


def main():
    argv = sys.argv[1:]
    server_args = []
    if "--" in argv:
        i = argv.index("--")
        argv, server_args = argv[:i], argv[i + 1:]
    p = argparse.ArgumentParser()
    p.add_argument("action", choices=["start", "stop"])
    p.add_argument("--name", required=True)
    p.add_argument("--dir", required=True)
    p.add_argument("--script")
    p.add_argument("--exec")
    args = p.parse_args(argv)
    if args.action == "start":
        if bool(args.script) == bool(args.exec):
            p.error("start needs one of --script and --exec")
        return start(args, server_args)
    return stop(args)


if __name__ == "__main__":
    sys.exit(main())
