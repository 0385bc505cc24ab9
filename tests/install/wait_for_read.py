#!/usr/bin/env python3
"""wait_for_read.py FILE SECONDS COMMAND...: runs COMMAND and waits until some process opens
FILE (seen through inotify), then ends COMMAND. Exit 0 when FILE was opened while COMMAND was
still running, 1 when COMMAND ended first or the time ran out."""
import ctypes
import os
import select
import signal
import subprocess
import sys
import time

IN_OPEN = 0x20

path, seconds, command = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
if fd < 0 or libc.inotify_add_watch(fd, path.encode(), IN_OPEN) < 0:
    sys.exit(f"wait_for_read: cannot watch {path}: {os.strerror(ctypes.get_errno())}")

process = subprocess.Popen(command, start_new_session=True)
deadline = time.monotonic() + seconds
opened = False
while not opened and process.poll() is None and time.monotonic() < deadline:
    ready, _, _ = select.select([fd], [], [], 0.2)
    opened = bool(ready) and len(os.read(fd, 4096)) > 0
status = process.poll()
if status is None:
    os.killpg(process.pid, signal.SIGTERM)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
if not opened:
    reason = "ran out of time" if status is None else f"ended with status {status}"
    sys.exit(f"wait_for_read: {path} was not opened; the program {reason}")
