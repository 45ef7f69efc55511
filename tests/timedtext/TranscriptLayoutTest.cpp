// The transcript view's layout and drawing, painted with the recording supplier (every code unit
// of the 11-point font advances 5.5): speaker labels and bands, wrapping before the scroll bar,
// search hits, the in/out range with its icons, the alternatives mark, the scroll range and the
// anchor, and the frame.

#include <qelmetadataui/TextTranscriptEditorView.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>
#include <qelcore/Strings.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/pictor/Theme.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

#include "binding/LibraryResources.h"
#include "support/MetadataFixtures.h"
#include "support/TranscriptFixtures.h"
#include "support/TranscriptViewFixture.h"

namespace qelmetadataui {
namespace {

using qelcore::utility::UTF8to16;
using qelui::controls::UI_ScrollBar;
using qelui::pictor::ColorRGBA;
using qelui::pictor::GetColor;
using qelui::pictor::RecordingSurface;
using qelui::pictor::SurfaceCall;
using qeltest::Ms;
using qeltest::Spoken;
using qeltest::Timed;
using qeltest::TranscriptWord;
using RectF = qelcore::geom::RectT<float>;
using PointF = qelcore::geom::PointT<float>;

ColorRGBA const kText = GetColor(qelui::pictor::kTheme_Text);
ColorRGBA const kBandA = GetColor(qelui::pictor::kTheme_LineBandA);
ColorRGBA const kBandB = GetColor(qelui::pictor::kTheme_LineBandB);
ColorRGBA const kRange = GetColor(qelui::pictor::kTheme_InOutRange);
ColorRGBA const kBlack(0.0f, 0.0f, 0.0f, 1.0f);
ColorRGBA const kHit(0.9882f, 0.9529f, 0.1059f, 1.0f);
ColorRGBA const kSelected(0.4451f, 0.7686f, 0.9627f, 1.0f);

// The view's own drawing happens inside its two saved states; its children draw deeper and the
// frame one level up.
constexpr int kViewDepth = 2;

std::string ColorName(ColorRGBA const& c) {
  struct Named { ColorRGBA color; char const* name; };
  Named const names[] = {{kText, "text"}, {kBandA, "bandA"}, {kBandB, "bandB"}, {kRange, "range"},
                         {kBlack, "black"}, {kHit, "hit"}, {kSelected, "selected"}};
  for (Named const& n : names) {
    if (n.color == c) return n.name;
  }
  return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
         std::to_string(c.blue) + ")";
}

// A string the view drew: its text, baseline point and brush colour.
struct Text {
  std::string text;
  float x;
  float y;
  ColorRGBA color;
  bool operator==(Text const& o) const {
    return text == o.text && x == o.x && y == o.y && color == o.color;
  }
};
void PrintTo(Text const& t, std::ostream* os) {
  *os << "\"" << t.text << "\" at (" << t.x << ", " << t.y << ") " << ColorName(t.color);
}

// A rectangle the view filled.
struct Fill {
  ColorRGBA color;
  RectF rect;
  bool operator==(Fill const& o) const {
    return color == o.color && rect.x == o.rect.x && rect.y == o.rect.y &&
           rect.width == o.rect.width && rect.height == o.rect.height;
  }
};
void PrintTo(Fill const& f, std::ostream* os) {
  *os << ColorName(f.color) << " (" << f.rect.x << ", " << f.rect.y << ", " << f.rect.width
      << ", " << f.rect.height << ")";
}

std::vector<Text> TextsOf(RecordingSurface const& surface) {
  std::vector<Text> texts;
  for (SurfaceCall const& call : surface.Calls(SurfaceCall::kDrawString)) {
    if (call.depth != kViewDepth) continue;
    texts.push_back(
        {qelcore::utility::UTF16to8(call.text), call.point.x, call.point.y, call.color});
  }
  return texts;
}

std::vector<Fill> FillsOf(RecordingSurface const& surface) {
  std::vector<Fill> fills;
  for (SurfaceCall const& call : surface.Calls(SurfaceCall::kFillRect)) {
    if (call.depth == kViewDepth) fills.push_back({call.color, call.rect});
  }
  return fills;
}

std::vector<PointF> ImagesOf(RecordingSurface const& surface) {
  std::vector<PointF> points;
  for (SurfaceCall const& call : surface.Calls(SurfaceCall::kDrawImage)) {
    if (call.depth == kViewDepth) points.push_back(call.point);
  }
  return points;
}

// A transcript view of a given size, alone in a window, over a provider of given words, painted
// once so that the first full layout has set the scroll range.
class TranscriptLayoutTest : public qeltest::TranscriptViewTest {
 protected:
  void Show(std::vector<TranscriptWord> const& words, float width = 200.0f, float height = 100.0f) {
    provider = qeltest::TranscriptProvider(words);
    root = qelui::testing::RootWindow::Create(width, height, &supplier);
    view.reset(new TextTranscriptEditorView(provider));
    view->UI_SetLocalRectF(RectF(0.0f, 0.0f, width, height));
    root->ChildPushBack(view);
    Paint();
  }

