/*
 * Opens message boxes from a script and checks how they are answered, captioned, focused and
 * placed. A modal call does not return until its box closes, so a test queues its answer first,
 * with AnswerDialog or Script().Then, and then opens the box; the queued step runs inside the
 * box's modal loop. Checks on the live box therefore sit in the step, and checks on the result
 * follow the call. The fixture's main form stands behind the boxes and counts its own activations.
 */
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include "platform/win/NonClient.h"
#include "tests/support/UiTestSupport.h"

namespace {

using uitest::TUiTest;

class DialogsTest : public TUiTest {
 public:
  DialogsTest() {
    Application->SetTitle(u"V.O. Zavel Tremavolt");
    Application->CreateForm(MainForm);
    // Attached before Show, so the count may already be above zero when a test starts; a test
    // compares with a value it saved itself.
    MainForm->OnActivate = [this](TObject*) { ++MainActivations; };
    MainForm->Show();
  }
  // The box on screen, inside a script step.
  static TMessageForm* Box() { return dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm()); }

  TForm* MainForm = nullptr;
  int MainActivations = 0;
};

TEST_F(DialogsTest, AScriptAnswersMessageDlgAndTheOwnerIsActivatedAgain) {
  int before = MainActivations;
  AnswerDialog(mrNo);
  EXPECT_EQ(MessageDlg(u"Дали сте сигурни?!", mtWarning, {mbYes, mbNo}), mrNo);
  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Dialogs[0].Caption, u"Warning");
  EXPECT_EQ(Dialogs[0].Message, u"Дали сте сигурни?!");
  EXPECT_EQ(MainActivations, before + 1);
  EXPECT_EQ(Screen->ActiveCustomForm(), MainForm);
  EXPECT_EQ(Screen->CustomFormCount(), 1);  // the box is gone
}

struct TDialogKeyCase {
  const char* Name;
  TMsgDlgButtons Buttons;
  std::function<void()> Answer;  // runs inside the box's modal loop
  TModalResult Expected;
};

TEST_F(DialogsTest, KeysAndTheCloseBoxAnswerAsTheDefaultAndCancelButtons) {
  const std::vector<TDialogKeyCase> cases = {
      {"Enter presses OK", {mbOK}, [] { Key(VK_RETURN); }, mrOk},
      {"Enter presses Yes when there is no OK", {mbYes, mbNo}, [] { Key(VK_RETURN); }, mrYes},
      {"Esc presses Cancel", {mbYes, mbNo, mbCancel}, [] { Key(VK_ESCAPE); }, mrCancel},
      {"Esc presses No when there is no Cancel", {mbYes, mbNo}, [] { Key(VK_ESCAPE); }, mrNo},
      {"the close box answers as Cancel",
       {mbOK, mbCancel},
       [] { ClickAt(CenterOf(GetCloseBoxRect(Box()->Handle()))); },
       mrCancel},
      {"an accelerator presses its button", {mbYes, mbNo}, [] { Key('N'); }, mrNo},
      {"Tab then Enter presses the next button",
       {mbYes, mbNo},
       [] {
         // Tab moves the focus from Yes to No, and Enter then presses the focused button rather
         // than the default one, which would have given mrYes.
         Key(VK_TAB);
         Key(VK_RETURN);
       },
       mrNo},
      {"Space presses the focused button", {mbOK, mbCancel}, [] { Key(VK_SPACE); }, mrOk},
  };
  for (const TDialogKeyCase& c : cases) {
    Script().Then(c.Answer);
    EXPECT_EQ(MessageDlg(u"Question", mtConfirmation, c.Buttons), c.Expected) << c.Name;
    // No step left over means this box consumed its answer, so it cannot spill into the next case.
    EXPECT_EQ(Script().StepsLeft(), 0u) << c.Name;
  }
}

TEST_F(DialogsTest, ShowMessageAndMessageBoxUseTheTitleAndTheirButtons) {
  std::vector<String> captions;
  // The captions are collected inside the steps because the box is gone by the time the call
  // returns.
  Script().Then([&] {
    captions.push_back(Box()->Caption());
    EXPECT_EQ(Box()->Buttons().size(), 1u);
    Key(VK_RETURN);
  });
  ShowMessage(u"Сите полиња се задолжителни!");
  Script().Then([&] {
    captions.push_back(Box()->Caption());
    EXPECT_EQ(Box()->DialogType(), mtConfirmation);
    EXPECT_EQ(Box()->Buttons().size(), 3u);
    Click(Box()->ButtonFor(mrCancel));
  });
  // The flags map to what the step saw: MB_YESNOCANCEL gives three buttons and MB_ICONQUESTION
  // gives mtConfirmation. The clicked button's mrCancel comes back as IDCANCEL.
  EXPECT_EQ(Application->MessageBox(u"Save?", u"", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
  EXPECT_EQ(captions, (std::vector<String>{u"V.O. Zavel Tremavolt", u"V.O. Zavel Tremavolt"}));
}

TEST_F(DialogsTest, TheBoxIsSizedForItsTextAndCentredOnTheScreen) {
  String text;
  for (int i = 0; i < 200; ++i) text += u"words ";
  // The test holds this box itself and frees it through TObjectFree, so it is still valid after
  // ShowModal returns and the step may capture it by reference.
  std::unique_ptr<TMessageForm, TObjectFree> box(
      CreateMessageDialog(text, mtInformation, {mbOK, mbCancel}));
  EXPECT_LE(box->Width(), Screen->Width() / 2 + 100);  // long text wraps
  EXPECT_GT(box->Height(), 100);
  Script().Then([&] {
    EXPECT_EQ(box->Left(), (Screen->Width() - box->Width()) / 2);
    EXPECT_EQ(box->Top(), (Screen->Height() - box->Height()) / 2);
    TMessageButton* ok = box->ButtonFor(mrOk);
    TMessageButton* cancel = box->ButtonFor(mrCancel);
    EXPECT_EQ(ok->Top(), cancel->Top());
    EXPECT_LT(ok->Left(), cancel->Left());
    EXPECT_TRUE(ok->Focused());  // the default button has the focus
    // Setting the modal result ends the loop without a key or click; without it ShowModal would go
    // on waiting.
    box->SetModalResult(mrOk);
  });
  EXPECT_EQ(box->ShowModal(), mrOk);
}

}  // namespace
