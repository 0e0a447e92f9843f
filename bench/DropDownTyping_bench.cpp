// What the drop-downs take from outside, at 64 KB, 256 KB and 1 MB of it (UTF-16: half as many
// characters): a paste into the multi-column drop-down's edit, long key runs into the popups'
// type-ahead (the multi-column list and the detail picker), and text typed into the lookup
// combo's search. An argument in KB leaves out the larger sizes. Each row prints the seconds of
// processor time and the seconds per MB: a shape that grows in proportion keeps the last column
// flat from row to row.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Common/MemDS.h"
#include "bench/BenchSupport.h"
#include "controls/dropdown/AdvDetailDropDown.h"
#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "controls/edit/AdvDBLookupComboBox.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "platform/win/WinApi.h"

namespace {

const size_t kSizes[] = {64 * 1024, 256 * 1024, 1024 * 1024};
const char16_t* const kNames[] = {u"Бела", u"Црна", u"Црвена", u"Сина", u"Зелена", u"Жолта"};

TForm* Form() {
  static TForm* form = [] {
    TForm* f = nullptr;
    Application->CreateForm(f);
    return f;
  }();
  return form;
}

// Units of UTF-16: a size in bytes of input is half as many units.
String Letters(size_t units, char16_t letter) { return String(units, letter); }

std::unique_ptr<AdvMultiColumnDropDown::TAdvMultiColumnDropDown> MultiColumn() {
  auto dd = std::make_unique<AdvMultiColumnDropDown::TAdvMultiColumnDropDown>(Form());
  dd->SetParent(Form());
  dd->Columns()->Add();
  for (const char16_t* name : kNames) dd->Items()->Add()->Text()->Add(name);
  dd->RefreshLookup();
  return dd;
}

void Row(const char* shape, size_t bytes, const std::function<void()>& work) {
  const double start = bench::ThreadCpuSeconds();
  work();
  const double seconds = bench::ThreadCpuSeconds() - start;
  std::printf("%-44s %5zu KB %9.3f s %9.3f s/MB\n", shape, bytes / 1024, seconds,
              seconds / (static_cast<double>(bytes) / (1024 * 1024)));
  std::fflush(stdout);
}

// A list of (id, name) records in a plain store for the lookup combo.
std::unique_ptr<TMemDataSet> Colours() {
  auto store = std::make_unique<TMemData>();
  store->SetRebuildFieldsOnInit(false);
  bench::AddField(*store, u"id", dtInteger, 0, 4);
  bench::AddField(*store, u"name", dtWideString, 40, 82);
  store->InitFields();
  store->Open();
  uint8_t* buffer = store->AllocRecBuf();
  int32_t id = 0;
  for (const char16_t* name : kNames) {
    ++id;
    store->InitRecord(buffer);
    store->PutField(1, buffer, false, &id);
    store->PutField(2, buffer, false, &name);
    store->AppendRecord(buffer);
  }
  store->FreeRecBuf(buffer);
  store->SetToBegin();
  auto list = std::make_unique<TMemDataSet>(nullptr);
  list->SetData(std::move(store));
  list->Open();
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  THeadlessUiSession session;
  const size_t most = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) * 1024 : kSizes[2];
  std::vector<size_t> sizes;
  for (size_t bytes : kSizes)
    if (bytes <= most) sizes.push_back(bytes);
  std::printf("load average %.1f\n", bench::LoadAverage());
  for (size_t bytes : sizes) {
    const size_t units = bytes / 2;
    Row("paste into the multi-column edit", bytes, [&] {
      auto dd = MultiColumn();
      Clipboard()->SetAsText(u"Црв" + Letters(units - 3, u'е'));
      dd->PasteFromClipboard();
    });
  }
  for (size_t bytes : sizes) {
    const size_t units = bytes / 2;
    Row("multi-column popup: first halves of pairs", bytes, [&] {
      auto dd = MultiColumn();
      for (size_t i = 0; i < units; ++i) {
        char16_t key = 0xD83D;
        dd->ControlKeyPress(nullptr, key);
      }
    });
    Row("multi-column popup: letters matching nothing", bytes, [&] {
      auto dd = MultiColumn();
      for (size_t i = 0; i < units; ++i) {
        char16_t key = u'ф';
        dd->ControlKeyPress(nullptr, key);
      }
    });
  }
  for (size_t bytes : sizes) {
    const size_t units = bytes / 2;
    Row("detail picker popup: one quick run of letters", bytes, [&] {
      auto dd = std::make_unique<AdvDetailDropDown::TAdvDetailDropDown>(Form());
      dd->SetParent(Form());
      for (const char16_t* name : kNames) dd->Items()->Add()->SetCaption(name);
      for (size_t i = 0; i < units; ++i) {
        char16_t key = u'ц';
        dd->ControlKeyPress(nullptr, key);
      }
    });
  }
  // Every key the search does not take is typed into the edit under the combo, which copies its
  // whole text for each one: that copy, not the search, is what grows here.
  for (size_t bytes : sizes) {
    const size_t units = bytes / 2;
    Row("lookup combo: typed text matching no row", bytes, [&] {
      auto list = Colours();
      TDataSource source(nullptr);
      source.SetDataSet(list.get());
      auto combo = std::make_unique<TAdvDBLookupComboBox>(Form());
      combo->SetParent(Form());
      combo->Columns()->Add()->SetListField(u"name");
      combo->SetKeyField(u"id");
      combo->SetListSource(&source);
      for (size_t i = 0; i < units; ++i) combo->Perform(WM_CHAR, u'ф', 0);
      combo.reset();
    });
  }
  return 0;
}
