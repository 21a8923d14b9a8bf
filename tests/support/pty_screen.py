#!/usr/bin/python3
"""Runs a command with its standard output and error on a new pseudo
terminal and keeps every byte that reaches the terminal.

    pty_screen.py OUT_PREFIX COLUMNS ROWS COMMAND [ARG...]

Standard input is this script's own (a file or a pipe). When the command
has ended, OUT_PREFIX.raw holds the bytes it wrote, OUT_PREFIX.screen the
screen that a terminal (pyte) shows after them, one row per line with
trailing blanks removed, and OUT_PREFIX.title the window title that they
set (empty when none). The exit status is the command's (128 + n after
signal n).
"""
import fcntl
import os
import struct
import subprocess
import sys
import termios

import pyte


def main():
    prefix, columns, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    command = sys.argv[4:]
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    child = subprocess.Popen(command, stdout=slave, stderr=slave, close_fds=True)
    os.close(slave)
    raw = bytearray()
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the last writer has gone
            break
        if not chunk:
            break
        raw += chunk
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
