// A styler for the tests: SQL keywords (a Cyrillic one among them), "--" and "/* */" comments,
// quoted strings with a backslash escape, symbols, 0x numbers, and regions: BEGIN/END closed,
// CASE/END ignored, REGION/ENDREGION shown with its caption.
#pragma once

#include "controls/memo/AdvMemoStyler.h"

// The constructor does all the work: it fills the base styler's element styles, comment marks and
// region definitions once. Nothing is overridden, so whatever a memo shows with this styler comes
// from the base class reading these settings.
class TSqlTestStyler : public TAdvCustomMemoStyler {
 public:
  explicit TSqlTestStyler(TComponent* owner) : TAdvCustomMemoStyler(owner) {
    TElementStyle* keywords = ElementStyles()->Add();  // 0
    keywords->Info = u"SQL keywords";
    // REGION and ENDREGION are not in this list: they act only as region marks below.
    for (const char16_t* word : {u"SELECT", u"FROM", u"WHERE", u"INSERT", u"INTO", u"VALUES", u"BEGIN",
                                 u"END", u"CASE", u"WHEN", u"THEN", u"AND", u"OR", u"NOT", u"NULL",
                                 u"CREATE", u"TABLE", u"UPDATE", u"SET", u"ИЗБЕРИ"})
      keywords->KeyWords()->Add(word);
    keywords->Font()->SetColor(clBlue);
    keywords->Font()->SetStyle({fsBold});
    keywords->SetBGColor(clNone);
    TElementStyle* quoted = ElementStyles()->Add();  // 1
    quoted->SetStyleType(stBracket);
    // Start and end are the same character, so only the scan's state tells an opening quote from a
    // closing one.
    quoted->SetBracketStart(u'\'');
    quoted->SetBracketEnd(u'\'');
    quoted->Font()->SetColor(clTeal);
    quoted->SetBGColor(clNone);
    TElementStyle* names = ElementStyles()->Add();  // 2
    names->SetStyleType(stBracket);
    names->SetBracketStart(u'"');
    names->SetBracketEnd(u'"');
    names->Font()->SetColor(clPurple);
    names->SetBGColor(clNone);
    TElementStyle* symbols = ElementStyles()->Add();  // 3
    symbols->SetStyleType(stSymbol);
    symbols->SetSymbols(u"(),;=<>+*/");
    symbols->Font()->SetColor(clMaroon);
    symbols->SetBGColor(clNone);
    LineComment = u"--";
    BlockCommentStart = u"/*";
    BlockCommentEnd = u"*/";
    // One backslash once C++ has read the literal: in 'it\'s' the middle quote does not end the
    // string.
    EscapeChar = u"\\";
    HexPrefix = u"0x";
    BlockStartKeyword = u"BEGIN";
    BlockEndKeyword = u"END";
    CommentStyle()->TextColor = clGreen;
    CommentStyle()->BkColor = clNone;
    NumberStyle()->BkColor = clNone;
    TRegionDefinition* block = RegionDefinitions()->Add();
    block->SetIdentifier(u"BEGIN");
    block->SetRegionStart(u"BEGIN");
    block->SetRegionEnd(u"END");
    // CASE shares its END with BEGIN. In "BEGIN CASE ... END END" this entry takes the first END,
    // which would otherwise close the BEGIN block too early.
    TRegionDefinition* caseEnd = RegionDefinitions()->Add();
    caseEnd->SetIdentifier(u"CASE");
    caseEnd->SetRegionStart(u"CASE");
    caseEnd->SetRegionEnd(u"END");
    caseEnd->RegionType = rtIgnore;
    TRegionDefinition* region = RegionDefinitions()->Add();
    region->SetIdentifier(u"REGION");
    region->SetRegionStart(u"REGION");
    // ENDREGION begins with END, so region words have to be compared whole.
    region->SetRegionEnd(u"ENDREGION");
    region->ShowComments = true;
  }
};
