// Script steps of the edit forms that several tests take alike: leaving a form however its
// confirm went, and typing a new member's name, surname, user name and password.
#pragma once

#include <functional>

#include "tests/app/FormTestSupport.h"

namespace apptest {

// Script steps that leave an edit form however its confirm went: each message box the confirm
// raised, up to `boxes` of them one after another, is noted in Dialogs and answered with its
// first button, and the form, when it is still open behind them, is cancelled.
inline void AnswerBoxesAndCancel(TFormTest& test, std::function<TEditForm*()> editor, int boxes = 1) {
  for (int i = 0; i < boxes; ++i)
    test.Script().Then([&test] {
      if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm())) {
        test.Dialogs.push_back({box->Caption(), box->Message(), box->DialogType()});
        TFormTest::Click(box->Buttons().front());
      }
    });
  test.Script().Then([editor] {
    if (Screen->ActiveCustomForm() == editor()) TFormTest::Click(editor()->AdvGlowButton2);
  });
}

// Script steps: the members form's name, surname, user name and password typed in.
inline void TypeNewMember(TFormTest& test, const String& name, const String& surname,
                          const String& userName, const String& password) {
  test.TypeInto(frmAddEditUser->DBAdvEdit1, name);
  test.TypeInto(frmAddEditUser->DBAdvEdit2, surname);
  test.TypeInto(frmAddEditUser->DBAdvEdit3, userName);
  test.TypeInto(frmAddEditUser->DBAdvEdit4, password);
}

}  // namespace apptest
