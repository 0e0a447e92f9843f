// The character typed on a cell that is not being edited opens the cell's editor and arrives in
// it as its first keystroke, whole: a character outside the basic plane is two halves that must
// both reach the editor, also when the editor is the application's own link.
#include <memory>
#include <string>

#include "platform/rtl/UnicodeText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/controls/grid/editing/PlatformEditLink.h"

namespace advgridtest {
namespace {

class EditorSetupCharTest : public TAdvGridTest {
 public:
  EditorSetupCharTest() {
    Fill(5, 8);
    Grid->SetOptions(Grid->Options() << goEditing);
    // The edit keeps every key: only the opening character is looked at.
    Link = std::make_unique<TPlatformEditLink>(nullptr, false);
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
  std::unique_ptr<TPlatformEditLink> Link;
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
