// Painting the memo: a 200,000-line SQL-styled document in an 800 x 600 memo. A paint at line 0;
// the first paint after a jump to line 199,000 (the lexical state is scanned from the nearest
// cached line, here the top); and repeated paints there, which find the state in the cache. The
// goal: a warm paint at line 199,000 costs at most 1.2 times a paint at line 0.
// The peer, where QScintilla for Qt 5 is installed: its editor with its SQL lexer and a
// line-number margin, 800 x 600, the same text, rendering its text area into an image offscreen,
// at the same lines; its cold jump forgets the styles found so far, so that the jump lexes the
// text from its start. The sides alternate (shuffled repetitions); compare the medians.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/MemoPaint_qscintilla.h"
#include "bench/ShuffledMain.h"
#include "controls/memo/AdvMemo.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"

namespace {

// SQL keywords, quoted strings, symbols and both comment forms.
class TBenchSqlStyler : public TAdvCustomMemoStyler {
 public:
  explicit TBenchSqlStyler(TComponent* owner) : TAdvCustomMemoStyler(owner) {
    TElementStyle* keywords = ElementStyles()->Add();
    for (const char16_t* w : {u"SELECT", u"FROM", u"WHERE", u"AND", u"OR", u"INSERT", u"INTO", u"VALUES",
                              u"UPDATE", u"SET", u"BEGIN", u"END", u"NULL"})
      keywords->KeyWords()->Add(w);
    keywords->Font()->SetColor(clBlue);
    TElementStyle* quoted = ElementStyles()->Add();
    quoted->SetStyleType(stBracket);
    quoted->SetBracketStart(u'\'');
    quoted->SetBracketEnd(u'\'');
    TElementStyle* symbols = ElementStyles()->Add();
    symbols->SetStyleType(stSymbol);
    symbols->SetSymbols(u"(),;=<>+*/");
    LineComment = u"--";
    BlockCommentStart = u"/*";
    BlockCommentEnd = u"*/";
    HexPrefix = u"0x";
  }
};

String SqlText(int lines) {
  static const char16_t* kLines[] = {
      u"SELECT c.ime, c.prezime, 'Скопје' AS grad FROM clenovi c",
      u"  WHERE c.iznos > 1500 AND c.status = 0x1F -- членови",
      u"/* уплати за годината",
      u"   со износ */ UPDATE uplati SET iznos = iznos + 100;",
      u"INSERT INTO log VALUES ('ажурирано', NULL, 42);",
  };
  String text;
  for (int i = 0; i < lines; ++i) {
    if (i) text += u"\r\n";
    text += kLines[i % 5];
  }
  return text;
}

struct TMemoScene {
  TMemoScene() {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 820, 640);
    Styler = new TBenchSqlStyler(Form);
    Memo = new TAdvMemo(Form);
    Memo->SetParent(Form);
    Memo->SetBounds(0, 0, 800, 600);
    Memo->Lines()->SetTextFromString(SqlText(200000));
    Memo->SetSyntaxStyles(Styler);
    Form->Show();
    Application->ProcessMessages();
  }
  void Paint() {
    Memo->Invalidate();
    Memo->Update();
  }
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TBenchSqlStyler* Styler = nullptr;
  TAdvMemo* Memo = nullptr;
};

// Made on first use and freed before the program's statics go (the text collation among them).
std::unique_ptr<TMemoScene>& SceneHolder() {
  static std::unique_ptr<TMemoScene> scene;
  return scene;
}

TMemoScene& Scene() {
  if (!SceneHolder()) SceneHolder() = std::make_unique<TMemoScene>();
  return *SceneHolder();
}

void BM_MemoPaintAtTop(benchmark::State& state) {
  TMemoScene& s = Scene();
  s.Memo->SetTopLine(0);
  s.Paint();
  for (auto _ : state) s.Paint();
  state.SetLabel("one paint of an 800 x 600 memo at line 0");
}
BENCHMARK(BM_MemoPaintAtTop)->Unit(benchmark::kMicrosecond);

void BM_MemoPaintWarmAt199000(benchmark::State& state) {
  TMemoScene& s = Scene();
  s.Memo->SetTopLine(199000);
  s.Paint();
  for (auto _ : state) s.Paint();
  state.SetLabel("repeated paints at line 199,000, the state cached");
}
BENCHMARK(BM_MemoPaintWarmAt199000)->Unit(benchmark::kMicrosecond);

// The cold jump: a document whose cache is empty, measured once per iteration on a fresh memo.
void BM_MemoPaintColdJumpTo199000(benchmark::State& state) {
  TMemoScene& s = Scene();
  for (auto _ : state) {
    state.PauseTiming();
    s.Memo->SetTopLine(0);
    s.Memo->Document()->InvalidateLexStates(0);
    s.Paint();
    state.ResumeTiming();
    s.Memo->SetTopLine(199000);
    s.Paint();
  }
  state.SetLabel("the first paint after SetTopLine(199000), the cache empty");
}
BENCHMARK(BM_MemoPaintColdJumpTo199000)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- QScintilla ------------------------------------------------------------------------------------

bool PrepareQsci(benchmark::State& state) {
  if (!memopaintqsci::kAvailable) {
    state.SkipWithError(memopaintqsci::kUnavailable);
    return false;
  }
  static const bool prepared = [] {
    memopaintqsci::Prepare(UTF8Encode(SqlText(200000)));
    return true;
  }();
  return prepared;
}

void BM_QsciPaintAtTop(benchmark::State& state) {
  if (!PrepareQsci(state)) return;
  memopaintqsci::SetTopLine(0);
  memopaintqsci::Paint();
  for (auto _ : state) memopaintqsci::Paint();
}
BENCHMARK(BM_QsciPaintAtTop)->Unit(benchmark::kMicrosecond);

void BM_QsciPaintWarmAt199000(benchmark::State& state) {
  if (!PrepareQsci(state)) return;
  memopaintqsci::SetTopLine(199000);
  memopaintqsci::Paint();
  for (auto _ : state) memopaintqsci::Paint();
}
BENCHMARK(BM_QsciPaintWarmAt199000)->Unit(benchmark::kMicrosecond);

void BM_QsciPaintColdJumpTo199000(benchmark::State& state) {
  if (!PrepareQsci(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    memopaintqsci::SetTopLine(0);
    memopaintqsci::ForgetStyles();
    memopaintqsci::Paint();
    state.ResumeTiming();
    memopaintqsci::SetTopLine(199000);
    memopaintqsci::Paint();
  }
}
BENCHMARK(BM_QsciPaintColdJumpTo199000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  const int result = bench::RunShuffled(argc, argv);
  SceneHolder().reset();
  return result;
}
