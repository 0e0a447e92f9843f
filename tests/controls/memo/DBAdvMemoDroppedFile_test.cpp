// A file dropped on the data-aware memo replaces its text like any other change: the record is
// put into edit state first, so that the dropped text is posted (and not silently dropped when
// the person moves to another record), and a read-only memo refuses it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "controls/memo/DBAdvMemo.h"
#include "platform/db/DataSource.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DropFiles.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/WindowSystem.h"
#include "tests/support/BlockDataObject.h"
#include "tests/support/ScriptedDataSet.h"
#include "tests/support/TempPath.h"
#include "tests/support/UiTestSupport.h"

namespace {

using TDS = TScriptedDataSet;

class DBAdvMemoDroppedFile : public uitest::TUiTest {
 public:
  DBAdvMemoDroppedFile() {
    data.AddRow({TDS::Cell(int32_t{1}), TDS::Null()});
    data.AddRow({TDS::Cell(int32_t{2}), TDS::Null()});
    source.SetDataSet(&data);
    Application->CreateForm(form);
    form->SetBounds(0, 0, 500, 400);
    memo = new TDBAdvMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 10, 400, 300);
    memo->SetDataSource(&source);
    memo->SetDataField(u"note");
    memo->SetAcceptFiles(true);
    data.Open();
    data.Edit();
    data.FieldByName(u"note")->SetAsString(u"Старая запись");
    data.Post();
    form->Show();
    Application->ProcessMessages();
    path = testsupport::TempPath("dbmemo-drop.txt");
    FILE* f = fopen(path.c_str(), "wb");
    fputs("Из файла\r\nвторая строка", f);
    fclose(f);
  }
  ~DBAdvMemoDroppedFile() override { std::remove(path.c_str()); }
  // The file manager drags the file over the memo's window and drops it.
  void DropOnWindow() {
    HGLOBAL list = MakeDropFiles({S(path)});
    std::string bytes(static_cast<const char*>(GlobalLock(list)), GlobalSize(list));
    GlobalUnlock(list);
    GlobalFree(list);
    auto* dropped = new testsupport::TBlockDataObject;
    dropped->Offer(CF_HDROP, bytes);
    const TPoint over = memo->ClientToScreen({100, 100});
    IDropTarget* target = DropTargetAt(over);
    ASSERT_NE(target, nullptr);
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(dropped, 0, over, &effect);
    effect = DROPEFFECT_COPY;
    target->Drop(dropped, 0, over, &effect);
    Application->ProcessMessages();
    dropped->Release();
  }
  String Note() { return data.FieldByName(u"note")->AsString(); }

  TScriptedDataSet data{nullptr, {{u"id", ftInteger}, {u"note", ftWideMemo}}};
  TDataSource source{nullptr};
  TForm* form = nullptr;
  TDBAdvMemo* memo = nullptr;
  std::string path;
};

TEST_F(DBAdvMemoDroppedFile, ADroppedFileEditsTheRecordAndAReadOnlyMemoRefusesIt) {
  const struct {
    const char* Name;
    std::function<void(DBAdvMemoDroppedFile&)> Drop;
  } drops[] = {
      {"a file list dropped on the window", [](DBAdvMemoDroppedFile& t) { t.DropOnWindow(); }},
      {"a file dropped through OLE", [](DBAdvMemoDroppedFile& t) { t.memo->DoOleDropFile(0, 0, S(t.path)); }},
  };
  for (const auto& d : drops) {
    SCOPED_TRACE(d.Name);
    data.First();
    memo->SetReadOnly(false);
    d.Drop(*this);
    EXPECT_EQ(memo->Lines()->Text(), u"Из файла\r\nвторая строка");
    EXPECT_EQ(data.State(), dsEdit);
    data.Next();  // moving on posts the record
    data.Prior();
    EXPECT_EQ(Note(), u"Из файла\r\nвторая строка");
    data.Edit();
    data.FieldByName(u"note")->SetAsString(u"Старая запись");
    data.Post();

    memo->SetReadOnly(true);
    d.Drop(*this);
    EXPECT_EQ(memo->Lines()->Text(), u"Старая запись");
    EXPECT_EQ(data.State(), dsBrowse);
  }
}

}  // namespace
