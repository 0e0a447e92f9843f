#!/usr/bin/env python3
"""Lists the code sections a repeated action runs, for the linker to place together.

    hot-sections.py <link map> <program> <short profile> <long profile> <extra runs>

The two profiles are callgrind outputs (--dump-instr=yes) of the same program doing the action a
few times and many times more; an instruction belongs to the action when it ran at least about
once more per extra run in the long profile. Each input section (one function, as the program was
compiled with -ffunction-sections) holding such an instruction is printed, in the order the
sections had in the link the map describes.
"""
import os
import re
import sys
from collections import Counter

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import linkmap  # noqa: E402

# Share of the extra runs an instruction must run in: a few branches of the action are taken
# only on some runs, and cutting at exactly once per run would drop them by chance.
SHARE = 0.9


def position(text, last):
    if text.startswith("0x"):
        return int(text, 16)
    if text[0] in "+-":
        step = int(text[1:], 16) if text[1:].startswith("0x") else int(text[1:])
        return last + step if text[0] == "+" else last - step
    return last if text == "*" else int(text)


def executions(profile_path, program):
    """Times each instruction address of the program ran (callgrind's Ir per address)."""
    counts = Counter()
    names = {}
    current = ""
    columns = 1
    after_call = False
    last = 0
    for line in open(profile_path):
        head = line[0]
        if head.isdigit() or head in "+-*":
            parts = line.split()
            last = position(parts[0], last)
            if after_call:  # the inclusive cost of a call, not an execution of this address
                after_call = False
                continue
            if current == program and len(parts) > columns:
                counts[last] += int(parts[columns])
        elif line.startswith("calls="):
            after_call = True
        elif line.startswith("positions:"):
            columns = len(line.split()) - 1
        elif line.startswith(("ob=", "cob=")):
            value = line.split("=", 1)[1].strip()
            if value.startswith("("):
                key, _, name = value.partition(")")
                if name.strip():
                    names[key] = name.strip()
                value = names.get(key, key)
            if line.startswith("ob="):
                current = value
    return counts


def main():
    map_path, program, short_path, long_path, extra = sys.argv[1:6]
    runs = int(extra)
    sections = linkmap.input_sections(map_path, re.compile(r"^\.text"))
    finder = linkmap.Finder(sections)
    short = executions(short_path, program)
    hot = set()
    for address, count in executions(long_path, program).items():
        if count - short.get(address, 0) < SHARE * runs:
            continue
        i = finder.index(address)
        if i is not None:
            hot.add(i)
    names = []
    for i in sorted(hot):
        name = sections[i][2]
        if name != ".text" and name not in names:
            names.append(name)
    print("\n".join(names))
    size = sum(sections[i][1] for i in hot)
    print(f"{len(names)} sections, {size} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
