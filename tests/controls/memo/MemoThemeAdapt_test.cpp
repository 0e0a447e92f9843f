// The gutter's theme colours while AutoThemeAdapt is on: applied again once the memo's stored
// properties have been read, and when the system reports a new theme or a new system font. No
// visual style is active here, so the theme's gutter runs from white to clBtnFace.
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoThemeAdapt : public TMemoViewTest {
 public:
  void PaintGutterOwnColours() {
    Memo->Gutter()->SetGutterColor(clRed);
    Memo->Gutter()->SetGutterColorTo(clYellow);
  }
  bool HasThemeColours() const {
    return Memo->Gutter()->GutterColor() == clWhite && Memo->Gutter()->GutterColorTo() == clBtnFace;
  }
  bool HasOwnColours() const {
    return Memo->Gutter()->GutterColor() == clRed && Memo->Gutter()->GutterColorTo() == clYellow;
  }
};

// A form stores AutoThemeAdapt before the gutter's colours: once everything is read the theme's
// colours are the ones shown.
TEST_F(MemoThemeAdapt, TheThemeWinsOverStoredGutterColoursOnceTheMemoIsLoaded) {
  Memo->BeginLoading();
  Memo->SetAutoThemeAdapt(true);
  PaintGutterOwnColours();
  Memo->EndLoading();
  EXPECT_TRUE(HasThemeColours());

  // Without adapting, the stored colours stay.
  auto* plain = AddMemo(Bounds(10, 10, 200, 100));
  plain->BeginLoading();
  plain->Gutter()->SetGutterColor(clRed);
  plain->EndLoading();
  EXPECT_EQ(plain->Gutter()->GutterColor(), clRed);
}

TEST_F(MemoThemeAdapt, ANewThemeOrSystemFontBringsTheThemeColoursBackOnlyWhileAdapting) {
  Show();
  struct Notice {
    const char* Name;
    UINT Msg;
  };
  for (const Notice& notice : {Notice{"theme changed", WM_THEMECHANGED}, Notice{"system font changed", CM_SYSFONTCHANGED}}) {
    SCOPED_TRACE(notice.Name);
    const UINT msg = notice.Msg;
    Memo->SetAutoThemeAdapt(true);
    PaintGutterOwnColours();
    Memo->Perform(msg, 0, 0);
    EXPECT_TRUE(HasThemeColours());

    Memo->SetAutoThemeAdapt(false);
    PaintGutterOwnColours();
    Memo->Perform(msg, 0, 0);
    EXPECT_TRUE(HasOwnColours());
  }
}

}  // namespace
