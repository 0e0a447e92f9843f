// A grid drop-down on a shown form of a headless session: items of a name and a town column,
// keys as the edit and the popup's grid get them, and the popup opened as the arrow opens it.
#pragma once

#include <initializer_list>

#include "controls/grid/dropdown/AdvCustomGridDropDown.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/support/UiTestSupport.h"

namespace griddropdowntest {

using namespace AdvCustomGridDropDown;

class TGridDropDownTest : public uitest::TUiTest {
 public:
  TGridDropDownTest() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 500, 300);
    DropDown = new TAdvGridDropDown(Form);
    DropDown->SetParent(Form);
    DropDown->SetBounds(40, 60, 200, 21);
    DropDown->DropDownHeader()->SetVisible(false);
    DropDown->DropDownFooter()->SetVisible(false);
    for (const char16_t* header : {u"Name", u"Town"}) DropDown->Columns()->Add()->Header = header;
  }
  // Items whose first line is the lookup text; the second line is a town.
  void SetItems(std::initializer_list<const char16_t*> names) {
    DropDown->Items()->Clear();
    int town = 0;
    for (const char16_t* name : names) {
      TDropDownItem* item = DropDown->Items()->Add();
      item->Text()->Add(name);
      item->Text()->Add(u"T" + IntToStr(town++));
    }
    DropDown->BuildLookupList();
  }
  void Focus() {
    if (!Form->Visible()) Form->Show();
    DropDown->SetFocus();
  }
  // A key as the edit gets it from the keyboard: down, its character, up.
  void Press(WORD key, char16_t ch = 0) {
    HWND edit = DropDown->Handle();
    SendMessage(edit, WM_KEYDOWN, key, 0);
    if (ch) SendMessage(edit, WM_CHAR, ch, 0);
    SendMessage(edit, WM_KEYUP, key, 0);
  }
  void TypeText(const String& text) {
    for (char16_t ch : text) Press('A', ch);
  }
  void Open() {
    Focus();
    DropDown->OpenDropDown();
    ASSERT_TRUE(DropDown->DroppedDown());
  }
  TAdvColGrid* Grid() { return DropDown->GetColGrid(); }
  void GridKey(WORD key) {
    SendMessage(Grid()->Handle(), WM_KEYDOWN, key, 0);
    SendMessage(Grid()->Handle(), WM_KEYUP, key, 0);
  }
  void GridChar(char16_t ch) { SendMessage(Grid()->Handle(), WM_CHAR, ch, 0); }
  // A left click inside a cell of the popup's grid.
  void ClickCell(int col, int row) {
    const TRect r = Grid()->CellRect(col, row);
    const LPARAM at = MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    SendMessage(Grid()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(Grid()->Handle(), WM_LBUTTONUP, 0, at);
  }
  String Selected() { return DropDown->Text().substr(DropDown->SelStart(), DropDown->SelLength()); }
  // The lookup-column texts of the rows the grid shows, below the header.
  std::vector<String> ShownNames() {
    std::vector<String> names;
    for (int row = Grid()->FixedRows(); row < Grid()->RowCount(); ++row)
      names.push_back(Grid()->Cells(0, row));
    return names;
  }

  TForm* Form = nullptr;
  TAdvGridDropDown* DropDown = nullptr;
};

}  // namespace griddropdowntest
