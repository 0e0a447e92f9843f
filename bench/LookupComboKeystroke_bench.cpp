// What one typed key costs the lookup combo as the text in its edit grows: the edit is given a
// text of 16K, 64K and 256K characters matching no row, the caret at its end, and then 2,000 more
// keys are typed. A key whose cost does not depend on the length keeps the last column flat.
// Printed: microseconds of this thread's CPU time a key, the best of three runs; with the combo
// on a shown form (its window laid out, the caret scrolled into view) and on a form never shown.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "Common/MemDS.h"
#include "bench/BenchSupport.h"
#include "controls/edit/AdvDBLookupComboBox.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "platform/win/WinApi.h"

namespace {

constexpr int kKeys = 2000;
const int kLengths[] = {16 * 1024, 64 * 1024, 256 * 1024};

// A list of (id, name) records in a plain store for the combo.
std::unique_ptr<TMemDataSet> Colours() {
  auto store = std::make_unique<TMemData>();
  store->SetRebuildFieldsOnInit(false);
  bench::AddField(*store, u"id", dtInteger, 0, 4);
  bench::AddField(*store, u"name", dtWideString, 40, 82);
  store->InitFields();
  store->Open();
  uint8_t* buffer = store->AllocRecBuf();
  const char16_t* names[] = {u"Бела", u"Црна", u"Црвена", u"Сина"};
  int32_t id = 0;
  for (const char16_t* name : names) {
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

// Microseconds of CPU a key, typed after a text of the given length.
double MicrosecondsAKey(TForm* form, int length) {
  auto list = Colours();
  TDataSource source(nullptr);
  source.SetDataSet(list.get());
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    auto combo = std::make_unique<TAdvDBLookupComboBox>(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 300, 24);
    combo->Columns()->Add()->SetListField(u"name");
    combo->SetKeyField(u"id");
    combo->SetListSource(&source);
    combo->SetText(String(static_cast<size_t>(length), u'ф'));
    combo->SetSelStart(length);
    // The first key starts the typing run (and its undo step); the ones measured follow it.
    combo->Perform(WM_CHAR, u'ф', 0);
    const double start = bench::ThreadCpuSeconds();
    for (int i = 0; i < kKeys; ++i) combo->Perform(WM_CHAR, u'ф', 0);
    best = std::min(best, bench::ThreadCpuSeconds() - start);
    if (static_cast<int>(combo->Text().size()) != length + kKeys + 1) std::printf("keys lost\n");
  }
  return best * 1e6 / kKeys;
}

}  // namespace

int main() {
  THeadlessUiSession session;
  TForm* shown = nullptr;
  Application->CreateForm(shown);
  shown->SetBounds(0, 0, 400, 200);
  shown->Show();
  TForm* hidden = nullptr;
  Application->CreateForm(hidden);
  std::printf("load average %.1f\n", bench::LoadAverage());
  for (int length : kLengths)
    std::printf("%7d characters: %8.2f us a key (shown form) %8.2f us a key (form never shown)\n", length,
                MicrosecondsAKey(shown, length), MicrosecondsAKey(hidden, length));
  return 0;
}
