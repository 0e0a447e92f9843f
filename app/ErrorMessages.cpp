#include "app/ErrorMessages.h"

#include "Common/LxAccess_Connection.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// The server's and the client's error numbers the program tells apart.
TErrorKind KindOfNumber(int32_t number) {
  switch (number) {
    case 2002:  // no local socket
    case 2003:  // no TCP connection
    case 2005:  // unknown host
      return TErrorKind::CannotConnect;
    case 1053:  // the server shuts down
    case 1927:  // the session was killed
    case 2006:  // the server went away
    case 2013:  // lost during a statement
    case 2055:  // lost at reading
      return TErrorKind::LostLine;
    case 1022:
    case 1062:
    case 1586:
      return TErrorKind::DuplicateKey;
    case 1264:  // out of range
    case 1406:  // data too long
    case 1265:  // data truncated
      return TErrorKind::TooLong;
    case 1048:  // a column that must have a value
    case 1364:  // a column without a default
    case 1451:  // a row other rows refer to
    case 1452:  // a reference to no row
    case 1644:  // a trigger's own error
    case 3819:  // a check constraint
    case 4025:  // a check constraint
    case 1142:  // a statement the user may not run
      return TErrorKind::Refused;
    case 1205:  // waited too long on a lock
    case 1969:  // the statement ran too long
    case 3024:
      return TErrorKind::Timeout;
    default:
      return TErrorKind::Other;
  }
}

bool Holds(const String& text, const char16_t* part) { return text.find(part) != String::npos; }

}  // namespace

String ErrorOwnText(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  return UTF8ToString(error.what());
}

TErrorKind ErrorKindOf(const std::exception& error) {
  const String text = ErrorOwnText(error);
  if (const auto* server = dynamic_cast<const EDAError*>(&error)) {
    const TErrorKind kind = KindOfNumber(server->ErrorCode());
    // A read that waited past its time-out is reported as a lost line; its text says why.
    if (kind == TErrorKind::LostLine && Holds(text, u"timed out")) return TErrorKind::Timeout;
    if (kind != TErrorKind::Other) return kind;
    if (server->IsDuplicateKey()) return TErrorKind::DuplicateKey;
    if (server->IsConnectionLost()) return TErrorKind::LostLine;
  }
  // The library's own errors name no number: a few of its texts say the connection is gone.
  if (Holds(text, u"Socket error") || Holds(text, u"Lost connection")) return TErrorKind::LostLine;
  return TErrorKind::Other;
}

const char16_t* ErrorKindMessage(TErrorKind kind) {
  switch (kind) {
    case TErrorKind::LostLine:
      return u"Се прекина врската со серверот.";
    case TErrorKind::CannotConnect:
      return u"Не може да се поврзе со серверот: проверете дали серверот работи и дали мрежата "
             u"е достапна.";
    case TErrorKind::DuplicateKey:
      return u"Веќе постои запис со истата вредност, која мора да биде единствена.";
    case TErrorKind::TooLong:
      return u"Внесената вредност е подолга или поголема отколку што полето може да чува.";
    case TErrorKind::Refused:
      return u"Базата на податоци не го дозволува ова според своите правила.";
    case TErrorKind::Timeout:
      return u"Серверот не одговори навреме.";
    case TErrorKind::Other:
      break;
  }
  return u"Серверот врати грешка.";
}

String WithTechnicalDetail(const String& message, const String& detail) {
  if (detail.empty()) return message;
  return message + u"\n\n" + TechnicalDetailLead + detail;
}

String ErrorText(const std::exception& error) {
  return WithTechnicalDetail(ErrorKindMessage(ErrorKindOf(error)), ErrorOwnText(error));
}
