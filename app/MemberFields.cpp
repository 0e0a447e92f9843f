/*
 * Lays out a member's controls in six rows and two columns and binds each to its field through the
 * control maker. Text edits are given their caption as they are made; the combos and date pickers
 * get a separate caption label in the same cell. The choice lists pair a word to show with the
 * text stored for it.
 */
#include "app/MemberFields.h"

#include "app/Session.h"
#include "platform/rtl/NumberText.h"

namespace {

const std::vector<TValueChoice> MemberStatuses{
    {u"Active", u"1"}, {u"Not Active", u"2"}, {u"Close", u"3"}};
// The stored number comes from StoredUserType, so this list has no codes of its own to keep in
// step.
TValueChoice UserTypeChoice(const String& word, TUserType type) {
  return {word, IntToStr(StoredUserType(type))};
}
const std::vector<TValueChoice> UserTypes{
    UserTypeChoice(u"Администратор", TUserType::Administrator),
    UserTypeChoice(u"Регуларен корисник", TUserType::RegularUser),
    UserTypeChoice(u"Член", TUserType::Member)};

}  // namespace

void TMemberFields::PlaceMemberFields(TControlMaker& make) {
  // Two columns of fields, each with its caption above it.
  constexpr int left = 20, right = 290, width = 250, row = 56;
  // Row 3 puts a control at 200 to 224 and its caption at 180 to 198, 2 above it.
  auto at = [](int x, int r) { return TRect{x, 32 + r * row, x + width, 56 + r * row}; };
  auto captionAt = [](int x, int r) { return TRect{x, 12 + r * row, x + width, 30 + r * row}; };

  auto edit = [&make](const String& field, const String& caption, const TRect& bounds) {
    return make.Edit(field, caption, TDataEditLabelPosition::lpTopLeft, bounds);
  };
  DBAdvEdit1 = edit(u"name", u"Име", at(left, 0));
  DBAdvEdit2 = edit(u"surname", u"Презиме", at(right, 0));
  DBAdvEdit3 = edit(u"username", u"Корисничко име", at(left, 1));
  DBAdvEdit4 = edit(u"password", u"Лозинка", at(right, 1));
  DBAdvEdit4->SetPasswordChar(u'*');
  DBAdvEdit5 = edit(u"email", u"Email", at(left, 2));
  DBAdvEdit6 = edit(u"phone", u"Телефон", at(right, 2));
  DBAdvEdit7 = edit(u"address", u"Адреса", at(left, 3));
  Label1 = make.Caption(u"Статус", captionAt(right, 3));
  AdvDBComboBox1 = make.ValueCombo(u"active", MemberStatuses, at(right, 3));
  Label2 = make.Caption(u"Датум на членство", captionAt(left, 4));
  AdvDBDateTimePicker1 = make.DatePicker(u"member_from", at(left, 4));
  Label3 = make.Caption(u"Датум на раѓање", captionAt(right, 4));
  AdvDBDateTimePicker2 = make.DatePicker(u"date_of_birth", at(right, 4));
  // The last row ends at 56 + 5 * 56 = 336, which leaves 64 of MemberFormHeight for the buttons.
  Label4 = make.Caption(u"Тип на корисник", captionAt(left, 5));
  AdvDBComboBox2 = make.ValueCombo(u"user_type", UserTypes, at(left, 5));
  AdvDBComboBox2->SetEnabled(false);
}
