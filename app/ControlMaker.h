// The one way each kind of control of the program's forms is made: placed on its form at its
// bounds, with the settings its role carries. The data-aware controls come from a TControlMaker,
// which binds every control it made to one data source: the list form's, once the forms are
// bound, or the form's own at once.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "app/FormControls.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Forms.h"

// A push button of the forms' height.
TActionButton* NewFormButton(TForm* form, const String& caption, int left, int top, int width);
// A caption for a control that has no label of its own.
TCaptionLabel* NewCaptionLabel(TForm* form, const String& text, const TRect& bounds);
// The title above a list: bold and larger.
TCaptionLabel* NewTitleLabel(TForm* form, const String& text, const TRect& bounds);

// The measures the program's forms share: the margin around their content, the height of a
// list's grid and of a row of buttons.
constexpr int FormMargin = 12;
constexpr int ListGridHeight = 360;
constexpr int FormButtonHeight = 34;

// How wide a list grid is with these columns after its fixed first column: a line after each
// column, a border around and the room of a vertical scroll bar.
int ListGridWidth(const std::vector<TDataGridColumn>& columns);
// A read-only grid of whole rows, as wide as its columns.
TDataGrid* NewListGrid(TForm* form, const std::vector<TDataGridColumn>& columns, int left, int top,
                       int height);

// One entry of a combo box of fixed values: the word shown and the value stored.
struct TValueChoice {
  String Word;
  String Stored;
};

// One column of a lookup's drop-down: the list field shown, its title and width.
struct TLookupColumn {
  String ListField;
  String Title;
  int Width;
};

class TControlMaker {
 public:
  explicit TControlMaker(TForm* form) : FForm(form) {}

  // A one-line field with its own caption label. A text stops at its column's length in
  // characters, which the edit takes from its field.
  TDataEdit* Edit(const String& field, const String& caption, TDataEditLabelPosition position,
                  const TRect& bounds);
  // A drop-down list of fixed values.
  TDataValueCombo* ValueCombo(const String& field, const std::vector<TValueChoice>& choices,
                              const TRect& bounds);
  // A long text whose lines wrap.
  TDataMemo* Memo(const String& field, const TRect& bounds);
  TDataDatePicker* DatePicker(const String& field, const TRect& bounds);
  // A reference to a row of a list, chosen by its "id" from a sizeable drop-down of the columns
  // and shown by the first, with its caption centred above it. The form that makes it takes the
  // list's source when the program binds the forms.
  TDataLookupCombo* Lookup(const String& field, const std::vector<TLookupColumn>& columns,
                           const String& caption, const TRect& bounds);
  // A caption for a control that has no label of its own.
  TCaptionLabel* Caption(const String& text, const TRect& bounds);

  // Binds every data-aware control made so far to the source.
  void BindTo(TDataSource* source);

  // What the edits, memos, date pickers and lookups show now; ShowAgain puts it back once their
  // record is gone (a line lost for good closes the list beneath them), so that a person reading
  // about it still sees what was typed.
  using TShownTexts = std::vector<std::function<void()>>;
  TShownTexts ShownTexts() const;
  static void ShowAgain(const TShownTexts& shown);

 private:
  // Places the control on the form with its field, and remembers how to bind it.
  template <class TControlClass>
  TControlClass* Place(TControlClass* control, const String& field, const TRect& bounds);

  TForm* FForm;
  std::vector<std::function<void(TDataSource*)>> FBindings;
  std::vector<TControl*> FTextControls;
  std::vector<TDataMemo*> FMemos;
  std::vector<TDataDatePicker*> FDatePickers;
};
