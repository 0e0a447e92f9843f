/*
 * Gives the shared donation form its recipient caption and refusal text.
 */
#include "app/frmAddEditPaymentOUT_u.h"

TfrmAddEditPaymentOUT* frmAddEditPaymentOUT = nullptr;

TfrmAddEditPaymentOUT::TfrmAddEditPaymentOUT(TComponent* owner)
    : TPaymentEditForm(owner, u"Донирано на:", u"Одберете за кого е донацијата!") {}
