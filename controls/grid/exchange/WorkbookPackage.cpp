/*
 * Opens a zip package held in memory and streams its XML parts through expat to a handler, without
 * ever holding a whole inflated part. Parse finds a part by name, inflates it block by block,
 * counts the bytes against the limits and feeds each block to the parser, whose callbacks pass
 * element names without their namespaces to the handler. Failures end as EWorkbookError through
 * Damaged, while a handler's own exception reaches Parse's caller unchanged. ResolvePart turns a
 * reference found in one part into the name that Has and Parse look up.
 */
#include "controls/grid/exchange/WorkbookPackage.h"

#include <expat.h>
#include <zip.h>

#include <exception>
#include <memory>
#include <vector>

#include "platform/rtl/UnicodeText.h"

namespace AdvGridWorkbook {

namespace {

// Expat joins a namespace and a local name with this character.
constexpr char kNamespaceSeparator = '\x01';

std::string_view LocalName(const char* name) {
  // With no separator the whole name is local; otherwise the part after the last one is, so
  // elements match whatever namespace or prefix the file uses.
  const std::string_view full(name);
  const size_t cut = full.rfind(kNamespaceSeparator);
  return cut == std::string_view::npos ? full : full.substr(cut + 1);
}

// The expat callbacks around a handler. A handler's exception is kept and the parser stopped: it
// must not unwind through the parser's frames.
struct TXmlRun {
  XML_Parser Parser;
  TXmlHandler& Handler;
  std::exception_ptr Failure;
  bool Doctype = false;

  template <typename F>
  void Guarded(F&& f) {
    // Expat may still deliver a callback after a stop, such as the end of an empty element, and
    // the handler must not run again once it has thrown.
    if (Failure) return;
    try {
      f();
    } catch (...) {
      Failure = std::current_exception();
      XML_StopParser(Parser, XML_FALSE);
    }
  }
  static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* run = static_cast<TXmlRun*>(data);
    run->Guarded([&] { run->Handler.Start(LocalName(name), attributes); });
  }
  static void OnEnd(void* data, const XML_Char* name) {
    auto* run = static_cast<TXmlRun*>(data);
    run->Guarded([&] { run->Handler.End(LocalName(name)); });
  }
  static void OnText(void* data, const XML_Char* text, int length) {
    auto* run = static_cast<TXmlRun*>(data);
    run->Guarded([&] { run->Handler.Text(std::string_view(text, static_cast<size_t>(length))); });
  }
  // The package's XML has no document type; one could only declare entities to expand.
  static void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* run = static_cast<TXmlRun*>(data);
    run->Doctype = true;
    XML_StopParser(run->Parser, XML_FALSE);
  }
};

}  // namespace

void Damaged(const std::string& what) {
  throw EWorkbookError(u"The workbook cannot be read: " + UTF8ToString(what));
}

// Expat lists names and values alternately up to a null, hence the step of 2. The first match
// wins, and the value belongs to expat, valid only during the callback.
const char* Attribute(const char** attributes, std::string_view name) {
  for (size_t i = 0; attributes && attributes[i]; i += 2)
    if (LocalName(attributes[i]) == name) return attributes[i + 1];
  return nullptr;
}

TPackage::TPackage(const uint8_t* data, size_t size, const TLimits& limits) : FLimits(limits) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the bytes with the caller and uncopied, so they must outlive the package.
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (source) {
    FZip = zip_open_from_source(source, ZIP_RDONLY, &error);
    // An opened archive owns its source; only a failed open leaves it to be freed here.
    if (!FZip) zip_source_free(source);
  }
  if (!FZip) {
    // Copied first, because the message belongs to the error that the next line releases.
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    Damaged("it is neither a zip package nor a binary workbook (" + reason + ")");
  }
  zip_error_fini(&error);
}

TPackage::~TPackage() {
  if (FZip) zip_discard(FZip);
}

bool TPackage::Has(const std::string& part) const {
  return !part.empty() && zip_name_locate(FZip, part.c_str(), ZIP_FL_NOCASE) >= 0;
}

