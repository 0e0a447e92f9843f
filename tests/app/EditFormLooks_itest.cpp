// How the forms look after what a person did before: an edit form opened after one was cancelled
// with its cancel button shows its buttons as a fresh form does (the focus is in its first field,
// no button framed as focused); the teams list's empty row and a new team's row while its form is
// open are as high as a plain row.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/WinApi.h"
#include "tests/app/FormTestSupport.h"

namespace {

using namespace apptest;

class EditFormLooks : public TFormTest {
 protected:
  // The pixels of the form's two buttons as the screen shows them, the pointer away from them.
  std::vector<uint32_t> ButtonPixels(TEditForm* form) {
    InjectMouseMove({0, 0});
    Application->ProcessMessages();
    form->Repaint();
    std::vector<uint32_t> pixels;
    TRect window;
    GetWindowRect(form->Handle(), &window);
    for (TControl* button : {static_cast<TControl*>(form->AdvGlowButton1),
                             static_cast<TControl*>(form->AdvGlowButton2)})
      for (int y = 0; y < button->Height(); ++y)
        for (int x = 0; x < button->Width(); ++x) {
          const TPoint s = button->ClientToScreen({x, y});
          pixels.push_back(Script().ShownPixel(form->Handle(), s.X - window.Left,
                                               s.Y - window.Top));
        }
    return pixels;
  }
  // Which of the form's buttons and fields hold the focus.
  static std::string Focus(TEditForm* form, TWinControl* first) {
    HWND focus = GetFocus();
    if (focus == form->AdvGlowButton1->Handle()) return "confirm";
    if (focus == form->AdvGlowButton2->Handle()) return "cancel";
    return first->Focused() ? "first field" : "elsewhere";
  }
};

// Cancelled, then opened again twice (the second time after a row was confirmed): each time its
// buttons show as on the first opening and the focus is in the amount field.
TEST_F(EditFormLooks, AFormOpenedAfterACancelShowsItsButtonsAsAFreshOne) {
  AddPerson(Db);
  std::vector<uint32_t> fresh, afterCancel, afterConfirm;
  std::vector<std::string> focus;
  OpenList(Admin, PaymentsList(1));
  Press(frmPayment->AdvGlowButton1);
  Script().AdvanceBy(1000);  // the buttons' fades come to their end
  Script().Then([&] {
    fresh = ButtonPixels(frmAddEditPayment);
    focus.push_back(Focus(frmAddEditPayment, frmAddEditPayment->DBAdvEdit1));
  });
  Press(frmAddEditPayment->AdvGlowButton2);
  Press(frmPayment->AdvGlowButton1);
  Script().AdvanceBy(1000);
  Script().Then([&] {
    afterCancel = ButtonPixels(frmAddEditPayment);
    focus.push_back(Focus(frmAddEditPayment, frmAddEditPayment->DBAdvEdit1));
    ChoosePerson(frmAddEditPayment->AdvDBLookupComboBox1);
  });
  TypeInto(frmAddEditPayment->DBAdvEdit1, u"75");
  Press(frmAddEditPayment->AdvGlowButton1);
  Press(frmPayment->AdvGlowButton1);
  Script().AdvanceBy(1000);
  Script().Then([&] {
    afterConfirm = ButtonPixels(frmAddEditPayment);
    focus.push_back(Focus(frmAddEditPayment, frmAddEditPayment->DBAdvEdit1));
  });
  Press(frmAddEditPayment->AdvGlowButton2);
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Dialogs.empty());
  EXPECT_EQ(focus, (std::vector<std::string>{"first field", "first field", "first field"}));
  ASSERT_FALSE(fresh.empty());
  EXPECT_TRUE(afterCancel == fresh) << "the buttons after a cancel";
  EXPECT_TRUE(afterConfirm == fresh) << "the buttons after a cancel and a confirm";
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM payment"), u"1");
}

// An empty teams list, and a new team whose form is open: the rows are as high as a plain row, so
// that a line of text and the indicator's arrow fit.
TEST_F(EditFormLooks, TheTeamsListsRowsAreNeverLowerThanAPlainRow) {
  int empty = 0, whileTyped = 0, saved = 0, plain = 0;
  OpenList(Admin, TeamsList());
  Script().Then([&] {
    TDataGrid* grid = frmTeams->DBAdvGrid1;
    plain = grid->DefaultRowHeight();
    empty = grid->RowHeights(grid->FixedRows());
  });
  Press(frmTeams->AdvGlowButton1);
  Script().Then([&] {
    TDataGrid* grid = frmTeams->DBAdvGrid1;
    whileTyped = grid->RowHeights(grid->Row());
  });
  TypeInto(frmAddEditTeam->DBAdvEdit1, u"Логистика");
  Press(frmAddEditTeam->AdvGlowButton1);
  Script().Then([&] {
    TDataGrid* grid = frmTeams->DBAdvGrid1;
    saved = grid->RowHeights(grid->FixedRows());
  });
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Dialogs.empty());
  EXPECT_EQ(plain, 22);
  EXPECT_GE(empty, plain) << "the empty list's row";
  EXPECT_GE(whileTyped, plain) << "the new team's row while its form is open";
  EXPECT_GE(saved, plain) << "the saved team's row";
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM team"), u"1");
}

}  // namespace
