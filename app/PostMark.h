// What became of a post whose answer the line lost.
//
// Every post of the program carries a mark made before anything is sent: a token of its own,
// unique in the world, not a time or an amount. The session that runs the post first takes a
// named lock after the token (GET_LOCK), so that while that session lives the server names it
// as the lock's holder; the post's rows and a receipt (the token, the table, the row's id) go in
// one transaction. After a lost line a new session settles the post by the token alone:
//   - the lock still held: its holder is the old session, proven so by the lock, and is ended
//     (never an id that only once was the old session's: a restarted server hands ids out anew);
//   - nobody holds the lock: the old session is gone, and its open transaction with it;
//   - then the receipt found means stored (and names the row), not found means not stored.
// When the old session cannot be seen gone, or the server cannot be reached, it is not known.
#pragma once

#include <cstdint>

#include "Common/DBAccess.h"

// What the server holds after a post that lost the connection.
enum class TReadBack { Stored, NotStored, Unknown };

class TPostMark {
 public:
  // A fresh token.
  TPostMark();

  const String& Token() const { return FToken; }

  // Takes the token's lock on the connection's session: the first statement of the post, in
  // its transaction.
  void Take(TCustomDAConnection* connection) const;
  // Writes the receipt of the post in its transaction, after the row's own statement: the row's
  // id, or the id the session's last insert was given when rowId is empty.
  void WriteReceipt(TCustomDAConnection* connection, const String& table,
                    const String& rowId) const;
  // Lets the lock go once the post has ended; a failure is harmless, as the session's end lets
  // it go too.
  void Release(TCustomDAConnection* connection) const;

  // From a new session after the line was lost: ends the session that holds the token's lock,
  // if any, and waits until nobody holds it. False when that cannot be made sure.
  bool EndMarkedSession(TCustomDAConnection* connection) const;
  // After a post that lost the connection: connects again if need be, ends the post's session
  // and asks for the receipt. The id of the row the receipt names when stored.
  TReadBack ReadBack(TCustomDAConnection* connection, int64_t& storedId) const;

 private:
  String LockName() const;

  String FToken;
};

// The statement that makes the receipts' table where a database has none yet.
extern const char16_t* const PostReceiptTableSql;
