#include "app/PostMark.h"

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/NumberText.h"

const char16_t* const PostReceiptTableSql =
    u"CREATE TABLE IF NOT EXISTS post_receipt ("
    u" token CHAR(32) NOT NULL PRIMARY KEY,"
    u" table_name VARCHAR(128) NOT NULL,"
    u" row_id BIGINT NOT NULL"
    u") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci";

namespace {

// How long the program waits for the server to let an ended session's lock go.
constexpr int MarkGonePolls = 200;
constexpr auto MarkGonePause = std::chrono::milliseconds(50);

// 128 random bits as 32 hexadecimal digits.
String NewToken() {
  std::random_device source;
  std::uniform_int_distribution<unsigned> digit(0, 15);
  String token;
  token.reserve(32);
  for (int i = 0; i < 32; ++i) token.push_back(u"0123456789abcdef"[digit(source)]);
  return token;
}

// The number a question answers (about the token, when one is given); none when the server
// answers NULL or nothing.
std::optional<int64_t> AskNumber(TCustomDAConnection* connection, const String& sql,
                                 const String& token = String()) {
  TMyQuery question(nullptr);
  question.SetConnection(connection);
  question.SetSQLText(sql);
  if (!token.empty()) question.ParamByName(u"p_token")->SetAsString(token);
  question.Open();
  TField* answer = question.Fields()->Fields(0);
  std::optional<int64_t> value;
  if (!question.IsEmpty() && !answer->IsNull()) value = answer->AsLargeInt();
  question.Close();
  return value;
}

}  // namespace

TPostMark::TPostMark() : FToken(NewToken()) {}

String TPostMark::LockName() const { return u"assoc-post-" + FToken; }

void TPostMark::Take(TCustomDAConnection* connection) const {
  // A token nobody else has: the lock is free, and only this session takes it.
  connection->ExecSQL(u"DO GET_LOCK(:p_name, 0)", {Variant(LockName())});
}

void TPostMark::WriteReceipt(TCustomDAConnection* connection, const String& table,
                             const String& rowId) const {
  if (rowId.empty())
    connection->ExecSQL(u"INSERT INTO post_receipt (token, table_name, row_id) "
                        u"VALUES (:p_token, :p_table, LAST_INSERT_ID())",
                        {Variant(FToken), Variant(table)});
  else
    connection->ExecSQL(u"INSERT INTO post_receipt (token, table_name, row_id) "
                        u"VALUES (:p_token, :p_table, :p_row)",
                        {Variant(FToken), Variant(table), Variant(rowId)});
}

void TPostMark::Release(TCustomDAConnection* connection) const {
  try {
    connection->ExecSQL(u"DO RELEASE_LOCK(:p_name)", {Variant(LockName())});
  } catch (const std::exception&) {
    // The session's end lets the lock go.
  }
}

bool TPostMark::EndMarkedSession(TCustomDAConnection* connection) const {
  const String holderSql = u"SELECT IS_USED_LOCK(CONCAT('assoc-post-', :p_token))";
  const std::optional<int64_t> own = AskNumber(connection, u"SELECT CONNECTION_ID()");
  bool ended = false;
  for (int poll = 0; poll < MarkGonePolls; ++poll) {
    const std::optional<int64_t> holder = AskNumber(connection, holderSql, FToken);
    if (!holder) return true;
    // This very session holds the mark: the post's session was never lost.
    if (holder == own) return false;
    if (!ended) {
      try {
        // The holder of the token's lock is the post's session, and nobody else's.
        connection->ExecSQL(u"KILL " + IntToStr(*holder));
      } catch (const EDAError& e) {
        // 1094: it ended meanwhile, which is what is wanted.
        if (e.ErrorCode() != 1094) return false;
      }
      ended = true;
    }
    std::this_thread::sleep_for(MarkGonePause);
  }
  return false;
}

TReadBack TPostMark::ReadBack(TCustomDAConnection* connection, int64_t& storedId) const {
  storedId = 0;
  if (connection == nullptr) return TReadBack::Unknown;
  try {
    if (!connection->Connected()) connection->Open();
    if (!EndMarkedSession(connection)) return TReadBack::Unknown;
    const std::optional<int64_t> row =
        AskNumber(connection, u"SELECT row_id FROM post_receipt WHERE token = :p_token", FToken);
    if (!row) return TReadBack::NotStored;
    storedId = *row;
    return TReadBack::Stored;
  } catch (const std::exception&) {
    return TReadBack::Unknown;
  }
}
