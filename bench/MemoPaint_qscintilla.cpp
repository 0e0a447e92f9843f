// The QScintilla peer of the memo painting benchmark: the editor with its SQL lexer rendering its
// text area into a QImage (viewport()->render) on the offscreen platform.
#include "bench/MemoPaint_qscintilla.h"
#include "bench/QtOffscreen.h"

#include <cstdlib>

#include <QImage>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace memopaintqsci {
namespace {

// Never destroyed: Qt tears its offscreen platform down among the exit handlers, before a
// namespace-scope editor would be deleted.
QsciScintilla* gEditor = nullptr;
QImage* gImage = nullptr;

}  // namespace

void Prepare(const std::string& text) {
  qtpeer::OffscreenApplication();
  gEditor = new QsciScintilla();
  gEditor->setUtf8(true);
  gEditor->setLexer(new QsciLexerSQL(gEditor));
  // Line numbers wide enough for the last line, as the memo's gutter shows them.
  gEditor->setMarginLineNumbers(0, true);
  gEditor->setMarginWidth(0, QString("0000000"));
  gEditor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text.c_str());
  gEditor->resize(800, 600);
  gEditor->show();
  QApplication::processEvents();
  gImage = new QImage(gEditor->viewport()->size(), QImage::Format_RGB32);
}

void SetTopLine(int line) {
  gEditor->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(line));
}

void Paint() { gEditor->viewport()->render(gImage); }

// A letter typed at the start and taken back: the editor then holds no styles past the start, as
// after any edit there. (Clearing the styles outright marks the whole text styled.)
void ForgetStyles() {
  gEditor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "x");
  gEditor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 0UL, 1L);
  if (gEditor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) != 0) std::abort();
}

}  // namespace memopaintqsci
