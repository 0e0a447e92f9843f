// The character typed on a cell that is not being edited opens the cell's editor and arrives in
// it as its first keystroke, whole: a character outside the basic plane is two halves that must
// both reach the editor, also when the editor is the application's own link.
#include <memory>
#include <string>

#include "controls/grid/AdvGridEditLink.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// A link on a platform edit.
class TCharLink : public TEditLink {
 public:
  explicit TCharLink(TComponent* owner) : TEditLink(owner) {}
  TEdit* Edit() const { return FEdit; }
  TWinControl* GetEditControl() override { return FEdit; }
  void CreateEditor(TWinControl* parent) override {
    if (!FEdit) FEdit = new TEdit(this);
    FEdit->SetParent(parent);
  }
  void DestroyEditor() override {}
  String GetEditorValue() override { return FEdit ? FEdit->Text() : String(); }
  void SetEditorValue(const String& value) override {
    if (FEdit) FEdit->SetText(value);
  }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    if (operation == opRemove && component == FEdit) FEdit = nullptr;
    TEditLink::Notification(component, operation);
  }

 private:
  TEdit* FEdit = nullptr;
};

class EditorSetupCharTest : public TAdvGridTest {
 public:
  EditorSetupCharTest() {
    Fill(5, 8);
    Grid->SetOptions(Grid->Options() << goEditing);
    Link = std::make_unique<TCharLink>(nullptr);
    Grid->SetEditLink(Link.get());
    Grid->OnGetEditorType = [](TObject*, int, int, TEditorType& type) {
      type = TEditorType::edCustom;
    };
    Grid->SetFocus();
  }
  ~EditorSetupCharTest() override {
    Grid->OnGetEditorType = nullptr;
    Grid->SetEditLink(nullptr);
  }
  void TypeChars(const String& text) {
    for (char16_t ch : text) Script().Then([ch] { InjectChar(ch); });
    RunScript();
    Check();
  }
  std::unique_ptr<TCharLink> Link;
};

TEST_F(EditorSetupCharTest, TheCharacterThatOpensALinkReachesItWhole) {
  struct TCase {
    const char* Name;
    String Typed;
  };
  const TCase cases[] = {
      {"basic plane", u"ж"},
      {"pair of halves", u"\U0001F600"},
  };
  int row = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetCells(2, row, u"");
    Grid->SetFocus();
    Grid->FocusCell(2, row);
    TypeChars(c.Typed);
    ASSERT_TRUE(Link->Edit() && Link->Edit()->Visible());
    EXPECT_EQ(UTF8Encode(Link->Edit()->Text()), UTF8Encode(c.Typed));
    EXPECT_EQ(Grid->EditState().PendingEditChar, 0);
    Grid->HideInplaceEdit();
    RunScript();
    EXPECT_EQ(UTF8Encode(Grid->Cells(2, row)), UTF8Encode(c.Typed));
    ++row;
  }
}

}  // namespace
}  // namespace advgridtest
