#include <gtest/gtest.h>

#include "platform/ui/Timer.h"
#include "platform/win/NonClient.h"
#include "platform/win/WindowStyles.h"
#include "tests/support/UiTestSupport.h"

namespace {

using uitest::TUiTest;
using ModalTest = TUiTest;

std::string Result(TModalResult result) { return std::to_string(result); }

TEST_F(ModalTest, ModalLoopsNestThreeDeepAndEachOwnerIsActivatedAgainWhenItsChildCloses) {
  TForm *mainForm, *a, *b, *c;
  Application->CreateForm(mainForm);
  Application->CreateForm(a);
  Application->CreateForm(b);
  Application->CreateForm(c);
  for (auto [form, name] : {std::pair{mainForm, "Main"}, {a, "A"}, {b, "B"}, {c, "C"}}) Trace(form, name);
  for (TForm* form : {a, b, c}) form->SetBorderStyle(bsDialog);
  auto* cancel = new TMessageButton(a);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  cancel->SetParent(a);

  // Each form's first activation opens the next one modally, as the main window opens its login.
  auto opens = [this](TForm* form, TForm* next, const std::string& name, const std::string& nextName) {
    auto first = std::make_shared<bool>(true);
    form->OnActivate = [=, this](TObject*) {
      Note(name + " activate");
      if (!next || !*first) return;
      *first = false;
      TModalResult result = next->ShowModal();
      Note(nextName + " returned " + Result(result));
    };
  };
  opens(mainForm, a, "Main", "A");
  opens(a, b, "A", "B");
  opens(b, c, "B", "C");

  Script().Then([&] { c->SetModalResult(mrOk); });                       // C: a modal result
  Script().Then([&] { ClickAt(CenterOf(GetCloseBoxRect(b->Handle()))); });  // B: its close box
  Script().Then([&] { Key(VK_ESCAPE); });                                 // A: its cancel button
  Script().Then([&] { mainForm->Close(); });                              // the program ends
  Application->Run();

  EXPECT_EQ(Events, (std::vector<std::string>{
                        "Main show", "Main activate",
                        "A show", "Main deactivate", "A activate",
                        "B show", "A deactivate", "B activate",
                        "C show", "B deactivate", "C activate",
                        "C close", "C deactivate", "C hide", "B activate", "C returned 1",
                        "B close", "B deactivate", "B hide", "A activate", "B returned 2",
                        "A close", "A deactivate", "A hide", "Main activate", "A returned 2",
                        "Main close"}));
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Application->ModalLevel(), 0);
}

TEST_F(ModalTest, TheOtherWindowsAreDisabledWhileAModalFormShows) {
  TForm *mainForm, *dialog;
  Application->CreateForm(mainForm);
  Application->CreateForm(dialog);
  dialog->SetBounds(600, 400, 200, 150);
  mainForm->Show();
  bool mainEnabledDuringModal = true;
  Script().Then([&] {
    mainEnabledDuringModal = IsWindowEnabled(mainForm->Handle());
    EXPECT_EQ(Screen->ActiveCustomForm(), dialog);
    EXPECT_EQ(GetActiveWindow(), dialog->Handle());
    // A click on the disabled main form is refused.
    ClickAt(mainForm->ClientToScreen({5, 5}));
  });
  Script().Then([&] { dialog->SetModalResult(mrYes); });
  EXPECT_EQ(dialog->ShowModal(), mrYes);
  EXPECT_FALSE(mainEnabledDuringModal);
  EXPECT_TRUE(IsWindowEnabled(mainForm->Handle()));
  EXPECT_EQ(GetActiveWindow(), mainForm->Handle());
  EXPECT_EQ(BeepCount(), 1);
  EXPECT_THROW(mainForm->ShowModal(), EInvalidOperation);  // visible already
}

