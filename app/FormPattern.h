// The list and edit forms of the program, written once.
//
// A list form (TListForm) shows one query of the program's connection in a read-only grid and
// offers three buttons: new (AdvGlowButton1), change (AdvGlowButton2) and exit (AdvGlowButton3).
// An edit form (TEditForm) edits the current row of one list form's query through data-aware
// controls bound to that list form's data source, and confirms (AdvGlowButton1, "ПОТВРДИ") or
// cancels (AdvGlowButton2, "ОТКАЖИ") it. Every form is made once at start and shown modally.
//
// What a list form does:
//   activation  opens its lookup queries, then its list query (an open query stays as it is),
//               and enables the new and change buttons for an administrator only;
//               then Activated() for the family's own steps. It runs again whenever an edit form
//               or a message box it opened closes, so every step is safe to repeat. A query that
//               cannot be opened is told once (in Macedonian, the server's text after it) and the
//               form closes, never activating again over its message to fail once more;
//   new         Append on the list query, the family's presets (SetPresets), the edit form;
//   change      the current row's id must be above 0 (an empty list reads 0), else the family's
//               warning and nothing more; then Edit on the list query and the edit form;
//   exit        closes the form; however it closes, its queries close with it.
// What an edit form does:
//   activation  focuses the family's first control;
//   confirm     runs the family's checks (FailedCheck: the first failing check's message, shown
//               as a warning, leaves everything as it is), writes the stamps (who: the list
//               form's UserId, when: the local date and time) into the row, posts the list query
//               with the post's receipt in one transaction (see app/PostMark.h), refreshes it and
//               closes. A post the server refuses is told in Macedonian (the family's
//               RefusalMessage, else the common one), with the server's text after it, and the
//               form stays open with the row still inserting or editing; a refresh that fails
//               after the post closes the form all the same (the row is stored, and the message
//               says so; the list is opened again, or its form closes when it cannot be). It
//               posts only the record the form opened on, still new or in edit: otherwise it
//               stores nothing, says so and closes;
//   lost line   a post that loses the connection (or waits past the program's time-out for an
//               answer) has an unknown outcome. The program never posts it again by itself: it
//               settles it by the post's receipt alone once the post's session is certainly
//               gone, and tells the person in Macedonian. Stored: the list shows it as current
//               and the form closes. Not stored: the form keeps the typed record (put back in
//               the list when the line took it), and confirming again sends it once. Not to be
//               known (the server cannot be reached): the form stays open with what was typed,
//               and the next confirm asks the server first, sending the record only when it is
//               not stored. While the form shows, the list form's lookups do not refresh by
//               their timer, and the main window's keep-alive waits, so that no tick over a lost
//               line takes the typed record with the lists it closes;
//   cancel      Cancel on the list query and close;
//   close box   a row still inserting or editing is cancelled as the form closes, so that no
//               half-typed row is posted unchecked later;
//   given up    a record cancelled beneath the open form by one of its controls (Esc in the
//               person drop-down) closes the form as cancel does: the form never stays open on
//               a row it did not open, where typing would change a stored row.
//
// A family derives one class from each, supplies its SQL, grid columns, controls, presets, checks
// and messages, and leaves the steps above to this unit:
//
//   class TfrmThings : public TListForm {
//    public:
//     explicit TfrmThings(TComponent* owner);   // NewQuery(sql), SetList(Things, dsThings)
//     TMyQuery* Things;
//     TMyDataSource* dsThings;
//    protected:
//     TEditForm* EditForm() const override { return frmAddEditThing; }
//     void SetPresets(TDataSet* row) override;   // row->FieldByName(u"status")->SetAsString(..)
//   };
//   class TfrmAddEditThing : public TEditForm { ... Make.Edit(u"title", ...) ... };
//
// and the program binds the edit form to its list once both exist:
// frmAddEditThing->BindTo(frmThings). The list form's queries take the session's connection when
// the program hands it the session.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Common/LxAccess_Connection.h"
#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "app/ControlMaker.h"
#include "app/FormControls.h"
#include "app/PostMark.h"
#include "app/Session.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Forms.h"

class TEditForm;

// What distinguishes one list form from another on the screen.
struct TListFormPlan {
  String Caption;        // the window's caption
  String Title;          // Label1, the title above the grid
  String NewCaption;     // the new button
  String ChangeCaption;  // the change button
  String ChangeWarning;  // shown by the change button when no saved row is current
  // The grid's columns after its fixed first column (number columns right-justified).
  std::vector<TDataGridColumn> Columns;
};

class TListForm : public TSessionForm {
 public:
  // The logged-in user's id, written by the main window before it shows the form; the edit
  // form writes it into the rows it confirms.
  int UserId = 0;