  boost::intrusive_ptr<RecordingSurface> Paint() { return qeltest::PaintAlone(supplier, *view); }

  UI_ScrollBar& Bar() const { return static_cast<UI_ScrollBar&>(*view->UI_GetChild(0)); }
  qelui::controls::UI_TextEdit& Editor() const {
    return static_cast<qelui::controls::UI_TextEdit&>(*view->UI_GetChild(1));
  }
};

// Flowing text: labels, bands and wrapping -------------------------------------------------------

TEST_F(TranscriptLayoutTest, SpeakerChangesBeginLinesWithLabelsAndAlternateTheBands) {
  Show({Spoken("one", "A"), Spoken("two", "A"), Spoken("three", "B"), Spoken("four", "A")});
  auto const surface = Paint();
  // Line baselines 15, 31, 47 drawn 2 higher; a label is "[", the speaker and "]", then a gap.
  EXPECT_EQ(TextsOf(*surface), (std::vector<Text>{
                                   {"[", 2, 13, kText}, {"A", 7.5, 13, kText}, {"]", 13, 13, kText},
                                   {"one", 22.5, 13, kText}, {"two", 43, 13, kText},
                                   {"[", 2, 29, kText}, {"B", 7.5, 29, kText}, {"]", 13, 29, kText},
                                   {"three", 22.5, 29, kText},
                                   {"[", 2, 45, kText}, {"A", 7.5, 45, kText}, {"]", 13, 45, kText},
                                   {"four", 22.5, 45, kText}}));
  // Each band runs from the inset left edge to 2 past the wrap width (200 - 4 - 14).
  EXPECT_EQ(FillsOf(*surface), (std::vector<Fill>{{kBandA, RectF(2, -0.5, 184, 16)},
                                                  {kBandB, RectF(2, 15.5, 184, 16)},
                                                  {kBandA, RectF(2, 31.5, 184, 16)}}));
}

TEST_F(TranscriptLayoutTest, WordsWithoutSpeakerWrapBeforeTheScrollBarOnOneBand) {
  // Wrap width 100 - 4 - 14 = 82: three words of 22 fit a line (the third ends at 76).
  Show({Spoken("aaaa"), Spoken("bbbb"), Spoken("cccc"), Spoken("dddd"), Spoken("eeee")}, 100.0f);
  auto const surface = Paint();
  EXPECT_EQ(TextsOf(*surface),
            (std::vector<Text>{{"aaaa", 2, 13, kText}, {"bbbb", 28, 13, kText},
                               {"cccc", 54, 13, kText}, {"dddd", 2, 29, kText},
                               {"eeee", 28, 29, kText}}));
  EXPECT_EQ(FillsOf(*surface), (std::vector<Fill>{{kBandA, RectF(2, -0.5, 84, 16)},
                                                  {kBandA, RectF(2, 15.5, 84, 16)}}));
}

TEST_F(TranscriptLayoutTest, WordWiderThanTheWrapWidthLeavesTheFirstLineEmpty) {
  // 16 units are 88 wide, more than the wrap width 82: the word moves to the second line even
  // though it began the first, and the next word wraps again.
  Show({Spoken("abcdefghijklmnop"), Spoken("b")}, 100.0f);
  auto const surface = Paint();
  EXPECT_EQ(TextsOf(*surface),
            (std::vector<Text>{{"abcdefghijklmnop", 2, 29, kText}, {"b", 2, 45, kText}}));
  EXPECT_EQ(FillsOf(*surface), (std::vector<Fill>{{kBandA, RectF(2, 15.5, 84, 16)},
                                                  {kBandA, RectF(2, 31.5, 84, 16)}}));
}

TEST_F(TranscriptLayoutTest,
       LabelAfterWordsWithoutSpeakerStaysOnTheirLineAndEmptySpeakerGetsBrackets) {
  Show({Spoken("x"), Spoken("y", "A"), Spoken("z")});
  auto const surface = Paint();
  EXPECT_EQ(TextsOf(*surface),
            (std::vector<Text>{{"x", 2, 13, kText},
                               {"[", 11.5, 13, kText}, {"A", 17, 13, kText}, {"]", 22.5, 13, kText},
                               {"y", 32, 13, kText},
                               {"[", 2, 29, kText}, {"", 7.5, 29, kText}, {"]", 7.5, 29, kText},
                               {"z", 17, 29, kText}}));
  // The label on the first line keeps its band colour; the change back to no speaker flips it.
  EXPECT_EQ(FillsOf(*surface), (std::vector<Fill>{{kBandA, RectF(2, -0.5, 184, 16)},
                                                  {kBandA, RectF(11.5, -0.5, 184, 16)},
                                                  {kBandB, RectF(2, 15.5, 184, 16)}}));
}

// Search hits -------------------------------------------------------------------------------------

TEST_F(TranscriptLayoutTest, SearchHitsAreDrawnBlackOnTheHitColourInPiecesAndInMatchingLabels) {
  Show({Spoken("Banana", "Anna"), Spoken("kiwi", "Anna")});
  view->SetCurrentSearchTerm(u"AN");
  auto const surface = Paint();
  EXPECT_EQ(TextsOf(*surface),
            (std::vector<Text>{{"[", 2, 13, kBlack},
                               {"Anna", 7.5, 13, kBlack},
                               {"]", 29.5, 13, kBlack},
                               {"B", 39, 13, kText}, {"an", 44.5, 13, kBlack},
                               {"an", 55.5, 13, kBlack}, {"a", 66.5, 13, kText},
                               {"kiwi", 76, 13, kText}}));
  EXPECT_EQ(FillsOf(*surface), (std::vector<Fill>{{kBandA, RectF(2, -0.5, 184, 16)},
                                                  {kHit, RectF(2, -0.5, 33, 16)},
                                                  {kHit, RectF(44.5, -0.5, 11, 16)},
                                                  {kHit, RectF(55.5, -0.5, 11, 16)}}));
}

// The selected word and the word being edited -----------------------------------------------------

TEST_F(TranscriptLayoutTest, SelectedWordIsBlackOnTheSelectionColourWithoutSearchHits) {
  Show({Timed("banana", 0, 400), Timed("band", 400, 400)});
  view->SetCurrentSearchTerm(u"an");
  view->SelectWordAtTimecode(Ms(100), false);
  auto const surface = Paint();
  EXPECT_EQ(TextsOf(*surface), (std::vector<Text>{{"banana", 2, 13, kBlack},
                                                  {"b", 39, 13, kText},
                                                  {"an", 44.5, 13, kBlack},
                                                  {"d", 55.5, 13, kText}}));
  EXPECT_EQ(FillsOf(*surface), (std::vector<Fill>{{kBandA, RectF(2, -0.5, 184, 16)},
                                                  {kSelected, RectF(2, -0.5, 33, 16)},
                                                  {kHit, RectF(44.5, -0.5, 11, 16)}}));
}

TEST_F(TranscriptLayoutTest, WordBeingEditedIsCoveredByTheEditorAndNotDrawn) {
  struct Case { char const* word; float editorWidth; };
  // The editor is 7.5 wider than its word, and at least as wide as "aaaaa" (27.5).
  Case const cases[] = {{"a", 27.5f}, {"abcdefgh", 51.5f}};
  for (Case const& c : cases) {
    Show({Timed("one", 0, 400), Timed(c.word, 400, 400)});
    view->SelectWordAtTimecode(Ms(500), false);
    view->UI_GainKeyboardFocus();
    root->Key(qelui::ui::kKeyCode_Return);  // starts editing the selected word
    ASSERT_TRUE(Editor().UI_IsShown()) << c.word;
    auto const surface = Paint();
    EXPECT_EQ(TextsOf(*surface), (std::vector<Text>{{"one", 2, 13, kText}})) << c.word;
    // 3 left of the word at x 22.5, its top 14 above the layout baseline 15.
    EXPECT_EQ(Editor().UI_GetLocalRectF(true), RectF(19.5f, 1.0f, c.editorWidth, 16.0f)) << c.word;
    EXPECT_TRUE(Editor().UI_IsShown()) << c.word;
  }
}

TEST_F(TranscriptLayoutTest, EditorIsHiddenWhenItsLineLeavesTheViewOrItLosesTheFocus) {
  Show(qeltest::NumberedWords(36), 100.0f, 80.0f);
  view->SelectWordAtTimecode(Ms(0), false);
  view->UI_GainKeyboardFocus();
  root->Key(qelui::ui::kKeyCode_Return);
  Paint();
  ASSERT_TRUE(Editor().UI_IsShown());
  Bar().SetValue(std::make_pair(100.0f, 178.0f));
  Paint();
  EXPECT_FALSE(Editor().UI_IsShown());

  Bar().SetValue(std::make_pair(0.0f, 78.0f));
  Editor().UI_Show(true);
  view->UI_GainKeyboardFocus();
  Paint();
  EXPECT_FALSE(Editor().UI_IsShown());
}

TEST_F(TranscriptLayoutTest, EditorBelowALabelUnderTheViewIsHiddenToo) {
  // The paint stops at the first speaker label below the view, before it reaches the word being
  // edited further down; the editor must not stay where that word was last shown.
  std::vector<TranscriptWord> words = qeltest::NumberedWords(60);
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i].speaker = i < 20 ? "A" : i < 40 ? "B" : "C";
  }
  Show(words, 100.0f, 80.0f);
  view->SelectWordAtTimecode(Ms(50 * qeltest::kDefaultWordMs), false);
  view->UI_GainKeyboardFocus();
  root->Key(qelui::ui::kKeyCode_Return);
  Paint();
  ASSERT_TRUE(Editor().UI_IsShown());
  ASSERT_GT(Bar().GetValue().first, 0.0f);
  Bar().SetValue(std::make_pair(0.0f, 78.0f));
  Paint();
  EXPECT_FALSE(Editor().UI_IsShown());
}

