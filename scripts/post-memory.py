#!/usr/bin/env python3
"""What memory each post of a record touches, from a memory trace of the post benchmark.

    valgrind --tool=lackey --trace-mem=yes --log-fd=9 PROGRAM POSTS 1 own 9>&1 >/dev/null 2>&1 |
      post-memory.py PROGRAM

Every entry of the marker function (TDataSet::Append unless --marker says otherwise) starts a
post; the trace before the first one (start-up) and after the last one (the end of the run) is
left out, and so are the first --skip posts (caches of the program's own filling up). A build
optimised at link time (PROJECT_LTO) inlines TDataSet::Append; name a function it keeps, as
`nm -C` prints it (--marker "TDataSet::Post() [clone .part.0]").

It prints, as medians over the posts, the instructions run and the distinct 64-byte lines and
4 KiB pages read or written, for code and data, and the data pages and lines by where they lie:
the program's own sections (.rodata, .data.rel.ro, ...), the stack, and the rest (heap and
libraries). Under valgrind a position-independent program lies 0x108000 above its link addresses.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
from collections import Counter, defaultdict

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import linkmap  # noqa: E402

# Where valgrind loads a position-independent program on x86-64.
PIE_LOAD_ADDRESS = 0x108000
# Addresses above this are the client's stack under valgrind; libraries and heap lie below.
STACK_FLOOR = 0x1000000000


def elf_sections(program):
    """(start, end, name) of the program's allocated output sections, at link addresses."""
    out = subprocess.run(["readelf", "-SW", program], check=True, capture_output=True,
                         text=True).stdout
    rows = []
    row = re.compile(r"^\s*\[\s*\d+\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)")
    for line in out.splitlines():
        m = row.match(line)
        if m and int(m.group(2), 16):
            start = int(m.group(2), 16)
            rows.append((start, start + int(m.group(3), 16), m.group(1)))
    return sorted(rows)


def load_offset(program):
    header = subprocess.run(["readelf", "-hW", program], check=True, capture_output=True,
                            text=True).stdout
    return PIE_LOAD_ADDRESS if re.search(r"Type:\s+DYN", header) else 0


def marker_address(program, name):
    out = subprocess.run(["nm", "-C", "--defined-only", program], check=True,
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "Tt" and parts[2] == name:
            return int(parts[0], 16)
    sys.exit(f"post-memory: {name} is not in {program}")


class Post:
    def __init__(self):
        self.instructions = 0
        self.code = set()
        self.data = set()


def read_posts(trace, marker):
    """Yields one Post per marker entry, at the addresses traced."""
    marker_line = "I  %08x," % marker
    post = None
    for line in trace:
        kind = line[:2]
        if kind == "I ":
            if line.startswith(marker_line):
                if post:
                    yield post
                post = Post()
            if post is None:
                continue
            address, _, size = line[3:].partition(",")
            address = int(address, 16)
            post.instructions += 1
            post.code.add(address >> 6)
            post.code.add((address + int(size) - 1) >> 6)
        elif post is not None and kind in (" L", " S", " M"):
            address, _, size = line[3:].partition(",")
            address = int(address, 16)
            post.data.add(address >> 6)
            post.data.add((address + int(size) - 1) >> 6)


def region_finder(program, offset):
    rows = elf_sections(program)
    finder = linkmap.Finder([(s + offset, e - s, n) for s, e, n in rows])

    def region(address):
        i = finder.index(address)
        if i is not None:
            return rows[i][2]
        return "stack" if address >= STACK_FLOOR else "heap and libraries"
    return region, rows[0][0] + offset, rows[-1][1] + offset


def figures(posts, region, lo, hi):
    table = defaultdict(list)
    for post in posts:
        table["instructions"].append(post.instructions)
        table["code lines"].append(len(post.code))
        table["code pages"].append(len({line >> 6 for line in post.code}))
        own_code = {line for line in post.code if lo <= line << 6 < hi}
        table["code lines in the program"].append(len(own_code))
        table["code pages in the program"].append(len({line >> 6 for line in own_code}))
        table["data lines"].append(len(post.data))
        table["data pages"].append(len({line >> 6 for line in post.data}))
        pages = defaultdict(set)
        lines = Counter()
        for line in post.data:
            where = region(line << 6)
            pages[where].add(line >> 6)
            lines[where] += 1
        for where in pages:
            table[f"  data pages in {where}"].append(len(pages[where]))
            table[f"  data lines in {where}"].append(lines[where])
    count = len(table["instructions"])
    if not count:
        sys.exit("post-memory: the trace holds no whole post")
    print(f"posts measured: {count}")
    for name, values in table.items():
        values += [0] * (count - len(values))
        print(f"{name:40} {statistics.median(values):>9}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--marker", default="TDataSet::Append()")
    parser.add_argument("--skip", type=int, default=10)
    parser.add_argument("program")
    args = parser.parse_args()
    offset = load_offset(args.program)
    region, lo, hi = region_finder(args.program, offset)
    marker = marker_address(args.program, args.marker) + offset
    posts = read_posts(sys.stdin, marker)
    for _ in range(args.skip):
        next(posts, None)
    figures(posts, region, lo, hi)


if __name__ == "__main__":
    main()
