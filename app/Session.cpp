/*
 * Ties a form to the shared session; datasets the form gains afterwards are not reached.
 */
#include "app/Session.h"

#include "Common/DBAccess_DataSet.h"

void TSessionForm::UseSession(TSession* session) {
  FSession = session;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* data = dynamic_cast<TCustomDADataSet*>(Components(i)))
      data->SetConnection(session->Connection);
}