// Words under the mouse ---------------------------------------------------------------------------

TEST_F(TranscriptLayoutTest, ClickFindsTheWordDrawnThereAfterAResizeScrolls) {
  // Twelve lines of three words; scrolled down, then made taller: the paint lays out at the old
  // scroll position, which the new range moves to (71, 189), and lays out again there.
  Show(qeltest::NumberedWords(36), 100.0f, 80.0f);
  Bar().SetValue(std::make_pair(100.0f, 178.0f));
  Paint();
  view->UI_SetLocalRectF(RectF(0, 0, 100, 120));
  Paint();
  ASSERT_EQ(Bar().GetValue(), std::make_pair(71.0f, 189.0f));
  // At y 10 the view shows the line of baseline 95 (drawn at 95 - 71 - 2), words 15 to 17.
  root->Click(qelui::testing::RootWindow::PointIn(view.get(), PointF(10, 10)));
  ASSERT_NE(view->SelectedWord(), nullptr);
  EXPECT_EQ(view->SelectedWord()->text, u"w015");
}

TEST_F(TranscriptLayoutTest, EmptiedWordWhoseLineLeavesTheViewIsRemovedSafely) {
  Show(qeltest::NumberedWords(36), 100.0f, 80.0f);
  view->SelectWordAtTimecode(Ms(0), false);
  view->UI_GainKeyboardFocus();
  root->Key(qelui::ui::kKeyCode_Return);
  Paint();
  Editor().SelectAll();
  root->Key(qelui::ui::kKeyCode_Backspace);  // pending: the empty text
  ASSERT_TRUE(Editor().GetValue().empty());
  // Scrolled away, the editor is hidden, its empty text commits and so removes the word.
  Bar().SetValue(std::make_pair(100.0f, 178.0f));
  Paint();
  EXPECT_FALSE(Editor().UI_IsShown());
  EXPECT_EQ(view->SelectedWord(), nullptr);
  Bar().SetValue(std::make_pair(0.0f, 78.0f));
  std::vector<Text> const texts = TextsOf(*Paint());
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().text, "w001");
}

