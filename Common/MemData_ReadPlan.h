// How the record store reads each field in line, decided once when the layout is made: the field's
// type, size, place and whether it is a sub-field folded into one kind, so that a read of a value
// is one switch on a byte instead of a series of checks on the descriptor. Part of unit MemData.
#pragma once

#include <cstdint>

#include "Common/MemData_Types.h"

// What the in-line read of a field does with a value that is not null.
enum class TReadKind : uint8_t {
  General,     // everything the in-line read does not cover: the general path
  Copy1,       // a fixed-size scalar of that many bytes, handed out as it is
  Copy2,
  Copy4,
  Copy8,
  DateTime,    // a date-time double handed out as milliseconds
  Date,        // a date-time double handed out as the time stamp's day
  Time,        // a date-time double handed out as the time stamp's milliseconds of the day
  WideRef,     // a UTF-16 text held by reference
  AnsiRef,     // an ANSI text held by reference
  InRecord,    // a text in the record itself
  Blob,        // a blob object held by reference (read only for its size in line)
};

// A field's in-line read: its kind, its place in the record and its length in units (texts).
struct TFieldRead {
  int32_t Offset = 0;
  uint16_t Length = 0;
  TReadKind Kind = TReadKind::General;
};
static_assert(sizeof(TFieldRead) == 8, "a read plan entry is one word");

// The in-line read of a laid-out field.
TFieldRead PlanFieldRead(const TFieldDesc& field);
