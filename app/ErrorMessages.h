// What the person reads when the server or the line fails: one Macedonian message for each kind
// of failure. The library's or the server's own text is never the message; where it helps
// support it follows as a marked technical detail (TechnicalDetailLead), so that a person who
// reads no English loses nothing by skipping it.
#pragma once

#include <exception>

#include "platform/rtl/Types.h"

enum class TErrorKind {
  LostLine,       // the connection went during a statement, or was found gone
  CannotConnect,  // no connection could be made
  DuplicateKey,   // a unique index refused the value
  TooLong,        // a value is longer or larger than its column holds
  Refused,        // a trigger, a foreign key or another rule of the database refused it
  Timeout,        // the server did not answer in time, or waited too long on a lock
  Other           // anything else the server or the library raised
};

// The kind of the failure: the server's error number when there is one, else the library's
// text.
TErrorKind ErrorKindOf(const std::exception& error);
// The Macedonian sentence for the kind.
const char16_t* ErrorKindMessage(TErrorKind kind);
// The message followed by the marked technical detail (nothing when the detail is empty).
String WithTechnicalDetail(const String& message, const String& detail);
// The kind's message with the error's own text as the technical detail.
String ErrorText(const std::exception& error);
// An error's own text, whatever its class.
String ErrorOwnText(const std::exception& error);

// What precedes the library's or the server's own text in a message.
inline const char16_t* const TechnicalDetailLead = u"Технички детали (за поддршка): ";
