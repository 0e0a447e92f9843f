// UTF-8 decoded onto the end of a UTF-16 buffer, as UTF8ToString decodes: a parser that finds
// its fields in the bytes decodes each field straight into its buffer, stretch by stretch.
#pragma once

#include <string_view>

#include "platform/rtl/Types.h"

void UTF8AppendToString(std::string_view utf8, String& out);