// The in/out range --------------------------------------------------------------------------------

// Three words of 22 on one line at x 2, 28 and 54, spanning 0-400, 400-800 and 800-1200 ms; the
// line's right end lies at 186.
struct RangeCase {
  char const* name;
  long inMs, outMs, subStartMs, subEndMs;  // -1: not set
  std::vector<Fill> fills;
  std::vector<PointF> icons;
};

class TranscriptRangeTest : public TranscriptLayoutTest,
                            public ::testing::WithParamInterface<RangeCase> {};

qelmediatypes::TickTime TimeOrInvalid(long ms) {
  return ms < 0 ? qelmediatypes::kTime_Invalid : Ms(ms);
}

TEST_P(TranscriptRangeTest, PaintsTheSpanBetweenInAndOutPoint) {
  RangeCase const& c = GetParam();
  Show({Timed("aaaa", 0, 400), Timed("bbbb", 400, 400), Timed("cccc", 800, 400)});
  view->SetInPoint(TimeOrInvalid(c.inMs));
  view->SetOutPoint(TimeOrInvalid(c.outMs));
  view->SetSubRangeStart(TimeOrInvalid(c.subStartMs));
  view->SetSubRangeEnd(TimeOrInvalid(c.subEndMs));
  auto const surface = Paint();
  EXPECT_EQ(FillsOf(*surface), c.fills);
  std::vector<PointF> const icons = ImagesOf(*surface);
  ASSERT_EQ(icons.size(), c.icons.size());
  for (std::size_t i = 0; i < icons.size(); ++i) {
    EXPECT_EQ(icons[i].x, c.icons[i].x) << i;
    EXPECT_EQ(icons[i].y, c.icons[i].y) << i;
  }
}

