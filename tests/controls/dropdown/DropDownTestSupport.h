// A form with drop-downs on a headless session: a drop-down that shows a list box in its popup,
// a log of its events, monitor layouts, and the two locales the value rules are tried under.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/dropdown/AdvDropDown.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Clipbrd.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"
#include "tests/support/UiTestSupport.h"

namespace dropdowntest {

// A time of day.
inline TDateTime At(int h, int m, int s = 0) {
  return EncodeTime(static_cast<uint16_t>(h), static_cast<uint16_t>(m), static_cast<uint16_t>(s),
                    0);
}


// A drop-down whose popup holds a list box that takes the focus when it opens.
class TListDropDown : public TAdvCustomDropDown {
 public:
  explicit TListDropDown(TComponent* owner) : TAdvCustomDropDown(owner) {
    CreateDropDownForm();
  }
  TListBox* List = nullptr;
  int NextCount = 0;
  int PreviousCount = 0;
  int SizingCount = 0;

  void CreateDropDownForm() override {
    TAdvCustomDropDown::CreateDropDownForm();
    if (List || !DropDownForm()) return;
    List = new TListBox(DropDownForm());
    List->SetBounds(0, 0, 160, 120);
    List->SetTabStop(true);
    for (const char16_t* item : {u"Прво", u"Второ", u"Трето"}) List->Items()->Add(item);
    SetDropDownControl(List);
    SetFocusTarget(List);
  }
  // As the specialised drop-downs do, the content gets its size before the popup is sized.
  void BeforeDropDown() override {
    TAdvCustomDropDown::BeforeDropDown();
    if (!List) return;
    List->SetAlign(alNone);
    List->SetBounds(0, 0, 160, 120);
  }
  void SelectNextItem() override { ++NextCount; }
  void SelectPreviousItem() override { ++PreviousCount; }
  void DropDownSizing(TObject* sender) override {
    ++SizingCount;
    TAdvCustomDropDown::DropDownSizing(sender);
  }
  // The protected steps a test drives directly.
  using TAdvCustomDropDown::DrawBorder;
  using TAdvCustomDropDown::EditRect;
};

struct TLocale {
  char16_t Decimal;
  char16_t Thousand;
  const char* Name;
};
inline const TLocale kDotDecimal{u'.', u',', "DotDecimal"};
inline const TLocale kCommaDecimal{u',', u'.', "CommaDecimal"};
inline void PrintTo(const TLocale& locale, std::ostream* out) { *out << locale.Name; }
inline std::string LocaleName(const ::testing::TestParamInfo<TLocale>& info) {
  return info.param.Name;
}
// A number written with "." decimals and "," thousands, in the locale (swapped under ",").
inline String InLocale(const String& text, const TLocale& locale) {
  String out = text;
  if (locale.Decimal == u'.') return out;
  for (char16_t& c : out) c = c == u'.' ? u',' : c == u',' ? u'.' : c;
  return out;
}

class TDropDownTest : public uitest::TUiTest {
 public:
  TDropDownTest() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 500, 300);
    DropDown = Add(Bounds(40, 40, 200, 21));
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(40, 200, 120, 21);
  }
  TListDropDown* Add(TRect bounds) {
    auto* dropDown = new TListDropDown(Form);
    dropDown->SetParent(Form);
    dropDown->SetBoundsRect(bounds);
    return dropDown;
  }
  // Logs the drop-down's events as "dropdown", "dropup(0)", "dropup(1)", "before".
  void Log(TAdvCustomDropDown* dropDown) {
    dropDown->OnBeforeDropDown = [this](TObject*) { Note("before"); };
    dropDown->OnDropDown = [this](TObject*, bool& accept) {
      Note("dropdown");
      accept = Accept;
    };
    dropDown->OnDropUp = [this](TObject*, bool cancelled) {
      Note(cancelled ? "dropup(1)" : "dropup(0)");
    };
  }
  void Focus(TWinControl* control) {
    if (!Form->Visible()) Form->Show();
    control->SetFocus();
  }
  void UseLocale(const TLocale& locale) {
    FormatSettings().DecimalSeparator = locale.Decimal;
    FormatSettings().ThousandSeparator = locale.Thousand;
  }
  void TypeKeys(const String& text) {
    Script().Then([text] { Type(text); });
    RunScript();
  }
  void PressKey(uint16_t key, bool shift = false) {
    Script().Then([key, shift] { Key(key, shift); });
    RunScript();
  }
  void PressWith(uint16_t modifier, uint16_t key) {
    Script().Then([modifier, key] {
      InjectKey(modifier, true);
      Key(key);
      InjectKey(modifier, false);
    });
    RunScript();
  }
  // One monitor of 1024 x 768 without a task bar, or the layouts a test gives.
  static void OneScreen(int width = 1024, int height = 768) {
    SetMonitors({{{0, 0, width, height}, {0, 0, width, height}}});
  }
  TRect PopupRect() { return DropDown->DropDownForm()->BoundsRect(); }

  TFormatSettingsGuard Settings;
  TForm* Form = nullptr;
  TListDropDown* DropDown = nullptr;
  TEdit* Other = nullptr;
  bool Accept = true;
};

class TDropDownLocaleTest : public TDropDownTest, public ::testing::WithParamInterface<TLocale> {
 public:
  TDropDownLocaleTest() { UseLocale(GetParam()); }
  String L(const String& text) { return InLocale(text, GetParam()); }
};

}  // namespace dropdowntest
