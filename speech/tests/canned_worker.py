#!/usr/bin/python3
"""A stand-in voice worker that answers each request line with the next canned reply.

usage: canned_worker.py REPLY...
  REPLY is a reply line without its "\n", optionally followed by a TAB and a byte count: that
  many bytes of samples (each sample 0.25) follow the line. After the last reply it exits.
"""
import struct
import sys

out = sys.stdout.buffer
for spec in sys.argv[1:]:
    if not sys.stdin.buffer.readline():
        break
    line, _, count = spec.partition("\t")
    block = struct.pack("<f", 0.25) * ((int(count or 0) + 3) // 4)
    out.write(line.encode() + b"\n" + block[: int(count or 0)])
    out.flush()
