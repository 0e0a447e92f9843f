// The value combo's stored values kept with a form's items: written as the value of every item
// and read back in place of what the items held, so that a form read again writes the same values.
#include <gtest/gtest.h>

#include "controls/edit/AdvDBComboBox.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/UnicodeText.h"

namespace {

TBytes Written(TAdvDBComboBoxStrings& items, TPersistent* ancestor = nullptr) {
  TBytesStream stream;
  TWriter writer(&stream);
  writer.SetAncestor(ancestor);
  writer.WriteDefinedProperties(&items);
  return stream.Bytes();
}

void Fill(TAdvDBComboBoxStrings& items) {
  items.Add(u"Активен");
  items.Add(u"Неактивен");
  items.Add(u"Closed");
  items.AddStored(u"1");
  items.AddStored(u"2");  // "Closed" has none: it stores its own text
}

TEST(AdvDBComboBoxStoredStream, TheValuesOfEveryItemComeBackAfterAFormIsReadAgain) {
  TAdvDBComboBoxStrings source;
  Fill(source);
  const TBytes bytes = Written(source);

  // The items come back first, with stale values that the stream replaces.
  TAdvDBComboBoxStrings target;
  target.Add(u"Активен");
  target.Add(u"Неактивен");
  target.Add(u"Closed");
  target.SetStored(0, u"old");
  target.SetStored(3, u"stale");
  TBytesStream stream(bytes);
  TReader(&stream).ReadDefinedProperties(&target);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(target.StoredOfItem(i), source.StoredOfItem(i)) << i;
  EXPECT_EQ(target.StoredOfItem(0), u"1");
  EXPECT_EQ(target.StoredOfItem(2), u"Closed");
  EXPECT_EQ(target.StoredCount(), 3) << "the stream's values replace the whole list";
  EXPECT_EQ(Written(target), bytes) << "written again the same";
}

TEST(AdvDBComboBoxStoredStream, NothingIsWrittenForNoItemsOrItemsAsTheAncestorsHolds) {
  const size_t empty = 1;  // the end of the properties alone
  TAdvDBComboBoxStrings none;
  EXPECT_EQ(Written(none).size(), empty) << "no items, no ancestor";

  TAdvDBComboBoxStrings items, ancestor;
  Fill(items);
  Fill(ancestor);
  EXPECT_EQ(Written(items, &ancestor).size(), empty) << "the same items as the ancestor";
  ancestor.Delete(2);
  EXPECT_GT(Written(items, &ancestor).size(), empty) << "items other than the ancestor's";
}

}  // namespace