TEST_F(ModalTest, CloseQueryAndCloseActionsDecideWhatClosingDoes) {
  TForm *mainForm, *dialog;
  Application->CreateForm(mainForm);
  Application->CreateForm(dialog);
  mainForm->Show();
  bool allow = false;
  dialog->OnCloseQuery = [&](TObject*, bool& canClose) {
    Note("query");
    canClose = allow;
  };
  TCloseAction action = caHide;
  dialog->OnClose = [&](TObject*, TCloseAction& a) { a = action; };
  Script().Then([&] { dialog->Close(); });  // refused by OnCloseQuery
  Script().Then([&] {
    EXPECT_TRUE(dialog->Visible());
    allow = true;
    action = caNone;
    dialog->SetModalResult(mrOk);  // refused by OnClose's caNone
  });
  Script().Then([&] {
    EXPECT_TRUE(dialog->Visible());
    action = caHide;
    dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(Events, (std::vector<std::string>{"query", "query", "query"}));
  EXPECT_FALSE(dialog->Visible());

  // A form that is not modal hides on Close, and the main form's Close ends the program.
  dialog->Show();
  dialog->Close();
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(Application->Terminated());
  mainForm->Close();
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(ModalTest, TheEndOfTheProgramEndsAModalLoopWithCancel) {
  TForm *mainForm, *dialog;
  Application->CreateForm(mainForm);
  Application->CreateForm(dialog);
  mainForm->Show();
  Script().Then([&] { Application->Terminate(); });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_FALSE(dialog->Visible());
}

// The form's OnDeactivate or OnHide raises as the modal form goes: after an answer its error
// reaches the caller of ShowModal; after an error (here OnCloseQuery's) that error does, and the
// handler's is dropped. Either way the other windows come back, the form's window hides, and the
// next modal loop works.
TEST_F(ModalTest, AnErrorOfAHandlerAsTheModalFormGoesReachesTheCaller) {
  struct TCase {
    const char* Name;
    bool CloseQueryRaises;
  };
  const TCase cases[] = {{"the dialog's OnDeactivate", false},
                         {"the dialog's OnHide", false},
                         {"OnDeactivate after an error", true},
                         {"OnHide after an error", true}};
  for (bool abort : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (abort ? ", Abort" : ", an error"));
      TForm *mainForm, *dialog;
      Application->CreateForm(mainForm);
      Application->CreateForm(dialog);
      mainForm->Show();
      const std::string name = c.Name;
      TNotifyEvent raising = [abort](TObject*) {
        if (abort) Abort();
        throw Exception(u"The member list is locked");
      };
      if (name.find("OnDeactivate") != std::string::npos) dialog->OnDeactivate = raising;
      if (name.find("OnHide") != std::string::npos) dialog->OnHide = raising;
      if (c.CloseQueryRaises)
        dialog->OnCloseQuery = [](TObject*, bool&) { throw EInvalidOperation(u"The record is not saved"); };
      Script().Then([&] { dialog->SetModalResult(mrOk); });
      if (c.CloseQueryRaises)
        EXPECT_THROW(dialog->ShowModal(), EInvalidOperation);
      else if (abort)
        EXPECT_THROW(dialog->ShowModal(), EAbort);
      else
        EXPECT_THROW(dialog->ShowModal(), Exception);

      dialog->OnDeactivate = nullptr;
      dialog->OnHide = nullptr;
      dialog->OnCloseQuery = nullptr;
      EXPECT_FALSE(dialog->Visible());
      EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
      EXPECT_TRUE(IsWindowEnabled(mainForm->Handle()));
      EXPECT_EQ(GetActiveWindow(), mainForm->Handle());
      EXPECT_EQ(Application->ModalLevel(), 0);
      Script().Then([&] { dialog->SetModalResult(mrYes); });
      EXPECT_EQ(dialog->ShowModal(), mrYes) << "the next modal loop works";
      dialog->Free();
      mainForm->Hide();
    }
  }
}

// A drop-down list as the library makes one: a borderless tool window over the form that holds
// it, which closes and frees itself once another window takes the activation.
class TPopupList : public TForm {
 public:
  TPopupList(TComponent* owner, TCustomForm* over) : TForm(owner), FOver(over) {
    SetBorderStyle(bsNone);
    SetBounds(120, 160, 180, 120);
  }
  bool* Gone = nullptr;
  ~TPopupList() override {
    if (Gone) *Gone = true;
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    TForm::CreateParams(params);
    params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    params.WndParent = FOver->Handle();
  }
  void Dispatch(TMessage& message) override {
    TForm::Dispatch(message);
    if (message.Msg == WM_ACTIVATE && LOWORD(message.WParam) == WA_INACTIVE && !FReleased) {
      FReleased = true;
      Hide();
      Release();
    }
  }

 private:
  TCustomForm* FOver;
  bool FReleased = false;
};

// A box a timer raises while a drop-down list has the activation belongs to the form beneath the
// list: the list closes as the box comes, the box stays, is answered and returns, and every
// window is enabled again after it.
TEST_F(ModalTest, ABoxFromATimerOverAnOpenPopupBelongsToTheFormAndReturns) {
  TForm* mainForm;
  Application->CreateForm(mainForm);
  mainForm->SetBounds(100, 100, 500, 350);
  mainForm->Show();
  bool listGone = false;
  auto* list = new TPopupList(mainForm, mainForm);
  list->Gone = &listGone;
  HWND boxOwner = nullptr;
  auto* timer = new TTimer(mainForm);
  timer->SetInterval(90000);
  timer->SetOnTimer([&](TObject*) {
    timer->SetEnabled(false);
    Note("box");
    MessageDlg(u"Врската со базата е прекината.", mtError, {mbOK});
    Note("answered");
  });
  Script().Then([&] {
    list->Show();
    SetActiveWindow(list->Handle());  // as a list focusing its grid takes the activation
    ASSERT_EQ(GetActiveWindow(), list->Handle());
  });
  Script().AdvanceBy(90000);
  Script().Then([&] {
    ASSERT_NE(Screen->ActiveCustomForm(), nullptr);
    boxOwner = GetWindow(Screen->ActiveCustomForm()->Handle(), GW_OWNER);
    EXPECT_TRUE(listGone) << "the list closed under the box";
  });
  AnswerDialog(mrOk);
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"box", "answered"}));
  EXPECT_EQ(boxOwner, mainForm->Handle());
  EXPECT_TRUE(listGone);
  EXPECT_TRUE(IsWindowEnabled(mainForm->Handle()));
  EXPECT_EQ(GetActiveWindow(), mainForm->Handle());
  EXPECT_EQ(Application->ModalLevel(), 0);
}

}  // namespace