// The icons are 6 wide: the in icon stands 2 left of its point, the out icon ends 2 right of it;
// both tops lie 17.5 above their point.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranscriptRangeTest,
    ::testing::Values(
        RangeCase{"InPointOnly_RangeRunsToTheEndWithoutOutIcon", 500, -1, -1, -1,
                  {{kBandA, RectF(2, -0.5, 184, 16)},
                   {kRange, RectF(33.5, -0.5, 152.5, 16)},
                   {kRange, RectF(54, -0.5, 132, 16)},
                   {kBandA, RectF(76, -1.5, 110, 18)}},
                  {PointF(31.5, -4.5)}},
        RangeCase{"InAndOutInsideOneWord", 500, 700, -1, -1,
                  {{kBandA, RectF(2, -0.5, 184, 16)},
                   {kRange, RectF(33.5, -0.5, 152.5, 16)},
                   {kBandA, RectF(44.5, -1.5, 141.5, 18)}},
                  {PointF(31.5, -4.5), PointF(40.5, -5.5)}},
        RangeCase{"OutPointOnly_RangeRunsFromTheStart", -1, 500, -1, -1,
                  {{kBandA, RectF(2, -0.5, 184, 16)},
                   {kRange, RectF(2, -0.5, 184, 16)},
                   {kBandA, RectF(33.5, -1.5, 152.5, 18)}},
                  {PointF(29.5, -5.5)}},
        // The out point at a word's end: the range closes after the word the in point falls in.
        RangeCase{"OutPointAtTheEndOfTheWordOfTheInPoint", 500, 800, -1, -1,
                  {{kBandA, RectF(2, -0.5, 184, 16)},
                   {kRange, RectF(33.5, -0.5, 152.5, 16)},
                   {kBandA, RectF(50, -1.5, 136, 18)}},
                  {PointF(31.5, -4.5), PointF(46, -5.5)}},
        RangeCase{"SubRangeAloneHighlightsNothing", -1, -1, 0, 1200,
                  {{kBandA, RectF(2, -0.5, 184, 16)}},
                  {}},
        RangeCase{"SubRangeStartStandsInForTheInPointWithoutIcon", -1, 600, 0, -1,
                  {{kBandA, RectF(2, -0.5, 184, 16)},
                   {kRange, RectF(2, -0.5, 184, 16)},
                   {kBandA, RectF(39, -1.5, 147, 18)}},
                  {PointF(35, -5.5)}}),
    [](::testing::TestParamInfo<RangeCase> const& info) { return std::string(info.param.name); });

TEST_F(TranscriptLayoutTest, ZeroLengthWordOverlappingTheSpanIsWhollyInside) {
  Show({Timed("aaaa", 0, 400), Timed("zz", 500, 0), Timed("cccc", 600, 400)});
  view->SetInPoint(Ms(450));
  view->SetOutPoint(Ms(550));
  auto const surface = Paint();
  EXPECT_EQ(FillsOf(*surface), (std::vector<Fill>{{kBandA, RectF(2, -0.5, 184, 16)},
                                                  {kRange, RectF(28, -0.5, 158, 16)},
                                                  {kBandA, RectF(39, -1.5, 147, 18)}}));
  std::vector<PointF> const icons = ImagesOf(*surface);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].x, 26);
  EXPECT_EQ(icons[1].x, 35);
}

// The colour a paint leaves at a point of the view: that of the last rectangle filled over it.
ColorRGBA ColourAt(RecordingSurface const& surface, PointF const& at) {
  ColorRGBA colour;
  for (Fill const& fill : FillsOf(surface)) {
    RectF const& r = fill.rect;
    if (r.x <= at.x && at.x < r.x + r.width && r.y <= at.y && at.y < r.y + r.height) {
      colour = fill.color;
    }
  }
  return colour;
}

