"""Reads the input sections a link placed, from the map gold or GNU ld writes (-Wl,-Map)."""
import bisect
import re

PLACE = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S")


def input_sections(map_path, names):
    """(start, size, name) of every placed input section whose name the pattern matches."""
    sections = []
    pending = None
    named_line = re.compile(r"^ (\.\S+)(.*)$")
    for line in open(map_path):
        named = named_line.match(line)
        if named:
            pending = named.group(1) if names.match(named.group(1)) else None
            line = named.group(2)
            if not line.strip():
                continue
        if pending:
            placed = PLACE.match(line)
            if placed and int(placed.group(1), 16) and int(placed.group(2), 16):
                sections.append((int(placed.group(1), 16), int(placed.group(2), 16), pending))
            pending = None
    sections.sort()
    return sections


class Finder:
    """Finds the section holding an address among sorted (start, size, name) rows."""

    def __init__(self, sections):
        self.sections = sections
        self.starts = [s[0] for s in sections]

    def index(self, address):
        i = bisect.bisect_right(self.starts, address) - 1
        if i >= 0 and address < self.sections[i][0] + self.sections[i][1]:
            return i
        return None