  TCaptionLabel* Label1;
  TDataGrid* DBAdvGrid1;
  TActionButton* AdvGlowButton1;  // new
  TActionButton* AdvGlowButton2;  // change
  TActionButton* AdvGlowButton3;  // exit

  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void AdvGlowButton1Click(TObject* sender);
  void AdvGlowButton2Click(TObject* sender);
  void AdvGlowButton3Click(TObject* sender);

  // The query the grid shows and the edit form edits, and its data source.
  TMyQuery* ListQuery() const { return FList; }
  TMyDataSource* ListSource() const { return FListSource; }

 protected:
  TListForm(TComponent* owner, const TListFormPlan& plan);

  // A query with this text, on the session's connection once the form has the session; a list or
  // lookup query refreshes itself every 60 seconds while it browses, a check query does not.
  TMyQuery* NewQuery(const String& sql, bool autoRefresh = true);
  // Makes the query the form's list: the grid shows it through the source.
  void SetList(TMyQuery* list, TMyDataSource* source);
  // A query that opens before the list (whose rows the edit form offers) and closes with it.
  void AddLookup(TMyQuery* lookup);

  // The family's edit form.
  virtual TEditForm* EditForm() const = 0;
  // The family's values for a row just appended, before the edit form shows.
  virtual void SetPresets(TDataSet* row) { (void)row; }
  // The family's steps at the end of every activation (footer sums, row heights).
  virtual void Activated() {}
  // Closes the form whose list cannot be read (the connection is gone), without trying to open
  // it again as the form activates on its way out.
  void CloseUnreadable();

 private:
  friend class TEditForm;
  // The activation's opening of the lookups and the list (an open query stays as it is).
  void OpenQueries();
  bool FClosingUnreadable = false;

  TListFormPlan FPlan;
  TMyQuery* FList = nullptr;
  TMyDataSource* FListSource = nullptr;
  std::vector<TMyQuery*> FLookups;
};

// Which columns of the row name who confirmed it last and when.
struct TStampFields {
  String By;
  String On;
};
inline const TStampFields CreatedStamps{u"created_by", u"created_on"};
inline const TStampFields AddedStamps{u"added_by", u"added_on"};

class TEditedRecordLink;

class TEditForm : public TForm {
 public:
  ~TEditForm() override;

  TActionButton* AdvGlowButton1;  // "ПОТВРДИ"
  TActionButton* AdvGlowButton2;  // "ОТКАЖИ"

  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void AdvGlowButton1Click(TObject* sender);
  void AdvGlowButton2Click(TObject* sender);

  // Binds the form's data-aware controls to the list form's data source. The program calls it
  // once every form exists, since an edit form may be made before its list form.
  void BindTo(TListForm* list);
  TListForm* List() const { return FList; }

 protected:
  // The confirm and cancel buttons sit at the bottom of the client area.
  TEditForm(TComponent* owner, const String& caption, int clientWidth, int clientHeight,
            const TStampFields& stamps = CreatedStamps);

  // Makes the form's data-aware controls, which BindTo binds to the list form's data source.
  TControlMaker Make{this};

  // The control that has the focus when the form shows.
  virtual TWinControl* FirstControl() const = 0;
  // The message of the first of the family's checks that fails; empty when the row may be
  // posted.
  virtual String FailedCheck() { return String(); }
  // The family's message for a post the server refused with this error; empty for the common
  // one.
  virtual String RefusalMessage(const EDAError& error) {
    (void)error;
    return String();
  }
  void DoShow() override;

 private:
  friend class TEditedRecordLink;
  // The list query left insert and edit while the form shows.
  void RecordGivenUp();
  // Whether the list query is still on the record the form opened on, new or in edit.
  bool OnOpenedRecord() const;
  // Each data field's name and value in the typed record.
  using TTypedRecord = std::vector<std::pair<String, Variant>>;
  // Posts the list's record and its receipt in one transaction, its session marked.
  void PostWithReceipt(const TPostMark& mark, const String& table);
  // A post that failed before its commit was answered: taken back where the session still
  // holds it, the lock let go when the failure is the server's refusal.
  void PostFailed(const TPostMark& mark, bool lost);
  // The steps after a post that lost the connection (see "lost line" above).
  void PostLost(const TPostMark& mark);
  // Settles a post whose outcome was not known at its confirm; true when the confirm goes on
  // to send the record.
  bool SettlePending();
  // The list shows the row a read-back found stored, and the form closes.
  void ShowStored(int64_t storedId);
  // Puts the typed record back in the list, new or in edit as the form opened, when the list
  // holds it no more; false when the list cannot be read.
  bool TypeAgain();
  // The lookups of the list form refresh by a timer: paused while the form shows, so that no
  // tick over a lost line takes the typed record with it.
  void PauseLookups();
  void ResumeLookups();
  // A post the server refused, told in Macedonian with the server's text after it.
  void ShowRefusal(const EDatabaseError& error);
  // A check that asked the server and failed (the line lost, or the server refusing it).
  void CheckFailed(const EDatabaseError& error);
  // Closes the form over a list that can be read: opened again when the connection took it,
  // else closed with it.
  void CloseOverList();