// Whether a rectangle filled after an icon covers part of it.
bool AnIconIsCovered(RecordingSurface const& surface) {
  std::vector<SurfaceCall> const& calls = surface.Calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op != SurfaceCall::kDrawImage) continue;
    RectF const icon = calls[i].DeviceRect();
    for (std::size_t j = i + 1; j < calls.size(); ++j) {
      RectF const r = calls[j].DeviceRect();
      if (calls[j].op == SurfaceCall::kFillRect && r.x < icon.x + icon.width &&
          icon.x < r.x + r.width && r.y < icon.y + icon.height && icon.y < r.y + r.height) {
        return true;
      }
    }
  }
  return false;
}

struct LineStartCase {
  char const* name;
  long inMs, outMs;  // -1: not set
  // Colours left inside the first word of the second and of the third line, at its first and
  // last quarter.
  ColorRGBA second[2];
  ColorRGBA third[2];
};

TEST_F(TranscriptLayoutTest, TheRangeAndItsIconsLieOverTheBandsOfTheLinesTheyCross) {
  // Wrap width 60 - 18 = 42: each word after the first begins a line of its own, 22 wide from 2.
  LineStartCase const cases[] = {
      {"out point inside a line's first word", 100, 500, {kRange, kBandA}, {kBandA, kBandA}},
      {"in point inside a line's first word", 500, -1, {kBandA, kRange}, {kRange, kRange}},
      {"range running on over line starts", 100, 1100, {kRange, kRange}, {kRange, kBandA}},
  };
  for (LineStartCase const& c : cases) {
    SCOPED_TRACE(c.name);
    Show({Timed("aaaa", 0, 400), Timed("bbbb", 400, 400), Timed("cccc", 800, 400)}, 60.0f);
    view->SetInPoint(TimeOrInvalid(c.inMs));
    view->SetOutPoint(TimeOrInvalid(c.outMs));
    auto const surface = Paint();
    // Text middles of lines 2 and 3 lie at 23.5 and 39.5; a quarter of a word is 5.5.
    EXPECT_EQ(ColorName(ColourAt(*surface, PointF(4, 23.5))), ColorName(c.second[0]));
    EXPECT_EQ(ColorName(ColourAt(*surface, PointF(22, 23.5))), ColorName(c.second[1]));
    EXPECT_EQ(ColorName(ColourAt(*surface, PointF(4, 39.5))), ColorName(c.third[0]));
    EXPECT_EQ(ColorName(ColourAt(*surface, PointF(22, 39.5))), ColorName(c.third[1]));
    EXPECT_FALSE(ImagesOf(*surface).empty());
    EXPECT_FALSE(AnIconIsCovered(*surface));
  }
}

TEST_F(TranscriptLayoutTest, InAndOutPointsRepaintOnlyWhenTheyChange) {
  Show({Spoken("a")});
  auto* const manager = qelui::ui::UI_NodeManager::Get(false);
  struct Step { char const* name; std::function<void()> change; bool repaints; };
  Step const steps[] = {
      {"new in point", [&] { view->SetInPoint(Ms(10)); }, true},
      {"same in point", [&] { view->SetInPoint(Ms(10)); }, false},
      {"new out point", [&] { view->SetOutPoint(Ms(20)); }, true},
      {"same out point", [&] { view->SetOutPoint(Ms(20)); }, false},
      {"sub-range", [&] { view->SetSubRangeStart(Ms(5)); view->SetSubRangeEnd(Ms(30)); }, false},
  };
  for (Step const& step : steps) {
    unsigned long const before = manager->GetInvalidationCount();
    step.change();
    EXPECT_EQ(manager->GetInvalidationCount() != before, step.repaints) << step.name;
  }
  EXPECT_EQ(view->GetInPoint(), Ms(10));
  EXPECT_EQ(view->GetOutPoint(), Ms(20));
}

// The alternatives mark ---------------------------------------------------------------------------

struct MarkCase {
  char const* name;
  char const* probability;
  char const* primary;
  char const* secondary;
  bool marked;
};

class TranscriptMarkTest : public TranscriptLayoutTest,
                           public ::testing::WithParamInterface<MarkCase> {};

