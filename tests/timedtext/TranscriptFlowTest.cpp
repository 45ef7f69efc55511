// Where the transcript's words lie, kept from one layout pass to the next. After any run of edits,
// told as the view tells them and with states asked for only in part in between, every state is
// the one a flow laid out afresh gives; and the view painted after edits, scrolling, resizing,
// in/out points and searches draws what a fresh view of the written metadata draws, with the same
// scroll range.

#include "timedtext/TranscriptFlow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>
#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>
#include <qelcore/Strings.h>
#include <qelmetadataui/TextTranscriptEditorView.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/ModalRunner.h>
#include <qelui/testing/RootWindow.h>

#include "support/TranscriptFixtures.h"
#include "support/TranscriptViewFixture.h"

namespace qelmetadataui {

void PrintTo(TranscriptFlow::State const& s, std::ostream* os) {
  *os << "{x " << s.x << ", line " << s.line << ", speaker " << s.speaker << ", band "
      << (s.toggle ? "B" : "A") << "}";
}

bool operator==(TranscriptFlow::State const& a, TranscriptFlow::State const& b) {
  return a.x == b.x && a.line == b.line && a.speaker == b.speaker && a.toggle == b.toggle;
}

namespace {

// ---- The kept states ---------------------------------------------------------------------------

struct FakeWord {
  float width;
  std::uint32_t speaker;  // 0: none
};

/// Words told to the flow as the view tells them: changed first, then the flow is told.
class FakeWords : public TranscriptFlow::Words {
 public:
  std::vector<FakeWord> words;
  SpeakerBrackets brackets;

