/*
 * Brings up the program's forms in two passes that must run in this order. CreateForms gives the
 * global form pointers their forms, and BindForms then follows those pointers to connect them.
 * Until the second pass a session form holds a null session, so no form's constructor may use it.
 */
#include "app/Program.h"

#include "app/frmAbout_u.h"
#include "app/frmAddEditArticle_u.h"
#include "app/frmAddEditClient_u.h"
#include "app/frmAddEditCost_u.h"
#include "app/frmAddEditEvent_u.h"
#include "app/frmAddEditNews_u.h"
#include "app/frmAddEditPaymentOUT_u.h"
#include "app/frmAddEditPayment_u.h"
#include "app/frmAddEditTask_u.h"
#include "app/frmAddEditTeam_u.h"
#include "app/frmAddEditUser_u.h"
#include "app/frmArticleInOut_u.h"
#include "app/frmArticles_u.h"
#include "app/frmClients_u.h"
#include "app/frmCosts_u.h"
#include "app/frmEvents_u.h"
#include "app/frmLogin_u.h"
#include "app/frmMain_u.h"
#include "app/frmModifyOwnData_u.h"
#include "app/frmNews_u.h"
#include "app/frmPaymentOUT_u.h"
#include "app/frmPayment_u.h"
#include "app/frmPreviewArticleInOut_u.h"
#include "app/frmTaskMembers_u.h"
#include "app/frmTasks_u.h"
#include "app/frmTeamMembers_u.h"
#include "app/frmTeams_u.h"
#include "app/frmUsers_u.h"
#include "app/ErrorMessages.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

// The order need not follow which form uses which, because those links are made only in BindForms.
// A new form needs its line here before BindForms may name it.
void CreateForms() {
  Application->CreateForm(frmMain);
  Application->CreateForm(frmLogin);
  Application->CreateForm(frmEvents);
  Application->CreateForm(frmAddEditEvent);
  Application->CreateForm(frmAddEditNews);
  Application->CreateForm(frmNews);
  Application->CreateForm(frmAddEditUser);
  Application->CreateForm(frmUsers);
  Application->CreateForm(frmAddEditPayment);
  Application->CreateForm(frmPayment);
  Application->CreateForm(frmAddEditTask);
  Application->CreateForm(frmTasks);
  Application->CreateForm(frmTaskMembers);
  Application->CreateForm(frmAddEditArticle);
  Application->CreateForm(frmArticles);
  Application->CreateForm(frmArticleInOut);
  Application->CreateForm(frmPreviewArticleInOut);
  Application->CreateForm(frmTeams);
  Application->CreateForm(frmAddEditTeam);
  Application->CreateForm(frmTeamMembers);
  Application->CreateForm(frmModifyOwnData);
  Application->CreateForm(frmAddEditPaymentOUT);
  Application->CreateForm(frmPaymentOUT);
  Application->CreateForm(frmAddEditCost);
  Application->CreateForm(frmCosts);
  Application->CreateForm(frmAddEditClient);
  Application->CreateForm(frmClients);
  Application->CreateForm(frmAbout);
}

void BindForms() {
  // An error no form caught (a list's timed refresh over a lost line, the keep-alive, the first
  // connection) is told in Macedonian, its own text after it as a marked detail.
  Application->OnException = [](TObject*, const Exception& e) {
    MessageDlg(ErrorText(e), mtError, TMsgDlgButtons{mbOK});
  };
  // The walk picks session forms by type from what Application owns, so a new TSessionForm made
  // there is covered without a line of its own, while a plain TForm such as the about box is
  // passed over. The forms get the address of the session inside frmMain, not a copy, so a later
  // change to it, such as a login, is seen by them all.
  for (int i = 0; i < Application->ComponentCount(); ++i)
    if (auto* form = dynamic_cast<TSessionForm*>(Application->Components(i)))
      form->UseSession(&frmMain->Session);
  frmLogin->LoginQuery = frmMain->Login;
  frmAddEditEvent->BindTo(frmEvents);
  frmAddEditNews->BindTo(frmNews);
  frmAddEditUser->BindTo(frmUsers);
  frmAddEditUser->UseNameCheck(frmUsers->CheckUsername);
  frmAddEditTask->BindTo(frmTasks);
  frmAddEditTeam->BindTo(frmTeams);
  frmAddEditClient->BindTo(frmClients);
  frmAddEditPayment->BindTo(frmPayment);
  // The persons come from the same list form the edit form is bound to, so the three forms that
  // call UsePersons each choose from a different dsUsers.
  frmAddEditPayment->UsePersons(frmPayment->dsUsers);
  frmAddEditPaymentOUT->BindTo(frmPaymentOUT);
  frmAddEditPaymentOUT->UsePersons(frmPaymentOUT->dsUsers);
  frmAddEditCost->BindTo(frmCosts);
  frmAddEditCost->UsePersons(frmCosts->dsUsers);
  frmAddEditArticle->BindTo(frmArticles);
  // The movement forms write the stock through the articles list, which holds the articles.
  frmArticleInOut->BindTo(frmArticles->dsArticlesInOut, frmArticles);
  frmPreviewArticleInOut->UseStock(frmArticles);
}
