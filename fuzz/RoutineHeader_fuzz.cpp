// A stored routine's declaration as the server returns it: the header split into its parameter
// text and return type, each parameter list (ENUM and SET with their value lists among the
// types) read into parameter infos and descriptors, and the casts that read OUT values back.
//
// Input: a control byte, then the text. The text goes in alone, as a parameter list, and inside
// a CREATE PROCEDURE and a CREATE FUNCTION header. A declaration the reader refuses raises the
// library's error; a crash, a hang, a split that is not part of the text, or infos and
// descriptors that disagree is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/LxAccess_Command.h"
#include "MySql/MyClasses_Command.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"

namespace {

void ReadParams(const TMySQLCommand& cmd, const String& text, bool isResult) {
  TParamInfos infos;
  TParamDescs descs;
  try {
    cmd.ParseParamInfos(text, isResult, &descs, infos);
  } catch (const Exception&) {
    return;
  }
  if (static_cast<int>(infos.size()) != descs.Count()) __builtin_trap();
  for (size_t i = 0; i < infos.size(); ++i) {
    const TParamInfo& info = infos[i];
    if (info.ParamType < 1 || info.ParamType > 4 || info.TypeName.empty() || info.Size < -1)
      __builtin_trap();
    if (descs.GetItem(static_cast<int>(i))->GetName() != info.Name) __builtin_trap();
    const String quoted = u"`" + info.Name + u"`";
    if (TMySQLCommand::CastOutParam(info.Name, quoted, info).find(quoted) == String::npos)
      __builtin_trap();
  }
}

void ReadHeader(const TMySQLCommand& cmd, const String& create) {
  TMyParamBlockResult block;
  try {
    TMySQLCommand::SplitProcHeader(create, block);
  } catch (const Exception&) {
    return;  // the lexer's refusal of a byte it has no token for
  }
  if (!block.Params.empty() && create.find(block.Params) == String::npos) __builtin_trap();
  ReadParams(cmd, block.Params, false);
  if (!block.ReturnType.empty()) ReadParams(cmd, block.ReturnType, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const String text = UTF8ToString(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  TMySQLCommand cmd;
  ReadParams(cmd, text, data[0] & 1);
  ReadHeader(cmd, text);
  ReadHeader(cmd, u"CREATE PROCEDURE `p`(" + text + u") BEGIN END");
  ReadHeader(cmd, u"CREATE FUNCTION f(" + text + u") RETURNS " + text + u" RETURN 1");
  return 0;
}
