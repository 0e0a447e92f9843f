#include "MySql/MyAccess_Updater.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <limits>

#include "Common/DBAccess.h"
#include "Common/DBAccess_DataSet.h"
#include "Common/DBAccess_HotCast.h"
#include "MySql/MyAccess_DataSet.h"
#include "MySql/MyAccess_Generator.h"
#include "MySql/MyAccess_Service.h"
#include "MySql/MyCall.h"
#include "MySql/MyClasses_RecordSetFields.h"
#include "MySql/MyClasses_TimeMicros.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/UnicodeText.h"

namespace {

bool IsDateTimeVariant(const Variant& v) {
  return v.VarType() == varDate || v.VarType() == varSQLTimeStamp;
}

}  // namespace

bool MySQLDateTimesEqual(TDateTime a, TDateTime b) {
  uint16_t ya, ma, da, ha, na, sa, msa;
  uint16_t yb, mb, db, hb, nb, sb, msb;
  DecodeDateTime(a, ya, ma, da, ha, na, sa, msa);
  DecodeDateTime(b, yb, mb, db, hb, nb, sb, msb);
  if (ya != yb || ma != mb || da != db || ha != hb || na != nb) return false;
  int diff = (sa * 1000 + msa) - (sb * 1000 + msb);
  return diff > -1000 && diff < 1000;
}

bool TCustomMyDataSetUpdater::ValuesEqual(const Variant& a, const Variant& b) {
  if (TDADataSetUpdater::ValuesEqual(a, b)) return true;
  if (!IsDateTimeVariant(a) || !IsDateTimeVariant(b)) return false;
  return MySQLDateTimesEqual(VarToDateTime(a), VarToDateTime(b));
}

void TCustomMyDataSetUpdater::SetUpdateComponentOptions(TStatementType,
                                                        TCustomDADataSet& component) {
  // The setting stays with the component and its record set between posts: set again, it is
  // only handed to the record set once more (an open component would fetch and resync, too).
  if (!component.FetchAll() || component.UniDirectional() || component.Active())
    component.SetFetchAll(true);
  auto* own = HotCast<TCustomMyDataSet>(DADataSet());
  auto* target = HotCast<TCustomMyDataSet>(&component);
  if (own != nullptr && target != nullptr) {
    target->Options()->SetEnableBoolean(own->Options()->EnableBoolean());
    // A row read back (a lock's check, a refresh) must give its columns in the dataset's own
    // form (binary ones as bytes or text, any as text), to be compared with the record and
    // copied into it.
    target->Options()->SetBinaryAsString(own->Options()->BinaryAsString());
    target->Options()->SetFieldsAsString(own->Options()->FieldsAsString());
  }
}

void TCustomMyDataSetUpdater::PrepareUpdateStatement(const String& text,
                                                     TStatementTypes statementTypes, bool generate,
                                                     TDAParamsInfo*& paramsInfo) {
  TDADataSetUpdater::PrepareUpdateStatement(text, statementTypes, generate, paramsInfo);
  // A kept statement's command still holds the positions written when it was generated.
  if (paramsInfo == nullptr || StatementReused()) return;
  if (statementTypes.Contains(stRefreshQuick) || statementTypes.Contains(stRefreshCheckDeleted))
    return;
  TDAParams* own = DAService()->OwnParams();
  bool ownParams = own != nullptr && own->Count() > 0;
  if (statementTypes.Contains(stRefresh) && (ownParams || DAService()->FullRefresh())) return;
  // Read from the text that goes out, so that every position addresses its "?", also where the
  // conditions were moved inside the dataset's own statement.
  TLxCommand* command = CurrentUpdateDataSet()->ICommand();
  // These positions replace any the scan of the text recorded.
  command->SetProp(pcFillParamPositions, true);
  command->SetProp(pcFillParamPositions, false);
  for (int position : PlaceholderPositions(command->SQL()))
    command->SetProp(pcParamPosition, position);
}

bool TCustomMyDataSetUpdater::GetIdentityFieldValue(Variant& value) {
  TCustomDAConnection* connection = DADataSet()->Connection();
  TLxConnection* provider = connection != nullptr ? connection->IConnection() : nullptr;
  if (provider == nullptr) return false;
  int64_t key = 0;
  // The key comes from the INSERT's answer. An open session still holds it. A closed one (in
  // disconnected mode the session ends with the statement) would be opened afresh and know no
  // key: the component that ran the INSERT kept it from its session.
  if (connection->Connected()) {
    if (!provider->ReadLastInsertId(key)) return false;
  } else if (TCustomDADataSet* component = CurrentUpdateDataSet()) {
    key = component->LastInsertId();
  }
  if (key == 0) return false;
  value = Variant(key);
  return true;
}