  FakeWords() {
    brackets.prefixWidth = 5.5f;
    brackets.suffixWidth = 5.5f;
  }
  std::size_t Count() override { return words.size(); }
  std::uint32_t Speaker(std::size_t index) override { return words[index].speaker; }
  float Width(std::size_t index) override { return words[index].width; }
  float SpeakerWidth(std::size_t index) override { return 7.25f * words[index].speaker; }
  SpeakerBrackets const& Brackets() override { return brackets; }
};

/// Every state of flow, and the first word of every line, equal those of a flow made afresh.
void ExpectAsFresh(TranscriptFlow& flow, TranscriptFlow::Measures const& measures,
                   FakeWords& words) {
  TranscriptFlow fresh;
  fresh.Use(measures);
  for (std::size_t i = 0; i <= words.Count(); ++i) {
    ASSERT_EQ(flow.Before(i, words), fresh.Before(i, words)) << "before word " << i;
  }
  std::uint32_t const lines = fresh.Before(words.Count(), words).line;
  for (std::uint32_t line = 0; line <= lines + 1; ++line) {
    ASSERT_EQ(flow.FirstWordFrom(line, words), fresh.FirstWordFrom(line, words)) << "line " << line;
  }
}

/// One step of a run: an edit, or a pass asking for the states down to a word or a line.
struct Step {
  enum Kind { kChange, kInsert, kRemove, kAskWord, kAskLine, kRemeasure } kind;
  std::size_t index;  // the word; for kAskLine the line
  FakeWord word;      // kChange, kInsert
};

Step Change(std::size_t i, float width, std::uint32_t speaker) {
  return {Step::kChange, i, {width, speaker}};
}
Step Insert(std::size_t i, float width, std::uint32_t speaker) {
  return {Step::kInsert, i, {width, speaker}};
}
Step Remove(std::size_t i) { return {Step::kRemove, i, {}}; }
Step AskWord(std::size_t i) { return {Step::kAskWord, i, {}}; }
Step AskLine(std::size_t line) { return {Step::kAskLine, line, {}}; }
Step Remeasure() { return {Step::kRemeasure, 0, {}}; }

void Apply(Step const& step, TranscriptFlow& flow, TranscriptFlow::Measures& measures,
           FakeWords& words) {
  auto const at = words.words.begin() + static_cast<std::ptrdiff_t>(step.index);
  switch (step.kind) {
    case Step::kChange:
      words.words[step.index] = step.word;
      flow.WordChanged(step.index);
      break;
    case Step::kInsert:
      words.words.insert(at, step.word);
      flow.WordInserted(step.index);
      break;
    case Step::kRemove:
      words.words.erase(at);
      flow.WordRemoved(step.index);
      break;
    case Step::kAskWord: flow.Before(step.index, words); break;
    case Step::kAskLine:
      flow.FirstWordFrom(static_cast<std::uint32_t>(step.index), words);
      break;
    case Step::kRemeasure:
      measures.wrapWidth -= 11.0f;
      flow.Use(measures);
      break;
  }
}

/// 120 words, 8 to 10 a line of 150: speakers in turns of 9, a first turn without one, and a
/// turn of a single word (58) between two others.
FakeWords Transcript() {
  FakeWords words;
  for (int i = 0; i < 120; ++i) {
    std::uint32_t speaker = i < 9 ? 0 : static_cast<std::uint32_t>(1 + (i / 9) % 3);
    if (i == 58) speaker = 9;
    words.words.push_back({9.5f + static_cast<float>((i * 7) % 5) * 1.5f, speaker});
  }
  return words;
}

struct FlowCase {
  char const* name;
  std::vector<Step> steps;
};
void PrintTo(FlowCase const& c, std::ostream* os) { *os << c.name; }

class TranscriptFlowEditTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(TranscriptFlowEditTest, StatesAfterEditsAreThoseOfAFreshLayout) {
  FakeWords words = Transcript();
  TranscriptFlow::Measures measures{2.0f, 150.0f};
  TranscriptFlow flow;
  flow.Use(measures);
  flow.Before(words.Count(), words);
  for (Step const& step : GetParam().steps) Apply(step, flow, measures, words);
  ExpectAsFresh(flow, measures, words);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranscriptFlowEditTest,
    ::testing::Values(
        FlowCase{"WiderWordAtTheTopReflowsItsTurn", {Change(1, 60.0f, 0)}},
        FlowCase{"NarrowerWordInTheMiddle", {Change(60, 1.0f, 2)}},
        FlowCase{"SameWordAgainChangesNothing", {Change(30, 9.5f, 1)}},
        FlowCase{"WiderLastWord", {Change(119, 140.0f, 1)}},
        FlowCase{"WordWiderThanALine", {Change(40, 400.0f, 1)}},
        FlowCase{"InsertAtTheStartMiddleAndEnd",
                 {Insert(0, 20.0f, 0), AskWord(10), Insert(60, 30.0f, 3), Insert(122, 5.0f, 3)}},
        FlowCase{"RemoveTheFirstAndTheLastWord", {Remove(0), Remove(118)}},
        // Without the single word of a turn the two turns around it touch: one label less, and
        // every later line in the other band.
        FlowCase{"RemoveTheSingleWordOfATurn", {Remove(58)}},
        FlowCase{"SpeakerChangeFlipsTheBandsAfter", {Change(20, 10.0f, 1)}},
        FlowCase{"WordTakesTheSpeakerOfTheTurnBefore", {Change(9, 10.0f, 0)}},
        // A merge: the next word goes, then the word grows.
        FlowCase{"Merge", {Remove(71), Change(70, 24.0f, 1)}},
        FlowCase{"EditsBeforeTheEarlierOnesAreLaidOutAgain",
                 {Change(80, 70.0f, 3), Change(20, 70.0f, 1), AskLine(3), Insert(85, 50.0f, 3),
                  Remove(10), AskWord(50), Change(100, 1.0f, 1)}},
        FlowCase{"EditsWhereNothingIsKept",
                 {AskWord(0), Change(110, 1.0f, 2), Insert(119, 1.0f, 2), Remove(5)}},
        FlowCase{"RemoveEverything",
                 [] {
                   std::vector<Step> steps;
                   for (int i = 0; i < 120; ++i) steps.push_back(Remove(0));
                   return steps;
                 }()},
        FlowCase{"OtherWrapWidth", {Change(3, 50.0f, 0), Remeasure(), AskLine(4)}}),
    [](::testing::TestParamInfo<FlowCase> const& info) { return std::string(info.param.name); });

/// Words of which widths and speakers, for runs of edits: where few widths and speakers make up
/// the words, the flow often comes to stand again where it stood, so states are taken as kept.
struct Alphabet {
  char const* name;
  std::vector<float> widths;
  std::uint32_t speakers;  // 0 to speakers - 1
};
void PrintTo(Alphabet const& a, std::ostream* os) { *os << a.name; }

class TranscriptFlowRunTest : public ::testing::TestWithParam<Alphabet> {};

TEST_P(TranscriptFlowRunTest, RunsOfEditsBetweenPartialPassesKeepEveryStateRight) {
  // Many short pseudo-random runs, each from a flow laid out in full or in part: edits, and
  // passes that ask for the states down to a word or to a line, then the check.
  Alphabet const& alphabet = GetParam();
  unsigned long long seed = 0x9E3779B97F4A7C15ULL;
  auto next = [&seed](std::size_t bound) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>((seed >> 33) % bound);
  };
  auto any = [&] {
    return FakeWord{alphabet.widths[next(alphabet.widths.size())],
                    static_cast<std::uint32_t>(next(alphabet.speakers))};
  };
  TranscriptFlow::Measures measures{2.0f, 60.0f};
  for (int run = 0; run < 20000; ++run) {
    // Turns of one to eight words.
    FakeWords words;
    for (FakeWord turn = any(); words.Count() < 30;) {
      if (next(5) == 0) turn = any();
      words.words.push_back({any().width, turn.speaker});
    }
    TranscriptFlow flow;
    flow.Use(measures);
    flow.Before(next(2) == 0 ? words.Count() : next(words.Count() + 1), words);
    std::vector<Step> steps;
    for (std::size_t length = 1 + next(8); steps.size() < length;) {
      std::size_t const count = words.Count();
      FakeWord const word = any();
      switch (next(5)) {
        case 0: steps.push_back(Change(next(count), word.width, word.speaker)); break;
        case 1: steps.push_back(Insert(next(count + 1), word.width, word.speaker)); break;
        case 2: steps.push_back(Remove(next(count))); break;
        case 3: steps.push_back(AskWord(next(count + 1))); break;
        default: steps.push_back(AskLine(next(12))); break;
      }
      Apply(steps.back(), flow, measures, words);
    }
    ExpectAsFresh(flow, measures, words);
    if (HasFatalFailure()) {
      ADD_FAILURE() << "run " << run << " of " << steps.size() << " steps";
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Alphabets, TranscriptFlowRunTest,
    ::testing::Values(Alphabet{"ManyWidths", {2.25f, 7.5f, 9.75f, 13.0f, 18.5f, 30.75f, 44.0f}, 4},
                      Alphabet{"TwoWidths", {10.0f, 20.0f}, 4},
                      Alphabet{"OneWidthTwoSpeakers", {16.0f}, 2}),
    [](::testing::TestParamInfo<Alphabet> const& info) { return std::string(info.param.name); });

// ---- The view over the kept states ------------------------------------------------------------

using qelui::controls::UI_ScrollBar;
using qelui::controls::UI_TextEdit;
using qelui::pictor::RecordingSurface;
using qelui::pictor::SurfaceCall;
using qeltest::Ms;
using RectF = qelcore::geom::RectT<float>;
using PointF = qelcore::geom::PointT<float>;

constexpr int kWords = 240;
constexpr long kWordMs = qeltest::kDefaultWordMs;
/// The only word of a turn between two other speakers' turns.
constexpr int kLoneWord = 106;
// The view's own drawing happens inside its two saved states; its children draw deeper.
constexpr int kViewDepth = 2;

/// 240 words of 4 to 9 letters, one after another: eight without a speaker, then turns of eleven
/// words of three speakers in turn, and the lone word of a fourth.
std::vector<qeltest::TranscriptWord> LongTranscript() {
  char const* const speakers[] = {"Anna", "Bruno", "Carla"};
  std::vector<qeltest::TranscriptWord> words = qeltest::NumberedWords(kWords);
  for (int i = 0; i < kWords; ++i) {
    words[i].text += std::string(static_cast<std::size_t>((i * 7) % 6), 'x');
    if (i >= 8) words[i].speaker = speakers[((i - 8) / 11) % 3];
  }
  words[kLoneWord].speaker = "Dev";
  return words;
}

/// A time inside the word that began at index i when the track was written.
qelmediatypes::TickTime InWord(int i) { return Ms(kWordMs * i + kWordMs / 2); }

class TranscriptFlowViewTest : public qeltest::TranscriptViewTest {
 protected:
  static constexpr float kWidth = 300.0f;
  static constexpr float kHeight = 160.0f;

  void SetUp() override {
    TranscriptViewTest::SetUp();
    qelui::testing::ModalRunner::Clear();
    provider = qeltest::TranscriptProvider(LongTranscript());
    root = qelui::testing::RootWindow::Create(kWidth + 100.0f, kHeight + 100.0f, &supplier);
    view.reset(new TextTranscriptEditorView(provider));
    view->UI_SetLocalRectF(RectF(0.0f, 0.0f, kWidth, kHeight));
    root->ChildPushBack(view);
    Paint(*view);
  }
  void TearDown() override {
    qelui::testing::ModalRunner::Clear();
    TranscriptViewTest::TearDown();
  }

  boost::intrusive_ptr<RecordingSurface> Paint(TextTranscriptEditorView& v) {
    return qeltest::PaintAlone(supplier, v);
  }
  static UI_ScrollBar& Bar(TextTranscriptEditorView& v) {
    return static_cast<UI_ScrollBar&>(*v.UI_GetChild(0));
  }
  UI_TextEdit& Editor() const { return static_cast<UI_TextEdit&>(*view->UI_GetChild(1)); }

  /// Scrolls to a place in the whole range: 0 the top, 1 the end.
  void ScrollTo(float place) {
    std::pair<float, float> const extent = Bar(*view).GetExtent();
    std::pair<float, float> const shown = Bar(*view).GetValue();
    float const span = shown.second - shown.first;
    float const start = extent.first + (extent.second - extent.first - span) * place;
    Bar(*view).SetValue(std::make_pair(start, start + span));
  }
  /// Selects the word, which the next paint brings into view.
  void Select(int i) {
    view->SelectWordAtTimecode(InWord(i), true);
    ASSERT_NE(view->SelectedWord(), nullptr);
  }
  /// Types text over the word in its inline editor and commits it with Return.
  void Retype(int i, std::u16string const& text) {
    Select(i);
    Paint(*view);
    view->UI_GainKeyboardFocus();
    root->Key(qelui::ui::kKeyCode_Return);
    ASSERT_TRUE(Editor().UI_IsShown());
    Editor().SelectAll();
    root->Type(text);
    root->Key(qelui::ui::kKeyCode_Return);
  }
  /// Chooses item from the context menu of the word, pressed where the paint drew it.
  void Command(int i, std::u16string const& item) {
    Select(i);
    U16String const shown = view->SelectedWord()->text;
    std::vector<SurfaceCall> const strings = Paint(*view)->Calls(SurfaceCall::kDrawString);
    auto const drawn = std::find_if(strings.begin(), strings.end(),
                                    [&shown](SurfaceCall const& c) { return c.text == shown; });
    ASSERT_NE(drawn, strings.end());
    PointF const at(drawn->DevicePoint().x + 1.0f, drawn->DevicePoint().y - 4.0f);
    bool chosen = false;
    qelui::testing::ModalRunner::Queue([&](qelui::testing::ModalSession& session) {
      chosen = session.ChooseText(item);
    });
    root->Press(at, qelui::ui::kMouseButton_Right);
    root->Release(at, qelui::ui::kMouseButton_Right);
    ASSERT_TRUE(chosen);
  }

  /// The edited view draws what a fresh view of the metadata it wrote draws at its scroll
  /// position; after its next full pass, which lays out from the states it kept, its scroll
  /// range is the fresh view's and so is all that it draws.
  void ExpectPaintsAsFresh() {
    // With no search term there is no match to step to: the selection is cleared.
    if (view->SelectedWord() != nullptr && view->CurrentSearchTerm().empty()) {
      view->SelectNextSearchOccurrence();
    }
    ASSERT_EQ(view->SelectedWord(), nullptr);
    Paint(*view);

    boost::intrusive_ptr<TextTranscriptEditorView> const fresh(
        new TextTranscriptEditorView(provider));
    root->ChildPushBack(fresh);
    fresh->UI_SetLocalRectF(view->UI_GetLocalRectF(true));
    fresh->SetCurrentSearchTerm(view->CurrentSearchTerm());
    fresh->SetInPoint(view->GetInPoint());
    fresh->SetOutPoint(view->GetOutPoint());
    Paint(*fresh);
    auto showAsEdited = [&] {
      Bar(*fresh).SetValue(Bar(*view).GetValue());
      ASSERT_EQ(Bar(*fresh).GetValue(), Bar(*view).GetValue());
    };
    // An edit that adds or removes lines moves the range's end at the next paint, full pass or
    // not: the view does not reload after its own save.
    EXPECT_EQ(Bar(*view).GetExtent(), Bar(*fresh).GetExtent());
    Bar(*fresh).SetValue(Bar(*view).GetValue());
    Bar(*view).SetValue(Bar(*fresh).GetValue());
    showAsEdited();
    std::vector<std::string> const edited = qeltest::VisibleDrawingOf(*Paint(*view), kViewDepth);
    EXPECT_EQ(qeltest::VisibleDrawingOf(*Paint(*fresh), kViewDepth), edited);

    RectF const frame = view->UI_GetLocalRectF(true);
    view->UI_SetLocalRectF(RectF(frame.x, frame.y, frame.width, frame.height + 1.0f));
    Paint(*view);
    view->UI_SetLocalRectF(frame);
    Paint(*view);
    EXPECT_EQ(Bar(*view).GetExtent(), Bar(*fresh).GetExtent());
    std::vector<std::string> const afterFull = qeltest::VisibleDrawingOf(*Paint(*view));
    showAsEdited();
    EXPECT_EQ(qeltest::VisibleDrawingOf(*Paint(*fresh)), afterFull);
    root->ChildRemove(fresh.get());
  }
};

TEST_F(TranscriptFlowViewTest, AfterEditsScrollingResizesRangesAndSearchesThePaintIsAFreshViews) {
  struct ViewStep {
    char const* name;
    std::function<void()> act;
  };
  std::vector<ViewStep> const steps = {
      {"the first paint", [] {}},
      {"scrolled to the middle", [&] { ScrollTo(0.5f); }},
      {"a word at the top made longer, seen from the middle",
       [&] { Retype(2, u"w002-made-longer-still"); ScrollTo(0.5f); }},
      {"a word in the middle made shorter", [&] { Retype(120, u"x"); }},
      {"the last word made longer", [&] { Retype(kWords - 1, u"w239-the-very-last-word"); }},
      {"a word at the top made shorter, seen from the end",
       [&] { Retype(2, u"y"); ScrollTo(1.0f); }},
      {"a word inserted after one at the top",
       [&] {
         Command(5, u"Insert Word After");
         root->Type(u"inserted");
         root->Key(qelui::ui::kKeyCode_Return);
       }},
      {"a word inserted before one in the middle", [&] { Command(130, u"Insert Word Before"); }},
      {"a word deleted", [&] { Command(60, u"Delete Word"); }},
      {"merged with the next word", [&] { Command(150, u"Merge With Next Word"); }},
      {"merged with the previous word", [&] { Command(171, u"Merge With Previous Word"); }},
      // The two turns around it become one: every later line changes band.
      {"the lone word of a turn deleted, seen from the end",
       [&] { Command(kLoneWord, u"Delete Word"); ScrollTo(1.0f); }},
      {"taller", [&] { view->UI_SetLocalRectF(RectF(0.0f, 0.0f, kWidth, kHeight + 60.0f)); }},
      {"narrower", [&] { view->UI_SetLocalRectF(RectF(0.0f, 0.0f, kWidth - 70.0f, kHeight)); }},
      {"a word in the middle made longer after the resize",
       [&] { Retype(140, u"w140-longer-after-the-resize"); ScrollTo(0.6f); }},
      {"in and out points around the view",
       [&] { view->SetInPoint(InWord(20)); view->SetOutPoint(InWord(225)); ScrollTo(0.5f); }},
      {"an in point inside the view and no out point",
       [&] { view->SetOutPoint(qelmediatypes::kTime_Invalid); view->SetInPoint(InWord(128)); }},
      {"a word above the view made longer in the range",
       [&] { Retype(30, u"w030-longer-inside-the-range"); ScrollTo(0.5f); }},
      {"searched", [&] { view->SetCurrentSearchTerm(u"W1"); }},
      {"searched from the end", [&] { ScrollTo(1.0f); view->SetCurrentSearchTerm(u"VERY"); }},
      {"scrolled to the top", [&] { ScrollTo(0.0f); }},
  };
  for (ViewStep const& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    ExpectPaintsAsFresh();
    if (HasFatalFailure()) return;
  }
}


TEST_F(TranscriptFlowViewTest, ALineAddedOrRemovedAtTheEndCanBeScrolledToAtOnce) {
  auto drawsAtTheEnd = [&](U16String const& text) {
    ScrollTo(1.0f);
    std::vector<SurfaceCall> const strings = Paint(*view)->Calls(SurfaceCall::kDrawString);
    return std::any_of(strings.begin(), strings.end(),
                       [&text](SurfaceCall const& c) { return c.text == text; });
  };
  ScrollTo(1.0f);
  Paint(*view);
  float const before = Bar(*view).GetExtent().second;

  // The last word follows its speaker's label on the last line; this text is too wide to stay
  // there and begins a line of its own.
  U16String const longer = u"w239-now-too-long-to-stay-on-the-line-of-its-label-and-so-it-wraps";
  Retype(kWords - 1, longer);
  Paint(*view);
  EXPECT_EQ(Bar(*view).GetExtent().second, before + 16.0f);
  EXPECT_TRUE(drawsAtTheEnd(longer));

  Retype(kWords - 1, u"z");
  Paint(*view);
  EXPECT_EQ(Bar(*view).GetExtent().second, before);
  EXPECT_TRUE(drawsAtTheEnd(u"z"));
}

// ---- Where a paint starts and ends ------------------------------------------------------------

/// A paint walks only the words near the view. At every scroll position it draws, of each line in
/// view, the texts that a view tall enough to show the whole transcript draws there, leaves the
/// same colour at every point of the line, and shows the in and out icons that reach into it,
/// also those of words above or below the view.
struct WindowCase {
  char const* name;
  long inMs, outMs;  // -1: not set
};
void PrintTo(WindowCase const& c, std::ostream* os) { *os << c.name; }

class TranscriptWindowTest : public TranscriptFlowViewTest,
                             public ::testing::WithParamInterface<WindowCase> {};

struct Drawn {
  std::vector<SurfaceCall> texts;
  std::vector<SurfaceCall> images;
  std::vector<SurfaceCall> fills;
};

Drawn DrawnBy(RecordingSurface const& surface) {
  Drawn drawn;
  for (SurfaceCall const& call : surface.Calls()) {
    if (call.depth != kViewDepth) continue;
    if (call.op == SurfaceCall::kDrawString) drawn.texts.push_back(call);
    if (call.op == SurfaceCall::kDrawImage && call.IsVisible()) drawn.images.push_back(call);
    if (call.op == SurfaceCall::kFillRect) drawn.fills.push_back(call);
  }
  return drawn;
}

/// The colour of the last fill over a point.
std::string ColourAt(std::vector<SurfaceCall> const& fills, PointF const& at) {
  std::string colour = "none";
  for (SurfaceCall const& fill : fills) {
    RectF const r = fill.DeviceRect();
    if (r.x <= at.x && at.x < r.x + r.width && r.y <= at.y && at.y < r.y + r.height) {
      colour = std::to_string(fill.color.red) + " " + std::to_string(fill.color.green) + " " +
               std::to_string(fill.color.blue);
    }
  }
  return colour;
}

std::string Where(SurfaceCall const& call, float down) {
  return qelcore::utility::UTF16to8(call.text) + " at (" + std::to_string(call.point.x) + ", " +
         std::to_string(call.point.y + down) + ")";
}

TEST_P(TranscriptWindowTest, EveryScrollPositionDrawsWhatTheWholeTranscriptDrawsThere) {
  WindowCase const& c = GetParam();
  qelmediatypes::TickTime const in = c.inMs < 0 ? qelmediatypes::kTime_Invalid : Ms(c.inMs);
  qelmediatypes::TickTime const out = c.outMs < 0 ? qelmediatypes::kTime_Invalid : Ms(c.outMs);
  view->SetInPoint(in);
  view->SetOutPoint(out);
  Paint(*view);
  float const rangeEnd = Bar(*view).GetExtent().second;
  boost::intrusive_ptr<TextTranscriptEditorView> const whole(
      new TextTranscriptEditorView(provider));
  root->ChildPushBack(whole);
  whole->UI_SetLocalRectF(RectF(0.0f, 0.0f, kWidth, rangeEnd + 60.0f));
  whole->SetInPoint(in);
  whole->SetOutPoint(out);
  Paint(*whole);
  ASSERT_EQ(Bar(*whole).GetValue().first, 0.0f);
  Drawn const all = DrawnBy(*Paint(*whole));

  std::pair<float, float> const shown = Bar(*view).GetValue();
  float const span = shown.second - shown.first;
  for (float top = 0.0f; top + span <= rangeEnd; top += 5.25f) {
    SCOPED_TRACE("scrolled to " + std::to_string(top));
    Bar(*view).SetValue(std::make_pair(top, top + span));
    Drawn const here = DrawnBy(*Paint(*view));
    // Lines are drawn 2 above their baseline; a line is in view from its baseline at the top of
    // the span down to its baseline a line below the span's end.
    std::vector<std::string> expected;
    for (SurfaceCall const& text : all.texts) {
      float const baseline = text.point.y + 2.0f;
      if (top <= baseline && baseline - 16.0f <= top + span) expected.push_back(Where(text, -top));
    }
    std::vector<std::string> drawn;
    for (SurfaceCall const& text : here.texts) drawn.push_back(Where(text, 0.0f));
    ASSERT_EQ(drawn, expected);

    // The icons that reach into the view, also from words above or below it; but a paint ends
    // at the first speaker label below the view, and icons of the words after it are not drawn.
    // An icon stands 17.5 above its point, which lies 2 or 3 above its line's baseline.
    float labelBelow = std::numeric_limits<float>::max();
    for (SurfaceCall const& text : all.texts) {
      float const baseline = text.point.y + 2.0f;
      if (text.text == u"[" && baseline - 16.0f > top + span) {
        labelBelow = std::min(labelBelow, baseline);
      }
    }
    std::vector<std::string> expectedIcons;
    for (SurfaceCall const& image : all.images) {
      RectF const r = image.DeviceRect();
      float const baseline = 15.0f + 16.0f * std::round((r.y + 20.0f - 15.0f) / 16.0f);
      if (r.y - top < kHeight && r.y + r.height - top > 0.0f && baseline < labelBelow) {
        expectedIcons.push_back(Where(image, -top));
      }
    }
    std::vector<std::string> icons;
    for (SurfaceCall const& image : here.images) icons.push_back(Where(image, 0.0f));
    ASSERT_EQ(icons, expectedIcons);

    // The middle of each line in view, across its width.
    for (SurfaceCall const& text : here.texts) {
      float const middle = text.point.y - 5.5f;
      if (middle < 0.0f || middle >= kHeight) continue;
      for (float x : {3.0f, 60.0f, 141.0f, 230.0f, 285.0f}) {
        ASSERT_EQ(ColourAt(here.fills, PointF(x, middle)),
                  ColourAt(all.fills, PointF(x, middle + top)))
            << "at (" << x << ", " << middle << ")";
      }
    }
  }
  root->ChildRemove(whole.get());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranscriptWindowTest,
    ::testing::Values(WindowCase{"NoRange", -1, -1},
                      WindowCase{"RangeOverAlmostEveryWord", kWordMs * 3, kWordMs * 236},
                      WindowCase{"InAndOutInsideWords", kWordMs * 90 + 120, kWordMs * 150 + 380},
                      WindowCase{"InPointOnly", kWordMs * 60 + 250, -1},
                      WindowCase{"OutPointOnly", -1, kWordMs * 170}),
    [](::testing::TestParamInfo<WindowCase> const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qelmetadataui
