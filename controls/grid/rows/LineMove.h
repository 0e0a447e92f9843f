// Where an index goes when the column or row at `from` is taken out and put back at `to`: the
// ones between shift by one towards `from`.
#pragma once

inline int MovedLineIndex(int index, int from, int to) {
  if (index == from) return to;
  if (from < to && index > from && index <= to) return index - 1;
  if (from > to && index >= to && index < from) return index + 1;
  return index;
}
