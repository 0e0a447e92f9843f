// What the data-bound grid's server tests share: a connection to the test server, a second
// session playing another user, a query on the connection through a data source, and a grid on
// a form that the test shows once it has set the grid up.
#pragma once

#include <gtest/gtest.h>

#include "MySql/MyAccess.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DataSource.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/UiTestSupport.h"

namespace dbgridtest {

class DBGridServerTest : public uitest::TUiTest {
 public:
  // Connected; the query reads `sql` through the source; the grid, `gridWidth` by `gridHeight`
  // at (10, 10), stands on a form `formWidth` by `formHeight` that is not shown yet.
  DBGridServerTest(const String& sql, int formWidth, int formHeight, int gridWidth,
                   int gridHeight) {
    ApplyTestSettings(Conn);
    Conn.SetConnected(true);
    Query.SetConnection(&Conn);
    Query.SetSQLText(sql);
    Source.SetDataSet(&Query);
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, formWidth, formHeight);
    Grid = new TDBAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(10, 10, gridWidth, gridHeight);
  }

  TMyConnection Conn{nullptr};
  TOtherSession Other;
  TMyQuery Query{nullptr};
  TDataSource Source{nullptr};
  TForm* Form = nullptr;
  TDBAdvGrid* Grid = nullptr;
};

}  // namespace dbgridtest
