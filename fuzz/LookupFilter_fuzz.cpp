// The lookup combo's filter condition and its typed search. The input gives a locale choice, a
// condition, a text and the names of a few list records; the condition is matched against each,
// the records are loaded through the filter into a combo, and the rest is typed into it. A throw,
// a crash or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Common/MemDS.h"
#include "controls/edit/AdvDBLookupComboBox.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"

namespace {

// Splits the input at NUL characters (UTF-16, little-endian pairs of bytes).
std::vector<String> Pieces(const uint8_t* data, size_t size) {
  std::vector<String> pieces(1);
  for (size_t i = 0; i + 1 < size; i += 2) {
    const auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

// A list of (id, name) records in a plain store, filled before the dataset opens on it.
void FillList(TMemDataSet& list, const std::vector<String>& names) {
  auto store = std::make_unique<TMemData>();
  store->SetRebuildFieldsOnInit(false);
  const std::pair<const char16_t*, TDataTypeCode> columns[] = {{u"id", dtInteger},
                                                               {u"name", dtWideString}};
  for (const auto& [name, type] : columns) {
    TFieldDesc* field = TFieldDesc::Create();
    field->SetName(name);
    field->SetDataType(type);
    field->SetLength(type == dtInteger ? 0 : 200);
    field->SetSize(type == dtInteger ? 4 : 402);
    store->Fields().Add(field);
  }
  store->InitFields();
  store->Open();
  uint8_t* buffer = store->AllocRecBuf();
  int32_t id = 0;
  for (const String& name : names) {
    ++id;
    store->InitRecord(buffer);
    store->PutField(1, buffer, false, &id);
    const String text = name.substr(0, 200);
    const char16_t* chars = text.c_str();
    store->PutField(2, buffer, false, &chars);
    store->AppendRecord(buffer);
  }
  store->FreeRecBuf(buffer);
  store->SetToBegin();
  list.SetData(std::move(store));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* session = new THeadlessUiSession;
  (void)session;
  static TForm* form = [] {
    TForm* f = nullptr;
    Application->CreateForm(f);
    return f;
  }();
  if (size < 1) return 0;
  TFormatSettings settings = TFormatSettings::Invariant();
  settings.DateSeparator = (data[0] & 1) ? u'.' : u'/';
  settings.ShortDateFormat = (data[0] & 2) ? u"dd.mm.yyyy" : u"m/d/yyyy";
  settings.DecimalSeparator = (data[0] & 4) ? u',' : u'.';
  std::vector<String> pieces = Pieces(data + 1, size - 1);
  const String condition = pieces[0];
  for (size_t i = 1; i < pieces.size(); ++i)
    (void)AdvDBLookupComboBox::MatchLookupFilter(condition, pieces[i], settings);
  if (pieces.size() < 3) return 0;

  // The middle pieces are the list's names; the last is typed.
  TMemDataSet list(nullptr);
  std::vector<String> names;
  for (size_t i = 1; i + 1 < pieces.size() && i < 40; ++i) names.push_back(pieces[i]);
  FillList(list, names);
  TDataSource source(nullptr);
  source.SetDataSet(&list);
  list.Open();
  FormatSettings() = settings;
  auto* combo = new TAdvDBLookupComboBox(form);
  combo->SetParent(form);
  combo->Columns()->Add()->SetListField(u"name");
  combo->SetKeyField(u"id");
  combo->SetFilterField(u"name");
  combo->SetFilterValue(condition);
  combo->SetListSource(&source);
  combo->LookupMethod = static_cast<AdvDBLookupComboBox::TLookupMethod>(((data[0] >> 3) & 3) % 3);
  combo->LookupSearch = (data[0] & 32) ? AdvDBLookupComboBox::TLookupSearch::isAnyChar
                                       : AdvDBLookupComboBox::TLookupSearch::isFirstChar;
  for (char16_t c : pieces.back()) combo->Perform(WM_CHAR, c, 0);
  delete combo;
  list.Close();
  FormatSettings() = TFormatSettings::Invariant();
  return 0;
}
