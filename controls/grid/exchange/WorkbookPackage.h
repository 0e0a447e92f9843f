// The workbook's zip package: its parts found by name (as the package rules say, whatever their
// case) and streamed, inflated a block at a time, through an XML parser to a handler. Inflated
// bytes are counted against the limits, so a part that inflates without end stops there.
#pragma once

#include <string>
#include <string_view>

#include "controls/grid/exchange/Workbook.h"

typedef struct zip zip_t;

namespace AdvGridWorkbook {

// What a part's XML hands on. Element names come without their namespace; attributes are the
// parser's list of name and value pairs, ended by a null name.
class TXmlHandler {
 public:
  virtual ~TXmlHandler() = default;
  virtual void Start(std::string_view name, const char** attributes) = 0;
  virtual void End(std::string_view) {}
  virtual void Text(std::string_view) {}
};

// EWorkbookError "The workbook cannot be read: " and what is wrong.
[[noreturn]] void Damaged(const std::string& what);

// The value of the attribute with the local name (any namespace), or null.
const char* Attribute(const char** attributes, std::string_view name);

class TPackage {
 public:
  TPackage(const uint8_t* data, size_t size, const TLimits& limits);
  ~TPackage();
  TPackage(const TPackage&) = delete;
  TPackage& operator=(const TPackage&) = delete;

  bool Has(const std::string& part) const;
  // Streams the part through the parser to handler; a missing part, one past the limits or XML
  // that is not well formed raises EWorkbookError. An exception of the handler passes on.
  void Parse(const std::string& part, TXmlHandler& handler);

 private:
  zip_t* FZip = nullptr;
  TLimits FLimits;
  uint64_t FInflated = 0;
};

// The chosen sheet of the zip package (.xlsx) in data.
TSheet ReadPackageSheet(const uint8_t* data, size_t size, const TSheetChoice& choice, const TLimits& limits);

// A part name resolved against the folder of the part that names it: "worksheets/sheet1.xml"
// from "xl/workbook.xml" is "xl/worksheets/sheet1.xml"; "/xl/x.xml" is from the package's root;
// ".." steps up. Empty when it would leave the package.
std::string ResolvePart(const std::string& from, std::string_view target);

}  // namespace AdvGridWorkbook
