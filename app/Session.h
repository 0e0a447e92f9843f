// The program's session: who is logged in, with which rights, since when, and the one connection
// every form works on. The main window owns it; every form that needs it is handed it once all
// forms exist (they are made before anyone logs in), in place of reaching into the main window.
#pragma once

#include "MySql/MyAccess.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Forms.h"

// The kinds of user, as users.user_type stores them. A row may hold another number, or none (read
// as 0): such a user is none of the three and has the rights of none.
enum class TUserType : int { Nobody = -1, Administrator = 1, RegularUser = 2, Member = 3 };

// The kind a stored users.user_type names, and the value stored for a kind.
constexpr TUserType UserTypeOf(int stored) { return static_cast<TUserType>(stored); }
constexpr int StoredUserType(TUserType type) { return static_cast<int>(type); }

// How long the program waits for any answer of the server, in seconds: a line gone silent is a
// lost line by then, and a confirm, a refresh or the keep-alive answers (the library's own
// default waits a year). The program's connection holds it for every statement run on it.
constexpr int LineTimeoutSeconds = 30;

struct TSession {
  // The program's one connection, owned by the main window.
  TMyConnection* Connection = nullptr;
  // users.id of the logged-in user; 0 while nobody is logged in.
  int UserId = 0;
  TUserType UserType = TUserType::Nobody;
  String UserFullName;  // name, one blank, surname
  String UserName;      // the name the user logged in with
  TDateTime LoggedAt = 0;

  // Only an administrator creates and changes rows, assigns members and moves stock.
  bool IsAdministrator() const { return UserType == TUserType::Administrator; }
};

// A form that works on the session. UseSession hands it the session and gives every query and
// table the form owns the session's connection, so a form makes its queries without one.
class TSessionForm : public TForm {
 public:
  void UseSession(TSession* session);

 protected:
  explicit TSessionForm(TComponent* owner) : TForm(owner) {}
  TSession& Session() const { return *FSession; }

 private:
  TSession* FSession = nullptr;
};
