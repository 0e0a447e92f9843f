// The program's forms: made once, in a fixed order, and bound to each other before the message
// loop starts.
#pragma once

// Application->CreateForm for every form, the main window first.
void CreateForms();
// Once every form exists: hands the main window's session to every form that works on it, the
// login query to the login form, binds the edit forms to the data sources of their lists, and
// hands in what forms share without reaching each other: the persons a picker chooses from, the
// user name check, the writer of an article's stock.
void BindForms();