TEST_P(TranscriptMarkTest, MarksRecognisedWordsWithOtherReadings) {
  MarkCase const& c = GetParam();
  TranscriptWord word = Spoken("word");
  word.probability = c.probability;
  word.primary = c.primary;
  word.secondary = c.secondary;
  Show({word});
  Fill const mark{kText, RectF(2, 13, 22, 1)};
  std::vector<Fill> const fills = FillsOf(*Paint());
  EXPECT_EQ(std::count(fills.begin(), fills.end(), mark), c.marked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranscriptMarkTest,
    ::testing::Values(MarkCase{"OtherPrimary", "80", "ward", "", true},
                      MarkCase{"OtherSecondary", "80", "", "world", true},
                      MarkCase{"EditedWord", "-1", "ward", "world", false},
                      MarkCase{"ZeroProbability", "0", "ward", "", false},
                      MarkCase{"UnreadableProbability", "high", "ward", "", false},
                      MarkCase{"AlternativeEqualsText", "80", "word", "", false},
                      MarkCase{"NoAlternatives", "80", "", "", false}),
    [](::testing::TestParamInfo<MarkCase> const& info) { return std::string(info.param.name); });

// Scroll range, anchor and size ------------------------------------------------------------------

TEST_F(TranscriptLayoutTest, ResizeLaysOutTwiceAndSetsTheScrollRange) {
  // Three lines of three words: the last baseline lies at 15 + 32.
  Show(qeltest::NumberedWords(9), 100.0f);
  view->UI_SetLocalRectF(RectF(0, 0, 100, 80));
  auto const surface = Paint();
  std::vector<Text> const texts = TextsOf(*surface);
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](Text const& t) { return t.text == "w000"; }),
            2);
  EXPECT_EQ(Bar().GetExtent(), std::make_pair(0.0f, 45.0f));
  EXPECT_TRUE(Bar().UI_IsDisabled());

  // Twelve lines do not fit 80: the bar is enabled and shows 78 from the top.
  Show(qeltest::NumberedWords(36), 100.0f, 80.0f);
  EXPECT_EQ(Bar().GetExtent(), std::make_pair(0.0f, 189.0f));
  EXPECT_EQ(Bar().GetValue(), std::make_pair(0.0f, 78.0f));
  EXPECT_FALSE(Bar().UI_IsDisabled());
}

TEST_F(TranscriptLayoutTest, ScrollBarFollowsTheRightEdge) {
  Show({Spoken("a")}, 200.0f, 100.0f);
  RectF const bar = Bar().UI_GetLocalRectF(true);
  EXPECT_EQ(bar.x, 186);
  EXPECT_EQ(bar.width, 14);
  EXPECT_EQ(bar.height, 100);
  view->UI_SetLocalRectF(RectF(0, 0, 10, 50));
  EXPECT_EQ(Bar().UI_GetLocalRectF(true).x, 0);
}

TEST_F(TranscriptLayoutTest, AnchorOutOfViewIsScrolledToTheMiddleOfTheSpan) {
  // Words of four letters, three a line; twelve lines do not fit 80.
  std::vector<TranscriptWord> words = qeltest::NumberedWords(36);
  words[30].text = "far";
  Show(words, 100.0f, 80.0f);
  view->SetCurrentSearchTerm(u"far");
  auto const surface = Paint();
  // "far" begins line 11, baseline 15 + 160 = 175, offset 173 below the inset top. Half the span
  // (78) above it: the span (134, 212), moved back inside the range (0, 189).
  EXPECT_EQ(Bar().GetValue(), std::make_pair(111.0f, 189.0f));
  std::vector<Text> const texts = TextsOf(*surface);
  auto const far = std::find_if(texts.begin(), texts.end(),
                                [](Text const& t) { return t.text == "far"; });
  ASSERT_NE(far, texts.end());
  EXPECT_EQ(far->y, 175 - 111 - 2);
  // The anchor is used once: the next paint keeps the scroll position.
  Bar().SetValue(std::make_pair(0.0f, 78.0f));
  Paint();
  EXPECT_EQ(Bar().GetValue(), std::make_pair(0.0f, 78.0f));
}

TEST_F(TranscriptLayoutTest, FirstPaintAfterAReloadSetsTheRangeAndScrollsToTheFirstMatch) {
  // The reload keeps the term, whose first match anchors the full layout of the new transcript.
  std::vector<TranscriptWord> words = qeltest::NumberedWords(36);
  words[30].text = "far";
  Show(qeltest::NumberedWords(3), 100.0f, 80.0f);
  view->SetCurrentSearchTerm(u"far");
  view->ResetTranscriptProvider(qeltest::TranscriptProvider(words));
  Paint();
  EXPECT_EQ(Bar().GetExtent(), std::make_pair(0.0f, 189.0f));
  EXPECT_EQ(Bar().GetValue(), std::make_pair(111.0f, 189.0f));
  EXPECT_FALSE(Bar().UI_IsDisabled());
}

TEST_F(TranscriptLayoutTest, AnchorWhoseLineIsInViewScrollsNothing) {
  std::vector<TranscriptWord> words = qeltest::NumberedWords(36);
  words[4].text = "near";
  Show(words, 100.0f, 80.0f);
  view->SetCurrentSearchTerm(u"near");
  Paint();
  EXPECT_EQ(Bar().GetValue(), std::make_pair(0.0f, 78.0f));
}

