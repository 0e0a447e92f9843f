// One stock change written in one transaction with the movement that causes it, as the movement
// dialog and the movement list write it. The articles list provides it; the program hands it to
// the forms that write movements when it binds them.
#pragma once

#include <cstdint>

class TStockWriter {
 public:
  //   BeginStockWrite    starts the transaction and answers the article's stock as the server
  //                      holds it (0 when empty), locked against other writers until the end;
  //   PostStock          finds the article in the list by its id and posts its new stock;
  //   CommitStockWrite   ends the transaction, keeping both writes;
  //   AbandonStockWrite  after a failure: rolls back, drops the article row's pending edit and
  //                      reads the row again from the server. It never raises, so the failure
  //                      that led here is the one shown;
  //   StockListLost      the connection cannot be had again: the list of the stock closes, and
  //                      does not try to read itself again on its way out.
  virtual double BeginStockWrite(int64_t articleId) = 0;
  virtual void PostStock(int64_t articleId, double stock) = 0;
  virtual void CommitStockWrite() = 0;
  virtual void AbandonStockWrite(int64_t articleId) = 0;
  virtual void StockListLost() = 0;

 protected:
  ~TStockWriter() = default;
};
