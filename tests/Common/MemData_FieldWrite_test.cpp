// Storing a value: the store's own scalar and date-time kinds are written in line by PutField;
// every other value goes through the provider's PutFieldData. Both routes must leave the same
// bytes, the same null flag and the same error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "MemData_TestStore.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

using namespace memdata_test;

namespace {

// What one route left in a record: the field's bytes and null flag, or the error it raised.
struct Outcome {
  std::vector<uint8_t> Bytes;
  bool Null = true;
  std::string Error;
};

class PutRoutes : public ::testing::Test {
 protected:
  PutRoutes()
      : store({{u"I8", dtInt8},        // 1
               {u"I16", dtSmallint},   // 2
               {u"I32", dtInteger},    // 3
               {u"W", dtWord},         // 4
               {u"B", dtBoolean},      // 5
               {u"I64", dtLargeint},   // 6
               {u"C", dtCurrency},     // 7
               {u"BCD", dtBCD},        // 8
               {u"F", dtFloat},        // 9
               {u"DT", dtDateTime}}),  // 10
        inLine((store.InitFields(), store)),
        general(store) {}

  // PutField, which takes the in-line route for these kinds.
  Outcome ThroughPutField(int fieldNo, bool exact, const void* source) {
    return Run(inLine, fieldNo, [&] { store.PutField(fieldNo, inLine, exact, source); });
  }
  // The provider's route: PutFieldData, then the null flag cleared.
  Outcome ThroughPutFieldData(int fieldNo, bool exact, const void* source) {
    TFieldDesc* desc = store.Fields()[fieldNo - 1];
    return Run(general, fieldNo, [&] {
      store.PutFieldData(desc, general.get() + desc->Offset(), exact, source);
      store.SetNull(fieldNo, general, false);
    });
  }

  template <class Call>
  Outcome Run(RecBuf& buf, int fieldNo, Call call) {
    store.InitRecord(buf);
    Outcome outcome;
    try {
      call();
    } catch (const Exception& e) {
      outcome.Error = "Exception";
    } catch (const std::exception& e) {
      outcome.Error = e.what();
    }
    TFieldDesc* desc = store.Fields()[fieldNo - 1];
    const uint8_t* data = buf.get() + desc->Offset();
    outcome.Bytes.assign(data, data + desc->Size());
    outcome.Null = store.GetNull(fieldNo, buf);
    return outcome;
  }

  void ExpectSameRoutes(int fieldNo, const void* source, const std::string& what) {
    for (bool exact : {false, true}) {
      SCOPED_TRACE(what + (exact ? " exact" : ""));
      const Outcome a = ThroughPutField(fieldNo, exact, source);
      const Outcome b = ThroughPutFieldData(fieldNo, exact, source);
      EXPECT_EQ(a.Error, b.Error);
      EXPECT_EQ(a.Null, b.Null);
      EXPECT_EQ(a.Bytes, b.Bytes);
    }
  }

  TestStore store;
  RecBuf inLine;
  RecBuf general;
};

TEST_F(PutRoutes, ScalarKindsStoreAsTheProviderRouteDoes) {
  const int64_t values[] = {0, 1, -1, 127, -128, 255, 32767, -32768, 65535, 2147483647,
                            -2147483647 - 1, 4294967296LL, std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max()};
  for (int fieldNo = 1; fieldNo <= 8; ++fieldNo) {
    for (int64_t value : values)
      ExpectSameRoutes(fieldNo, &value, "field " + std::to_string(fieldNo) + " value " +
                                            std::to_string(value));
  }
}

// A DOUBLE column rounds to its scale unless the value is exact; at scale 0 it is kept.
TEST_F(PutRoutes, FloatsRoundAsTheProviderRouteDoes) {
  const double values[] = {0.0,    1.005,  -1.005, 2.675,   100.125, 1e-7,
                           1e300,  -0.0,   0.5,    123456789.123456789,
                           std::numeric_limits<double>::infinity(), std::nan("")};
  for (int scale : {0, 2, 6, 25}) {
    store.Fields()[8]->SetScale(static_cast<uint16_t>(scale));
    for (double value : values)
      ExpectSameRoutes(9, &value, "scale " + std::to_string(scale) + " value " +
                                      std::to_string(value));
  }
}

// Milliseconds of a time stamp, as a date-time field hands them in: whole ones of real dates
// before and after 1899-12-30 (whose time of day counts backwards), halves and other fractions
// (rounded by the general conversion), day 0 and below (refused), and values past the in-line
// range up to where a double stops holding whole milliseconds.
TEST_F(PutRoutes, DateTimeMillisecondsConvertAsTheGeneralRoutineDoes) {
  const double day = 86400000.0;
  const double may2026 = DateTimeToTimeStamp(EncodeDate(2026, 12, 10)).Date * day;
  const double year1800 = DateTimeToTimeStamp(EncodeDate(1800, 1, 1)).Date * day;
  const double year9999 = DateTimeToTimeStamp(EncodeDate(9999, 12, 31)).Date * day;
  const double values[] = {may2026 + 34200000.0, may2026, may2026 + day - 1,
                           may2026 + 0.5,        may2026 + 1.5,  may2026 + 2.25,
                           may2026 + day - 0.5,  year1800 + 21600000.0, year1800 + 0.5,
                           year1800 + day - 1,   year9999 + day - 1, day, day - 1, day + 0.5,
                           0.0,                  -day,   -0.5,  1.0e15 - 1, 1.0e15, 1.0e15 + 1,
                           4.5e15 + 1,           9.007199254740991e15, 1e300,
                           std::numeric_limits<double>::infinity(), std::nan("")};
  for (double value : values) ExpectSameRoutes(10, &value, "msecs " + std::to_string(value));
}

}  // namespace
