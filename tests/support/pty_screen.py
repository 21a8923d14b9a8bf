#!/usr/bin/python3
"""Runs a command with its standard output and error on a new pseudo
terminal and keeps every byte that reaches the terminal.

    pty_screen.py [--until TEXT] [--seconds N] [--tty-input] OUT_PREFIX COLUMNS ROWS COMMAND [ARG...]

Standard input is this script's own (a file or a pipe), or with --tty-input
the pseudo terminal too (nothing is typed on it). With --until the command
gets SIGTERM as soon as TEXT (UTF-8) has reached the terminal, and with
--seconds after N seconds if it is still running. When the command
has ended, OUT_PREFIX.raw holds the bytes it wrote, OUT_PREFIX.screen the
screen that a terminal (pyte) shows after them, one row per line with
trailing blanks removed, and OUT_PREFIX.title the window title that they
set (empty when none). The exit status is the command's (128 + n after
signal n).
"""
import fcntl
import os
import signal
import struct
import subprocess
import sys
import termios
import threading

import pyte


def main():
    args = sys.argv[1:]
    seconds = None
    until = None
    if args[0] == "--until":
        until = args[1].encode("utf-8")
        args = args[2:]
    if args[0] == "--seconds":
        seconds = float(args[1])
        args = args[2:]
    tty_input = args[0] == "--tty-input"
    if tty_input:
        args = args[1:]
    prefix, columns, rows = args[0], int(args[1]), int(args[2])
    command = args[3:]
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    child = subprocess.Popen(command, stdin=slave if tty_input else None, stdout=slave, stderr=slave,
                             close_fds=True)
    os.close(slave)
    if seconds is not None:
        timer = threading.Timer(seconds, lambda: child.poll() is None and child.send_signal(signal.SIGTERM))
        timer.daemon = True
        timer.start()
    raw = bytearray()
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the last writer has gone
            break
        if not chunk:
            break
        raw += chunk
        if until is not None and until in raw:
            until = None
            if child.poll() is None:
                child.send_signal(signal.SIGTERM)
    status = child.wait()
    screen = pyte.Screen(columns, rows)
    stream = pyte.ByteStream(screen)
    stream.feed(bytes(raw))
    with open(prefix + ".raw", "wb") as f:
        f.write(raw)
    with open(prefix + ".screen", "w", encoding="utf-8") as f:
        for line in screen.display:
            f.write(line.rstrip() + "\n")
    with open(prefix + ".title", "w", encoding="utf-8") as f:
        f.write(screen.title)
    sys.exit(128 - status if status < 0 else status)


main()
