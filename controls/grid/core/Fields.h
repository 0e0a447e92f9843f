// The plain stored field the string grid's settings classes declare with their accessors.
#pragma once

// A plain stored field with its accessors: Name() and SetName(value), field FName.
#define ADVGRID_FIELD(Type, Name, Default)        \
 public:                                          \
  Type Name() const { return F##Name; }           \
  void Set##Name(Type value) { F##Name = value; } \
                                                  \
 private:                                         \
  Type F##Name = Default;