// Frame and empty views --------------------------------------------------------------------------

TEST_F(TranscriptLayoutTest, PaintsInsideAClipAndFramesTheView) {
  Show({Spoken("a")}, 120.0f, 60.0f);
  auto const surface = Paint();
  std::vector<SurfaceCall> const& calls = surface->Calls();
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ(calls[0].op, SurfaceCall::kSaveState);
  EXPECT_EQ(calls[1].op, SurfaceCall::kSetDrawingEnabled);
  EXPECT_TRUE(calls[1].enabled);
  EXPECT_EQ(calls[2].op, SurfaceCall::kSaveState);
  EXPECT_EQ(calls[3].op, SurfaceCall::kClipToPath);
  EXPECT_EQ(calls[3].mode, 1);
  EXPECT_EQ(calls[3].clip, RectF(0, 0, 120, 60));
  SurfaceCall const& frame = calls[calls.size() - 2];
  EXPECT_EQ(frame.op, SurfaceCall::kStrokePath);
  EXPECT_EQ(frame.depth, 1);
  EXPECT_EQ(frame.color, GetColor(qelui::pictor::kTheme_ViewFrame));
  EXPECT_EQ(frame.width, 1.0f);
  EXPECT_EQ(frame.rect, RectF(0.5, 0.5, 119, 59));
  EXPECT_EQ(calls.back().op, SurfaceCall::kRestoreState);
  EXPECT_EQ(surface->GetDepth(), 0);
}

TEST_F(TranscriptLayoutTest, ViewWithoutTranscriptOrHiddenDrawsOnlyChildrenAndFrame) {
  view.reset(new TextTranscriptEditorView(qeltest::ProviderWithoutMetadata()));
  view->UI_SetLocalRectF(RectF(0, 0, 120, 60));
  auto surface = Paint();
  EXPECT_TRUE(TextsOf(*surface).empty());
  EXPECT_TRUE(FillsOf(*surface).empty());
  EXPECT_EQ(surface->Calls(SurfaceCall::kStrokePath).back().rect, RectF(0.5, 0.5, 119, 59));

  Show({Spoken("a")});
  view->UI_Show(false);
  surface = Paint();
  EXPECT_TRUE(TextsOf(*surface).empty());
  EXPECT_TRUE(FillsOf(*surface).empty());
}

// Widths follow the supplier --------------------------------------------------------------------

// A font of the recording metrics but twice as wide.
class DoubleWidthFont : public qelui::pictor::RecordingFont {
 public:
  using RecordingFont::RecordingFont;
  float GetTextWidth(char16_t const* text, int length) const override {
    return 2.0f * RecordingFont::GetTextWidth(text, length);
  }
};

class DoubleWidthSupplier : public qelui::pictor::RecordingSupplier {
 public:
  qelui::pictor::FontRef CreateFont(U16String const& name, char const* style,
                                    float size) const override {
    return new DoubleWidthFont(name, style != nullptr ? style : "", size);
  }
};

TEST_F(TranscriptLayoutTest, EachSupplierLaysTheWordsOutWithItsOwnWidths) {
  std::vector<TranscriptWord> words = qeltest::NumberedWords(12);
  words[4].speaker = "Anna";
  Show(words);
  DoubleWidthSupplier wide;
  auto paintWith = [this](qelui::pictor::SupplierInterface const& with, TextTranscriptEditorView& v) {
    auto surface = supplier.CreateRecordingSurface(200, 100);
    qelui::pictor::Pictor pictor(&with, surface.get());
    v.UI_Draw(&pictor);
    return TextsOf(*surface);
  };
  std::vector<Text> const narrow = paintWith(supplier, *view);
  // The first paint in the wide font finds the text taller and sets the scroll range for it.
  paintWith(wide, *view);
  std::vector<Text> const wideTexts = paintWith(wide, *view);
  EXPECT_NE(wideTexts, narrow);

  // A view painted only with the wide supplier draws the same words at the same places.
  boost::intrusive_ptr<TextTranscriptEditorView> const other(new TextTranscriptEditorView(provider));
  other->UI_SetLocalRectF(RectF(0.0f, 0.0f, 200.0f, 100.0f));
  root->ChildPushBack(other);
  paintWith(wide, *other);
  EXPECT_EQ(paintWith(wide, *other), wideTexts);

  // And back: the first supplier's widths again.
  paintWith(supplier, *view);
  EXPECT_EQ(paintWith(supplier, *view), narrow);
}

}  // namespace
}  // namespace qelmetadataui