  TStampFields FStamps;
  TListForm* FList = nullptr;
  TEditedRecordLink* FRecordLink = nullptr;
  // What the form opened on: a new record, or the id of a stored one in edit.
  TDataSetState FOpenedState = dsInactive;
  String FOpenedId;
  // Set while the form's own steps post, cancel or close, which leave insert and edit on purpose.
  bool FFinishing = false;
  // The record as the last confirm sent it, and the texts its controls showed.
  TTypedRecord FTyped;
  TControlMaker::TShownTexts FTypedTexts;
  // The post whose outcome was not known: settled by the next confirm before anything is sent.
  std::optional<TPostMark> FPending;
  std::vector<TMyQuery*> FPausedLookups;
};

// Whether the error says the line to the server is lost or cannot be had, or that an answer did
// not come in time (a line gone silent): the server may have done what was asked.
bool IsLineFailure(const std::exception& error);
// A failure in Macedonian: the message, the sentence for the failure's kind, then the server's
// or the library's own text as the marked technical detail.
String RefusalText(const String& message, const std::exception& error);
// A list that cannot be read as its form shows is told once and its form closes: activating
// again over the message would fail again and show it again without end. The close is posted,
// since the first activation comes while the form is shown, before its modal loop begins, which
// would take back a close asked for at once. The caller has set its flag that keeps the next
// activations from opening anything.
void TellUnreadableAndClose(TForm& form, const Exception& error);

// The message when the confirm finds the form no longer on the record it opened on.
inline const char16_t* const RecordNotEditedMessage =
    u"Записот повеќе не се уредува: ништо не е зачувано.";
// The common message for a post the server refused; the server's text follows it.
inline const char16_t* const PostRefusedMessage =
    u"Серверот не го прифати записот: ништо не е зачувано.";
// The messages after a post that lost the connection, by what the server was found to hold.
inline const char16_t* const LostStoredMessage =
    u"Се прекина врската со серверот додека се зачувуваше записот. По повторното поврзување "
    u"е проверено: Записот е зачуван.";
inline const char16_t* const LostNotStoredKeptMessage =
    u"Се прекина врската со серверот додека се зачувуваше записот. По повторното поврзување "
    u"е проверено: Записот не е зачуван. Внесеното е во формата: потврдете повторно.";
inline const char16_t* const LostNotStoredMessage =
    u"Се прекина врската со серверот додека се зачувуваше записот. По повторното поврзување "
    u"е проверено: Записот не е зачуван. Внесете го повторно.";
inline const char16_t* const LostUnknownMessage =
    u"Се прекина врската со серверот додека се зачувуваше записот, и не може повторно да се "
    u"поврзе. Не е познато дали записот е зачуван: проверете во листата кога врската ќе се "
    u"врати, пред да го внесете повторно.";
// The same while the form keeps the typed record: confirming again first asks the server
// whether the record is stored, and sends it only when it is not.
inline const char16_t* const LostUnknownKeptMessage =
    u"Се прекина врската со серверот додека се зачувуваше записот, и не може повторно да се "
    u"поврзе. Не е познато дали записот е зачуван. Внесеното останува во формата: кога врската "
    u"ќе се врати, потврдете повторно; програмата прво ќе провери дали е веќе зачуван.";
// The message when the line is lost while a check asks the server, before anything is posted.
inline const char16_t* const LostCheckMessage =
    u"Се прекина врската со серверот додека се проверуваше записот: ништо не е зачувано.";
// The message when a list cannot be read as its form shows; the server's text follows it.
inline const char16_t* const UnreadableListMessage =
    u"Листата не може да се прочита од серверот: формата се затвора.";
// The message when the row is stored but the list cannot be read again after it.
inline const char16_t* const StoredNotListedMessage =
    u"Записот е зачуван, но листата не може повторно да се прочита.";
// The members forms' messages: a change the server refused, a change over a lost line (the lists
// read again show what is stored), and one whose outcome cannot be known.
inline const char16_t* const MembersChangeRefusedMessage =
    u"Серверот не ја прифати промената на членовите: ништо не е променето.";
inline const char16_t* const MembersLostMessage =
    u"Се прекина врската со серверот додека се менуваа членовите. По повторното поврзување "
    u"листите се прочитани повторно: покажуваат што е зачувано.";
inline const char16_t* const MembersLostUnknownMessage =
    u"Се прекина врската со серверот додека се менуваа членовите, и не може повторно да се "
    u"поврзе. Не е познато дали промената е зачувана: проверете кога врската ќе се врати.";