void TPackage::Parse(const std::string& part, TXmlHandler& handler) {
  const zip_int64_t index = part.empty() ? -1 : zip_name_locate(FZip, part.c_str(), ZIP_FL_NOCASE);
  if (index < 0) Damaged("the part " + part + " is missing");
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(FZip, static_cast<zip_uint64_t>(index), 0),
                                                         zip_fclose);
  if (!file) Damaged("the part " + part + " cannot be opened (" + zip_strerror(FZip) + ")");
  std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreateNS(nullptr, kNamespaceSeparator),
                                                                 XML_ParserFree);
  if (!parser) throw std::bad_alloc();
  TXmlRun run{parser.get(), handler, nullptr};
  XML_SetUserData(parser.get(), &run);
  XML_SetElementHandler(parser.get(), TXmlRun::OnStart, TXmlRun::OnEnd);
  XML_SetCharacterDataHandler(parser.get(), TXmlRun::OnText);
  XML_SetStartDoctypeDeclHandler(parser.get(), TXmlRun::OnDoctype);

  std::vector<char> block(64 * 1024);
  uint64_t partBytes = 0;
  for (bool last = false; !last;) {
    const zip_int64_t got = zip_fread(file.get(), block.data(), block.size());
    if (got < 0) Damaged("the part " + part + " is damaged (" + zip_file_strerror(file.get()) + ")");
    // An empty read is still passed on as the final block, which lets expat report a document that
    // breaks off.
    last = got == 0;
    partBytes += static_cast<uint64_t>(got);
    // Grows across Parse calls, so a part parsed twice counts twice. Both limits are checked
    // before the block is parsed.
    FInflated += static_cast<uint64_t>(got);
    if (partBytes > FLimits.PartBytes)
      Damaged("the part " + part + " inflates beyond " + std::to_string(FLimits.PartBytes) + " bytes");
    if (FInflated > FLimits.TotalBytes)
      Damaged("its parts inflate beyond " + std::to_string(FLimits.TotalBytes) + " bytes");
    const XML_Status status = XML_Parse(parser.get(), block.data(), static_cast<int>(got), last);
    // A stopped parser also returns an error status, so the real cause is looked for before the
    // XML error.
    if (run.Failure) std::rethrow_exception(run.Failure);
    if (run.Doctype) Damaged("the part " + part + " declares a document type");
    if (status != XML_STATUS_OK)
      Damaged("the part " + part + " is not well-formed XML (" + XML_ErrorString(XML_GetErrorCode(parser.get())) +
           " at line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ")");
  }
}

// From "xl/worksheets/sheet1.xml", "../sharedStrings.xml" starts at xl, worksheets, drops the
// latter and gives "xl/sharedStrings.xml". A leading slash starts at the package's root instead.
std::string ResolvePart(const std::string& from, std::string_view target) {
  std::vector<std::string> parts;
  std::string_view rest = target;
  if (!rest.empty() && rest.front() == '/') {
    rest.remove_prefix(1);
  } else {
    // The folder of the naming part.
    std::string_view folder(from);
    const size_t slash = folder.rfind('/');
    folder = slash == std::string_view::npos ? std::string_view() : folder.substr(0, slash);
    while (!folder.empty()) {
      const size_t cut = folder.find('/');
      parts.emplace_back(folder.substr(0, cut));
      folder = cut == std::string_view::npos ? std::string_view() : folder.substr(cut + 1);
    }
  }
  while (!rest.empty()) {
    const size_t cut = rest.find('/');
    const std::string_view step = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      // A step above the root gives the empty name, which Has denies and Parse reports as missing.
      if (parts.empty()) return std::string();
      parts.pop_back();
      continue;
    }
    parts.emplace_back(step);
  }
  std::string name;
  for (const std::string& p : parts) name += (name.empty() ? "" : "/") + p;
  return name;
}

}  // namespace AdvGridWorkbook
