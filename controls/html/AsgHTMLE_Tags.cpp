// What each tag of the mini-HTML does to the layout and the drawing.
#include <algorithm>

#include "controls/html/AsgHTMLE_Layout.h"
#include "platform/rtl/NumberText.h"

namespace AsgHtml {

// Handles the one tag that starts at pos. On success pos moves past the ">" and the result is
// true. A tag refused for lack of room gives false with pos unchanged, so the same tag can be
// handed in again, while an unterminated one gives false after FEnd has been pulled back to pos.
// Layout state changes in every pass; colours and drawing calls are kept to the Paint pass.
bool THtmlLayout::Tag(size_t& pos, const TRect& lineRect, TPassMode mode, TLineInfo& line,
                      bool& endLine) {
  const bool draw = mode == TPassMode::Paint;
  if (draw) FlushRun();  // a tag may change what the words before it are drawn with
  const size_t close = FText.find(u'>', pos);
  // A ">" at or beyond FEnd counts as missing. Because close is never before pos, close < FEnd
  // also means pos < FEnd, so the unsigned subtraction in the last test cannot wrap.
  if (close == String::npos || close >= FEnd || FEnd - pos < 3) {
    // A tag without its ">" drops the rest of the text.
    FEnd = pos;
    return false;
  }
  const TView tag(FText.data() + pos, close + 1 - pos);
  TFont* font = FFont;
  auto style = [&](TFontStyle s, bool on) {
    TFontStyles st = font->Style();
    if (on) {
      st << s;
    } else {
      st >> s;
    }
    font->SetStyle(st);
  };
  // Cleared by a case that refuses the tag; Control and Picture receive it by reference for the
  // same purpose.
  bool fits = true;
  switch (ClassifyTag(tag)) {
    case TTag::Anchor: {
      // Counted before the HREF test and in every pass, so an anchor has the same number when it
      // is measured, hit-tested and painted, even if it has no target.
      ++F.AnchorCount;
      R.LinkCountOut = std::max(R.LinkCountOut, F.AnchorCount);
      TView target, title;
      if (D.AnchorTitle) {
        // Without an HREF the anchor keeps its number but is not opened, so the anchor fields of F
        // stay as they were.
        if (!TagAttribute(tag, u"HREF", target)) break;
        TagAttribute(tag, u"TITLE", title);
      } else {
        TagAttribute(tag, u"", target);
      }
      F.InAnchor = true;
      F.Target = target;
      F.Title = title;
      // The start position and line are kept for EndAnchor, which needs them to build the hover
      // rectangle.
      F.AnchorStartX = line.Width;
      F.AnchorStartTop = lineRect.Top;
      F.AnchorStartLine = FLine;
      F.HoverApplied = false;
      if (!draw) break;
      // FocusLink counts from 0 while AnchorCount counts from 1: FocusLink 0 is the anchor
      // numbered 1. HoverLink below counts from 1 and is compared directly.
      if (F.AnchorCount == O.FocusLink + 1) {
        FFocusOpen = D.FocusRect;
        FFocusStart = TPoint{FX, lineRect.Top};
        R.FocusAnchorOut = String(target);
      }
      const bool hovered = F.AnchorCount == O.HoverLink;
      // Without HoverOnlyLink every anchor is underlined and takes the hover colours; with it only
      // the hovered one does. HoverApplied tells EndAnchor whether there is anything to undo.
      if (!O.HoverOnlyLink || hovered) {
        F.HoverApplied = true;
        style(fsUnderline, true);
        if (O.HoverColor != clNone) {
          FSavedAnchorBack = FBack;
          FBack = O.HoverColor;
        }
        if (O.HoverFontColor != clNone) {
          FSavedAnchorColor = TextColor();
          SetTextColor(O.HoverFontColor);
        }
      }
      // Runs after the hover font colour and replaces it, except on the hovered link when
      // HoverOnlyLink is set and a hover font colour is given. Selected text never takes the link
      // colour.
      if (!O.Selected && !(O.HoverOnlyLink && hovered && O.HoverFontColor != clNone)) {
        SetTextColor(O.UrlColor);
      }
      break;
    }
    case TTag::EndAnchor:
      EndAnchor(lineRect, mode, line);
      break;
    case TTag::Bold: style(fsBold, true); break;
    case TTag::EndBold: style(fsBold, false); break;
    case TTag::Italic: style(fsItalic, true); break;
    case TTag::EndItalic: style(fsItalic, false); break;
    case TTag::Underline: style(fsUnderline, true); break;
    case TTag::EndUnderline: style(fsUnderline, false); break;
    case TTag::Strike: style(fsStrikeOut, true); break;
    case TTag::EndStrike: style(fsStrikeOut, false); break;
    case TTag::Break:
      // The plain text grows in the Measure pass alone, so a break is not recorded again when the
      // same text is hit-tested or painted.
      if (mode == TPassMode::Measure) R.PlainTextOut += u"\r";
      endLine = true;
      break;
    case TTag::Blink:
      // In the off phase the words are drawn in the starting background colour, so they disappear
      // while the layout keeps their room.
      if (draw && !O.BlinkOn) SetTextColor(FStartBackground);
      break;
    case TTag::EndColor:
      if (draw) SetTextColor(FBase.Color);
      break;
    case TTag::Body: {
      if (!draw) break;
      TView value;
      if (!D.BodyFill) {
        // Only the text background changes.
        if (O.Selected || !TagAttribute(tag, u"BGCOLOR", value)) break;
        FSavedBodyBack = FBack;
        TView to;
        // A BGCOLORTO that D.BgColorTo lets through turns the text background off, so words are
        // drawn without a solid colour behind them.
        FBack = D.BgColorTo && TagAttribute(tag, u"BGCOLORTO", to) ? clNone : Colour(value);
        break;
      }
      if (TagAttribute(tag, u"BACKGROUND", value)) {
        TPictureRoom room = FindPicture(value);
        if (room.Picture != nullptr && room.Found()) {
          FSurface.TiledPicture(room.Picture, FRect, TSize{room.Width, room.Height});
        }
      }
      if (TagAttribute(tag, u"BGCOLOR", value)) {
        FBack = Colour(value);
        FSurface.Fill(FRect, FBack);
      }
      break;
    }
    case TTag::Control:
      if (D.Controls) Control(tag, lineRect, mode, line, fits);
      break;
    case TTag::ErrorLine: F.ErrorLine = true; break;
    case TTag::EndErrorLine: F.ErrorLine = false; break;
    case TTag::Font: {
      TView value;
      // Face and size change the width of words, so they are applied in every pass; the colours
      // below matter only when painting.
      if (TagAttribute(tag, u"FACE", value) && !value.empty()) font->SetName(String(value));
      // The leading blank in the name keeps the search from hitting the COLOR inside BGCOLOR.
      if (draw && !O.Selected && TagAttribute(tag, u" COLOR", value)) {
        SetTextColor(Colour(value));
      }
      if (draw && !O.Selected && TagAttribute(tag, u"BGCOLOR", value)) {
        FSavedFontBack = FBack;
        FBack = Colour(value);
      }
      size_t at = FindNoCase(tag, u"SIZE");
      if (at != TView::npos) {
        size_t eq = tag.find(u'=', at);
        size_t quote = eq == TView::npos ? TView::npos : tag.find(u'"', eq);
        if (quote != TView::npos) {
          int n = LooseInt(tag.substr(quote + 1));
          static const int kSizes[] = {8, 10, 12, 14, 16};
          // Values 1 to 5 are steps into the table and others are points: SIZE="3" gives
          // kSizes[2], 12 points, SIZE="20" gives 20 points, and 0 is raised to 1 by the clamp.
          int points = (n >= 1 && n <= 5) ? kSizes[n - 1] : n;
          font->SetSize(std::clamp(points, 1, kMaxFontPoints));
        }
      }
      break;
    }
    case TTag::EndFont:
      // Name and size return to the base font, not to those of an enclosing FONT tag.
      font->SetName(FBase.Name);
      font->SetSize(FBase.Size);
      if (draw && !O.Selected) {
        SetTextColor(FBase.Color);
        FBack = FSavedFontBack;
        FSavedFontBack = clNone;
      }
      break;
    case TTag::Highlight:
      if (!draw) break;
      // There is one slot for each saved colour, so a second highlight opened inside the first
      // overwrites what the first one saved.
      FSavedHiBack = FBack;
      FSavedHiColor = TextColor();
      // With GridHighlight the pair set through SetHtmlHighlightColors is used, otherwise the
      // system highlight colours.
      FBack = D.GridHighlight ? HtmlHighlightColor() : clHighlight;
      SetTextColor(D.GridHighlight ? HtmlHighlightTextColor() : clHighlightText);
      break;
    case TTag::EndHighlight:
      if (!draw) break;
      FBack = FSavedHiBack;
      SetTextColor(FSavedHiColor);
      break;
    case TTag::Rule:
      if (draw) {
        const int y = RunBottom(lineRect, line) + 1;
        FSurface.Line({TPoint{lineRect.Left, y}, TPoint{FRect.Right, y}}, clBlack);
      }
      endLine = true;
      break;
    case TTag::Indent: {
      size_t x = FindNoCase(tag.substr(3), u"X");
      if (x == TView::npos) break;
      TView value;
      // The attribute is read from the X just found onwards, so the letters of the tag name are
      // not searched again.
      if (!TagAttribute(tag.substr(3 + x), u"X", value)) break;
      int whole = 0;
      // StrictIndent ignores the tag unless the whole value is an integer; otherwise LooseInt
      // takes what it can from it. The parsed number itself is not used.
      if (D.StrictIndent && !TryStrToInt(String(value), whole)) break;
      const int indent = std::clamp(LooseInt(value), 0, kMaxRoom);
      // An indent only moves the line to the right. At width 10 an indent of 50 sets width 50 and
      // FX to FRect.Left + 50; at width 60 it does nothing.
      if (line.Width < indent) {
        line.Width = indent;
        FX = FRect.Left + indent;
      }
      break;
    }
    case TTag::Image:
      Picture(tag, lineRect, mode, line, fits);
      break;
    case TTag::ListItem: {
      if (D.ListItemTypes) {
        // A line holds one list item. A second one is refused with pos still on its tag, so it can
        // open the next line.
        if (FLiOnLine) {
          fits = false;
          break;
        }
        ListItem(tag, lineRect, mode, line);
        break;
      }
      if (FLiOnLine) {
        fits = false;
        break;
      }
      FLiOnLine = true;
      // An item outside any list is laid out as if it were at level 1.
      const int level = std::max(F.ListLevel, 1);
      line.Width += kListIndent * level;
      // The bullet stands one step left of the text. At level 3 the width grows by three steps,
      // the bullet is drawn two steps from the old FX and the text starts at three.
      const int bulletX = FX + kListIndent * (level - 1);
      if (draw) {
        TRect r{bulletX, lineRect.Top, lineRect.Right, RunBottom(lineRect, line)};
        FSurface.Run(r, level % 2 == 1 ? u"\u2022" : u"o", FFlags | DT_NOPREFIX, TextColor(),
                     clNone);
      }
      FX = bulletX + kListIndent;
      break;
    }
    case TTag::EndListItem: endLine = true; break;
    case TTag::Paragraph: {
      TView value;
      if (TagAttribute(tag, u"ALIGN", value)) {
        // The alignment codes are 0 for left, 1 for right and 2 for centre. A value without any of
        // these words keeps the current alignment.
        if (FindNoCase(value, u"RIGHT") != TView::npos) F.Align = 1;
        if (FindNoCase(value, u"LEFT") != TView::npos) F.Align = 0;
        if (FindNoCase(value, u"CENTER") != TView::npos) F.Align = 2;
      }
      if (TagAttribute(tag, u"INDENT", value)) F.Indent = std::clamp(LooseInt(value), 0, kMaxRoom);
      if (!D.ParagraphBand) {
        if (draw && D.BgColorTo && TagAttribute(tag, u"BGCOLORTO", value)) FBack = clNone;
        break;
      }
      if (TagAttribute(tag, u"BGCOLOR", value)) {
        // The Measure pass stores the colour with the line, while the Paint pass switches FBack
        // and remembers the old one for the end tag.
        if (mode == TPassMode::Measure) line.Band = Colour(value);
        if (draw) {
          FSavedParaBack = FBack;
          FBack = Colour(value);
          FParaBack = true;
        }
      }
      break;
    }
    case TTag::EndParagraph:
      if (draw && !D.ParagraphBand) {
        FBack = clNone;
      } else if (draw) {
        FBack = FSavedParaBack;
        FSavedParaBack = clNone;
        FParaBack = false;
      }
      endLine = true;
      break;
    case TTag::Rotate: {
      if (!D.Rotation) break;
      size_t a = FindNoCase(tag.substr(2), u"A");
      TView value;
      if (a != TView::npos && TagAttribute(tag.substr(2 + a), u"", value)) {
        // Whole degrees become tenths of a degree within one turn: 450 gives 4500 % 3600 = 900,
        // and -90 gives -900, since % keeps the sign.
        font->SetOrientation(std::clamp(LooseInt(value), -3600, 3600) * 10 % 3600);
      }
      break;
    }
    case TTag::EndRotate:
      if (D.Rotation) font->SetOrientation(0);
      break;
    case TTag::Offset: {
      TView value;
      if (!D.OffsetTag || !TagAttribute(tag, u"X", value)) break;
      F.Offset = std::clamp(LooseInt(value), 0, kMaxRoom);
      // Unlike an indent, an offset sets the width outright, so it can also move the position back
      // to the left.
      line.Width = F.Offset;
      FX = lineRect.Left + F.Offset;
      break;
    }
    case TTag::EndOffset:
      if (D.OffsetTag) F.Offset = 0;
      break;
    case TTag::Shadow: F.Shadow = true; break;
    case TTag::EndShadow: F.Shadow = false; break;
    case TTag::Sub: F.Sub = true; break;
    case TTag::Sup: F.Sup = true; break;
    case TTag::EndSubSup: F.Sub = F.Sup = false; break;
    case TTag::List:
      ++F.ListLevel;
      endLine = true;
      break;
    case TTag::EndList:
      // With no list open, this end tag switches the underline off instead of taking the level
      // below zero.
      if (F.ListLevel > 0) {
        --F.ListLevel;
      } else {
        style(fsUnderline, false);
      }
      break;
    case TTag::Hidden: F.Hidden = true; break;
    case TTag::EndHidden: F.Hidden = false; break;
    case TTag::Unknown: break;
  }
  // Leaves before pos is advanced, which is what lets a refused tag be processed again.
  if (!fits) return false;
  pos = close + 1;
  return true;
}
// Closes the open anchor: reports its rectangle when hit-testing, and when painting draws the
// focus frame and takes back what the Anchor case of Tag applied. An end tag without an open
// anchor does nothing.
void THtmlLayout::EndAnchor(const TRect& lineRect, TPassMode mode, const TLineInfo& line) {
  if (!F.InAnchor) return;
  const bool draw = mode == TPassMode::Paint;
  if (mode == TPassMode::HitTest && FHoverAnchor == F.AnchorCount) {
    const bool sameLine = F.AnchorStartLine == FLine;
    // An anchor begun on an earlier line is reported from the left edge of the current one. With
    // Left 5, AnchorStartX 40 and width 90 the rectangle spans 45 to 95 on one line, but 5 to 95
    // after a wrap.
    R.HoverRectOut = TRect{lineRect.Left + (sameLine ? F.AnchorStartX : 0),
                           sameLine ? F.AnchorStartTop : lineRect.Top,
                           lineRect.Left + line.Width, RunBottom(lineRect, line)};
    R.MouseLinkOut = F.AnchorCount;
    // Cleared so that no later anchor of this pass replaces the result.
    FHoverAnchor = -1;
  }
  if (draw) {
    if (F.AnchorCount == O.FocusLink + 1 && FFocusOpen) {
      const int bottom = RunBottom(lineRect, line) - line.PictureOffset;
      const int top = bottom - GhHeight();
      FSurface.Focus(TRect{FFocusStart.X - 1, top, FX + 1, bottom});
      FFocusOpen = false;
    }
    if (F.HoverApplied) {
      TFontStyles st = FFont->Style();
      st >> fsUnderline;
      FFont->SetStyle(st);
      // These tests must match those in the Anchor case, because the saved colours are written
      // only under the same options.
      if (O.HoverColor != clNone) FBack = FSavedAnchorBack;
      if (O.HoverFontColor != clNone) SetTextColor(FSavedAnchorColor);
    }
    // Comes last, so unselected text ends in the base colour whatever was restored above.
    if (!O.Selected) SetTextColor(FBase.Color);
  }
  F.InAnchor = false;
  F.HoverApplied = false;
}

// The variant of the list item with TYPE, COLOR and NAME. Positions move in every pass so that
// layout and painting agree; only the marks depend on draw, which is also off for hidden text.
void THtmlLayout::ListItem(TView tag, const TRect& lineRect, TPassMode mode, TLineInfo& line) {
  FLiOnLine = true;
  const int level = std::max(F.ListLevel, 1);
  line.Width += kListIndent * level;
  FX += kListIndent * level - kListIndent;
  TView type, colour, name;
  TagAttribute(tag, u"TYPE", type);
  const bool coloured = TagAttribute(tag, u"COLOR", colour);
  const TColor c = coloured ? Colour(colour) : clNone;
  const bool draw = mode == TPassMode::Paint && !F.Hidden;
  const TRect box{FX, lineRect.Top + 2, FX + 8, lineRect.Top + 10};
  // A result of 0 means the value begins with the word; the same test is used for the other types.
  if (FindNoCase(type, u"SQUARE") == 0 && !type.empty()) {
    if (draw) FSurface.Fill(box, coloured ? c : clWhite);
  } else if (FindNoCase(type, u"CIRCLE") == 0 && !type.empty()) {
    if (draw) FSurface.Ellipse(box, coloured ? c : clWhite);
  } else if (FindNoCase(type, u"IMAGE") == 0 && !type.empty()) {
    TSize size{};
    TagAttribute(tag, u"NAME", name);
    const int picture = FSurface.FindNamedPicture(String(name), size);
    if (picture >= 0) {
      if (draw) {
        FSurface.NamedPicture(picture, TRect{FX, box.Top, FX + size.cx, box.Top + size.cy},
                              false);
      }
      // A picture wider than one indent step pushes the text right by the excess. An unknown
      // picture name draws nothing but still takes the normal step.
      if (size.cx > kListIndent) FX += size.cx - kListIndent;
    }
  } else if (draw) {
    TRect r{FX, lineRect.Top, lineRect.Right, RunBottom(lineRect, line)};
    FSurface.Run(r, level % 2 == 1 ? u"\u2022" : u"o", FFlags | DT_NOPREFIX,
                 coloured ? c : TextColor(), clNone);
  }
  FX += kListIndent;
}

}  // namespace AsgHtml
