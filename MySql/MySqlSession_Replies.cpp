#include "MySql/MySqlSession_Replies.h"

#include <limits>

#include "MySql/MySqlErrors.h"
#include "MySql/MySqlNetCodec.h"

using mysqlcodec::TMySqlReader;

namespace mysqlreplies {

namespace {

constexpr uint8_t kNullMarker = 251;

}  // namespace

TReplyKind ClassifyReply(const uint8_t* payload, size_t length) {
  if (length == 0) throw EMySqlException(CR_MALFORMED_PACKET);
  if (payload[0] == kNullMarker) return TReplyKind::LocalFile;
  TMySqlReader r(payload, length);
  return r.ReadReplyNumber() == 0 ? TReplyKind::Ok : TReplyKind::ResultHeader;
}

TOkPacket DecodeOkPacket(const uint8_t* payload, size_t length, bool withStatus,
                         bool withWarnings) {
  TMySqlReader r(payload, length);
  r.ReadReplyNumber();  // the field count, 0
  TOkPacket ok;
  ok.AffectedRows = static_cast<uint64_t>(r.ReadReplyNumber());
  ok.InsertId = static_cast<uint64_t>(r.ReadReplyNumber());
  if (withStatus) {
    ok.HasStatus = true;
    ok.ServerStatus = r.ReadUInt16();
  }
  if (withWarnings) {
    ok.HasWarnings = true;
    ok.WarningCount = r.ReadUInt16();
  }
  // The message goes as a length-coded string, as every server writes it; its length cannot be
  // the invalid marker.
  size_t start, n;
  if (!r.AtEnd() && *r.Current() == 255) throw EMySqlException(CR_MALFORMED_PACKET);
  if (!r.AtEnd() && r.LocateLengthCoded(start, n))
    ok.Info.assign(reinterpret_cast<const char*>(payload + start), n);
  return ok;
}

AnsiString DecodeLocalFileRequest(const uint8_t* payload, size_t length) {
  TMySqlReader r(payload, length, 1);
  return r.ReadRest();
}

TResultHeader DecodeResultHeader(const uint8_t* payload, size_t length) {
  TMySqlReader r(payload, length);
  int64_t count = r.ReadReplyNumber();
  // A 9-byte count past 2^63 reads as negative: either way it is no column count.
  if (count <= 0 || count > std::numeric_limits<int32_t>::max())
    throw EMySqlException(CR_MALFORMED_PACKET);
  TResultHeader header;
  header.FieldCount = static_cast<int32_t>(count);
  if (!r.AtEnd()) header.Extra = static_cast<uint64_t>(r.ReadReplyNumber());
  return header;
}

}  // namespace mysqlreplies