void TCustomMyDataSetUpdater::FitConditionParam(TDAParam* param, TFieldDesc* fieldDesc) {
  auto* desc = HotCast<TMySQLFieldDesc>(fieldDesc);
  if (desc == nullptr || param->IsNull()) return;
  FitTimeFraction(param, desc);
  WriteMicroseconds(param, desc);
  // The server compares a FLOAT column as the double of its single-precision value: 1.1 as read
  // (or typed) never equals the column's 1.1f, and the row would not be found. Narrowed the same
  // way, the value is that very double. One beyond the single range stays as it is.
  if (desc->MySQLType() != kFieldTypeFloat || param->DataType() != ftFloat) return;
  const double value = param->AsFloat();
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return;
  param->SetAsFloat(static_cast<double>(static_cast<float>(value)));
}

void TCustomMyDataSetUpdater::FitValueParam(TDAParam* param, TFieldDesc* fieldDesc) {
  auto* desc = HotCast<TMySQLFieldDesc>(fieldDesc);
  if (desc != nullptr && !param->IsNull()) WriteMicroseconds(param, desc);
}

void TCustomMyDataSetUpdater::WriteMicroseconds(TDAParam* param, TMySQLFieldDesc* desc) {
  const TFieldType type = param->DataType();
  const uint32_t digits = desc->Decimals();
  if ((type != ftTime && type != ftDateTime) || digits <= 3 || digits > 6) return;
  const TDateTime value = param->AsDateTime();
  std::string text;
  if (type == ftTime) {
    // A time counts linearly, negative or past a day.
    const int64_t total = std::llround(std::fabs(value) * kMicrosPerDay);
    const long long seconds = total / 1000000;
    char head[80];
    std::snprintf(head, sizeof head, "%s%lld:%02lld:%02lld.", value < 0 ? "-" : "",
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
    text = head + FractionDigits(static_cast<uint32_t>(total % 1000000), digits);
  } else {
    text = DateTimeMicrosText(value, digits);
  }
  param->SetAsString(UTF8ToString(text));
}

void TCustomMyDataSetUpdater::FitTimeFraction(TDAParam* param, TMySQLFieldDesc* desc) {
  // A column with fewer fraction digits than milliseconds dropped the rest of a value written
  // with them (a time typed, or taken from the clock): the record still has them, the row does
  // not. The condition compares the value as the column keeps it.
  const TFieldType type = param->DataType();
  const uint32_t digits = desc->Decimals();
  if ((type != ftTime && type != ftDateTime) || digits >= 3) return;
  int64_t unit = 1000;
  for (uint32_t i = 0; i < digits; ++i) unit /= 10;
  const TDateTime value = param->AsDateTime();
  if (type == ftTime) {
    // A time counts linearly, negative or past a day: cut toward zero as the server does.
    const int64_t msecs = Round(value * static_cast<double>(MSecsPerDay));
    param->SetAsTime(static_cast<double>(msecs - msecs % unit) / MSecsPerDay);
    return;
  }
  TTimeStamp stamp = DateTimeToTimeStamp(value);
  if (stamp.Time % unit == 0) return;
  stamp.Time -= static_cast<int32_t>(stamp.Time % unit);
  param->SetAsDateTime(TimeStampToDateTime(stamp));
}

void TCustomMyDataSetUpdater::PrepareEdit() {
  TCustomDADataSet* dataSet = DADataSet();
  // A cached insert that is not applied yet has no row on the server to read.
  if (dataSet->RefreshOptions().Contains(roBeforeEdit) &&
      !(dataSet->CachedUpdates() && dataSet->UpdateStatus() == usInserted))
    RefreshRecord();
  TDADataSetUpdater::PrepareEdit();
}

void TCustomMyDataSetUpdater::LockRecord() {
  if (!DADataSet()->FetchAll())
    DatabaseError(u"Lock is not compatible with FetchAll = False", DADataSet());
  TDADataSetUpdater::LockRecord();
}

bool TCustomMyDataSetUpdater::IsTrackedField(TFieldDesc* fieldDesc) {
  return TCustomMyDataSetService::IsTrackedField(fieldDesc);
}

void TCustomMyDataSetUpdater::TrackFieldValue(TFieldDesc* fieldDesc, const Variant& value) {
  static_cast<TCustomMyDataSetService*>(DAService())->TrackFieldValue(fieldDesc, value);
}
