// The script view's layout and drawing: how a row is cut (CountCharactersThatFit), the rows a
// paint draws (names, pieces, bands, highlights), the frame and clip, the scroll range, and a real
// cairo paint of the sample clip.
//
// Recording metrics: every code unit of the view's font (size 11) advances 5.5. A view W wide has
// the text rectangle (2, 2, W - 4, H - 4) and W - 18 for the text beside the scroll bar; the first
// row's baseline is drawn at 13, each further row 16 lower, less the scroll offset.

#include <cmath>
#include <cstdlib>
#include <random>
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include <qelui/pictor/CairoSupplier.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/pictor/Theme.h>

#include "ScriptViewFixtures.h"
#include "timedtext/ScriptViewText.h"

namespace qelmetadataui {
namespace {

using qelcore::U16String;
using qelui::pictor::ColorRGBA;
using qelui::pictor::Pictor;
using qelui::pictor::RecordingSupplier;
using qelui::pictor::RecordingSurface;
using qelui::pictor::RectT;
using qelui::pictor::SurfaceCall;
using scripttest::DialogueProvider;
using scripttest::Item;
using scripttest::MakeView;
using scripttest::ProbeViewP;
using scripttest::Say;

constexpr float kUnit = 5.5f;
ColorRGBA const kHitFill(0.9882f, 0.9529f, 0.1059f, 1.0f);
ColorRGBA const kBlack(0.0f, 0.0f, 0.0f, 1.0f);
ColorRGBA TextColour() { return qelui::pictor::GetColor(qelui::pictor::kTheme_Text); }
ColorRGBA BandColour() { return qelui::pictor::GetColor(qelui::pictor::kTheme_LineBandB); }

// ---- Cutting rows ------------------------------------------------------------------------------

bool IsSpace(char16_t c) { return c == u' '; }

/// The row rule written plainly, over the whole text at every step, for comparison.
std::size_t PlainCount(qelui::pictor::FontP const& font, U16String const& text, float max,
                       WordCut cut) {
  if (text.empty()) return U16String::npos;
  auto const width = [&](std::size_t n) {
    return font->GetTextWidth(text.c_str(), static_cast<int>(n));
  };
  auto const skipSpaces = [&](std::size_t i) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    return i;
  };
  std::size_t end = text.size();
  while (end > 0 && IsSpace(text[end - 1])) --end;
  if (end == 0 || width(end) <= max) return text.size();
  std::size_t lastWordEnd = 0;
  for (std::size_t i = 1; i < end; ++i) {
    if (!IsSpace(text[i - 1]) && IsSpace(text[i]) && width(i) <= max) lastWordEnd = i;
  }
  if (lastWordEnd > 0) return skipSpaces(lastWordEnd);
  if (cut == WordCut::kMoveToNextRow) return skipSpaces(0);
  for (std::size_t i = text.size() - 1; i > 1; --i) {
    if (width(i) <= max) return i;
  }
  return 1;
}

class CountCharactersThatFitTest : public ::testing::Test {
 protected:
  RecordingSupplier supplier;
  // Size 2: every code unit is 1 wide.
  qelui::pictor::FontP font{&supplier, u"DejaVu Sans", nullptr, 2.0f};
};

struct CountCase {
  char16_t const* text;
  float max;
  WordCut cut;
  std::size_t count;
};

TEST_F(CountCharactersThatFitTest, EndsARowAfterTheLastWordThatFitsAndItsSpaces) {
  WordCut const cut = WordCut::kCut;
  WordCut const move = WordCut::kMoveToNextRow;
  CountCase const cases[] = {
      {u"", 5, cut, U16String::npos},
      {u"abc", 3, cut, 3},             // fits whole
      {u"abc   ", 3, cut, 6},          // trailing spaces take no room
      {u"     ", 1, cut, 5},           // nor do spaces alone
      {u"aaaa bbbb", 6, cut, 5},       // the space stays: the next row begins with a word
      {u"aaaa   bbbb", 6, cut, 7},     // all of a run of spaces
      {u"aaaa bbbb cc", 10, cut, 10},  // the last word that fits
      {u"aa bbbbbbb", 5, cut, 3},      // a word wider than the row after one that fits
      {u"aaaaaaa bb", 5, cut, 5},      // a first word wider than the row is cut where it must be
      {u"aaaaaaa bb", 5, move, 0},     // or moves to the next row whole
      {u"  aaaaaaa", 5, move, 2},      // leaving only the spaces before it
      {u"abcdefgh", 5, cut, 5},        // no space: the longest prefix that fits
      {u"abcdefgh", 0.5f, cut, 1},     // at least one unit
      {u"ab cd", -3, cut, 1},          // no room at all still advances
      {u"ab cd", -3, move, 0},
      {u"\U0001F600\U0001F600\U0001F600", 3, cut, 2},  // never between the halves of a pair
      {u"\U0001F600\U0001F600", 0.5f, cut, 2},
      {u"a\U0001F600", 1.5f, cut, 1},
  };
  for (CountCase const& c : cases) {
    SCOPED_TRACE(qelcore::utility::UTF16to8(c.text) + " in " + std::to_string(c.max) +
                 (c.cut == cut ? " cutting" : " moving"));
    EXPECT_EQ(CountCharactersThatFit(font, c.text, c.max, &IsSpace, c.cut), c.count);
  }
}

TEST_F(CountCharactersThatFitTest, AgreesWithThePlainRuleOnLongTexts) {
  // Long texts of words and runs of spaces (and some without spaces) against widths around the
  // probes the count measures with.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::size_t const length = 1 + random() % 400;
    int const spaceEvery = round % 5 == 0 ? 0 : 1 + static_cast<int>(random() % 30);
    U16String text;
    for (std::size_t i = 0; i < length; ++i) {
      text +=
          (spaceEvery != 0 && random() % spaceEvery == 0) ? u' ' : char16_t(u'a' + random() % 26);
    }
    float const max = static_cast<float>(random() % 300) - 5.0f;
    WordCut const cut = round % 2 == 0 ? WordCut::kCut : WordCut::kMoveToNextRow;
    SCOPED_TRACE(qelcore::utility::UTF16to8(text) + " in " + std::to_string(max));
    ASSERT_EQ(CountCharactersThatFit(font, text, max, &IsSpace, cut),
              PlainCount(font, text, max, cut));
  }
}

// ---- Painting ----------------------------------------------------------------------------------

/// A string the paint drew where it can be seen.
struct Drawn {
  float x;
  float y;
  std::string text;
  ColorRGBA color;
};

class ScriptViewDrawingTest : public ::testing::Test {
 protected:
  boost::intrusive_ptr<RecordingSurface> Paint(ProbeViewP const& view) {
    auto surface = supplier.CreateRecordingSurface(400, 400);
    Pictor pictor(&supplier, surface.get());
    view->UI_Draw(&pictor);
    return surface;
  }

  /// The visible strings of a paint, in drawing order.
  static std::vector<Drawn> Strings(RecordingSurface const& surface) {
    std::vector<Drawn> drawn;
    for (SurfaceCall const& call : surface.VisibleDrawing()) {
      if (call.op != SurfaceCall::kDrawString) continue;
      drawn.push_back(
          {call.point.x, call.point.y, qelcore::utility::UTF16to8(call.text), call.color});
    }
    return drawn;
  }

  static std::vector<RectT<float>> Fills(RecordingSurface const& surface, ColorRGBA const& color) {
    std::vector<RectT<float>> rects;
    for (SurfaceCall const& call : surface.VisibleDrawing()) {
      if (call.op == SurfaceCall::kFillRect && call.color == color) rects.push_back(call.rect);
    }
    return rects;
  }

  /// The dialogue text of each row: the strings after a row's name (or all of a continuation row),
  /// joined, keyed by drawn baseline.
  static std::vector<std::pair<float, std::string>> Rows(RecordingSurface const& surface) {
    std::vector<std::pair<float, std::string>> rows;
    std::vector<Drawn> const strings = Strings(surface);
    for (std::size_t i = 0; i < strings.size(); ++i) {
      Drawn const& s = strings[i];
      if (rows.empty() || rows.back().first != s.y) rows.emplace_back(s.y, std::string());
      bool const bracket = s.text == "[" && i + 2 < strings.size() && strings[i + 2].text == "]";
      if (bracket) {
        i += 2;
        continue;
      }
      rows.back().second += s.text;
    }
    return rows;
  }

  static void ExpectRect(RectT<float> const& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
  }

  static std::vector<Item> NumberedLines(int count) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i)
      items.push_back(Say(i % 2 ? "B" : "A", "line " + std::to_string(i)));
    return items;
  }

  qeltest::ScopedMetadataFramework framework;
  RecordingSupplier supplier;
};

TEST_F(ScriptViewDrawingTest, EachLineIsItsBracketedSpeakerThenItsDialogueOnABand) {
  auto view = MakeView(DialogueProvider({Say("ANNA", "Hello there"), Say("MAREK", "Hi")}));
  auto const surface = Paint(view);

  std::vector<Drawn> const strings = Strings(*surface);
  ASSERT_EQ(strings.size(), 8u);
  float const xs[] = {2, 2 + kUnit, 2 + 5 * kUnit, 2 + 6 * kUnit + 4,
                      2, 2 + kUnit, 2 + 6 * kUnit, 2 + 7 * kUnit + 4};
  char const* texts[] = {"[", "ANNA", "]", "Hello there", "[", "MAREK", "]", "Hi"};
  for (std::size_t i = 0; i < strings.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(strings[i].text, texts[i]);
    EXPECT_FLOAT_EQ(strings[i].x, xs[i]);
    EXPECT_FLOAT_EQ(strings[i].y, i < 4 ? 13.0f : 29.0f);
    EXPECT_EQ(strings[i].color, TextColour());
  }
  // Bands from the text rectangle's left edge to where the scroll bar's track begins.
  auto const bands = Fills(*surface, BandColour());
  ASSERT_EQ(bands.size(), 2u);
  ExpectRect(bands[0], 2, -0.5f, 300 - 4 - 14 + 2, 16);
  ExpectRect(bands[1], 2, 15.5f, 300 - 4 - 14 + 2, 16);
}

TEST_F(ScriptViewDrawingTest, LongDialogueBreaksBetweenWordsAndContinuesWithTheNextWord) {
  // 100 wide: 82 for text, of which 61.5 beside the name column of "A" (5.5 + 5.5 + 5.5 + 4).
  // The space a row breaks at ends that row; the next row begins with the next word.
  auto view =
      MakeView(DialogueProvider({Say("A", "aaaa bbbb cccc dddd eeee ffff gggg"), Say("B", "x")}),
               100.0f, 200.0f);
  auto const surface = Paint(view);
  std::vector<std::pair<float, std::string>> const expected = {
      {13, "aaaa bbbb "}, {29, "cccc dddd eeee "}, {45, "ffff gggg"}, {61, "x"}};
  EXPECT_EQ(Rows(*surface), expected);

  std::vector<Drawn> const strings = Strings(*surface);
  EXPECT_FLOAT_EQ(strings[3].x, 2 + 3 * kUnit + 4);  // beside the name
  EXPECT_FLOAT_EQ(strings[4].x, 2);                  // a continuation row starts at the left edge
  // Every row has its band, the continuation rows included.
  EXPECT_EQ(Fills(*surface, BandColour()).size(), 4u);
}

struct WordCase {
  char const* name;
  char const* dialog;
  std::vector<std::pair<float, std::string>> rows;
};

TEST_F(ScriptViewDrawingTest, RowsBreakBetweenWordsAndCutOnlyAWordWiderThanARow) {
  // 100 wide: a full row holds 14 units (82), the row beside "[Anna] " 8 (45).
  WordCase const cases[] = {
      {"a first word too wide for beside the name begins the next row", "greetings to all",
       {{13, ""}, {29, "greetings to "}, {45, "all"}}},
      {"a word too wide for the rest of a row begins the next row", "ok greetings",
       {{13, "ok "}, {29, "greetings"}}},
      {"a word wider than a full row is cut, at the width of a row", "ok xxxxxxxxxxxxxxxxxxxx end",
       {{13, "ok "}, {29, "xxxxxxxxxxxxxx"}, {45, "xxxxxx end"}}},
      {"a first word wider than a full row is cut from the next row on", "xxxxxxxxxxxxxxxxxxxx",
       {{13, ""}, {29, "xxxxxxxxxxxxxx"}, {45, "xxxxxx"}}},
  };
  for (WordCase const& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = MakeView(DialogueProvider({Say("Anna", c.dialog)}), 100.0f, 200.0f);
    EXPECT_EQ(Rows(*Paint(view)), c.rows);
  }
}

TEST_F(ScriptViewDrawingTest, ALineWithoutDialogueStillTakesARow) {
  auto view = MakeView(DialogueProvider({Say("A", ""), Say("", "spoken")}));
  auto const surface = Paint(view);
  std::vector<std::pair<float, std::string>> const expected = {{13, ""}, {29, "spoken"}};
  EXPECT_EQ(Rows(*surface), expected);
  // The empty speaker still gets its brackets.
  std::vector<Drawn> const strings = Strings(*surface);
  EXPECT_EQ(strings[3].text, "[");
  EXPECT_EQ(strings[4].text, "");
  EXPECT_EQ(strings[5].text, "]");
}

TEST_F(ScriptViewDrawingTest, SearchHitsAreBlackOnYellowAndAMatchingNameIsHighlightedWhole) {
  auto view = MakeView(DialogueProvider({Say("ANNA", "Banana"), Say("MAREK", "Ian")}));
  view->SetCurrentSearchTerm(u"AN");
  auto const surface = Paint(view);

  std::vector<Drawn> const strings = Strings(*surface);
  float const x0 = 2 + 6 * kUnit + 4;
  struct Piece {
    char const* text;
    float x;
    bool hit;
  };
  Piece const first[] = {{"[", 2, true},
                         {"ANNA", 2 + kUnit, true},
                         {"]", 2 + 5 * kUnit, true},
                         {"B", x0, false},
                         {"an", x0 + kUnit, true},
                         {"an", x0 + 3 * kUnit, true},
                         {"a", x0 + 5 * kUnit, false}};
  ASSERT_GE(strings.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(strings[i].text, first[i].text);
    EXPECT_FLOAT_EQ(strings[i].x, first[i].x);
    EXPECT_EQ(strings[i].color, first[i].hit ? kBlack : TextColour());
  }
  // The second line: its name does not match, "Ian" has one hit.
  EXPECT_EQ(strings[8].color, TextColour());
  EXPECT_EQ(strings[10].text, "I");
  EXPECT_EQ(strings[11].text, "an");
  EXPECT_EQ(strings[11].color, kBlack);

  auto const fills = Fills(*surface, kHitFill);
  ASSERT_EQ(fills.size(), 4u);
  ExpectRect(fills[0], 2, -0.5f, 6 * kUnit, 16);  // the bracketed name
  ExpectRect(fills[1], x0 + kUnit, -0.5f, 2 * kUnit, 16);
  ExpectRect(fills[2], x0 + 3 * kUnit, -0.5f, 2 * kUnit, 16);
  EXPECT_FLOAT_EQ(fills[3].y, 15.5f);
}

TEST_F(ScriptViewDrawingTest, AHitRunningPastARowsEndIsHighlightedOnlyToThatEnd) {
  auto view = MakeView(DialogueProvider({Say("A", "aaaa bbbb cccc dddd")}), 100.0f, 100.0f);
  view->SetCurrentSearchTerm(u"b c");
  auto const surface = Paint(view);
  std::vector<std::pair<float, std::string>> const expected = {{13, "aaaa bbbb "},
                                                               {29, "cccc dddd"}};
  ASSERT_EQ(Rows(*surface), expected);

  std::vector<Drawn> const strings = Strings(*surface);
  EXPECT_EQ(strings[3].text, "aaaa bbb");
  EXPECT_EQ(strings[4].text, "b ");
  EXPECT_EQ(strings[4].color, kBlack);
  EXPECT_EQ(strings[5].text, "cccc dddd");
  EXPECT_EQ(strings[5].color, TextColour());
  EXPECT_EQ(Fills(*surface, kHitFill).size(), 1u);
}

TEST_F(ScriptViewDrawingTest, HitsOnAContinuationRowAreFoundAtTheirPlaceInTheDialogue) {
  // The second row "cccc dddd" begins at unit 10 of the dialogue, after the space the first row
  // ends with; the spaces at 4, 9 and 14 are hits.
  auto view = MakeView(DialogueProvider({Say("A", "aaaa bbbb cccc dddd")}), 100.0f, 100.0f);
  view->SetCurrentSearchTerm(u" ");
  auto const surface = Paint(view);
  std::vector<Drawn> const strings = Strings(*surface);
  struct Piece {
    char const* text;
    float x;
    bool hit;
  };
  Piece const secondRow[] = {{"cccc", 2, false}, {" ", 2 + 4 * kUnit, true},
                             {"dddd", 2 + 5 * kUnit, false}};
  std::vector<Drawn> row;
  for (Drawn const& s : strings) {
    if (s.y == 29.0f) row.push_back(s);
  }
  ASSERT_EQ(row.size(), 3u);
  for (std::size_t i = 0; i < row.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row[i].text, secondRow[i].text);
    EXPECT_FLOAT_EQ(row[i].x, secondRow[i].x);
    EXPECT_EQ(row[i].color, secondRow[i].hit ? kBlack : TextColour());
  }
  auto const fills = Fills(*surface, kHitFill);
  ASSERT_EQ(fills.size(), 3u);
  ExpectRect(fills[1], 2 + 3 * kUnit + 4 + 9 * kUnit, -0.5f, kUnit, 16);  // ending the first row
  ExpectRect(fills[2], 2 + 4 * kUnit, 15.5f, kUnit, 16);
}

TEST_F(ScriptViewDrawingTest, PaintsClippedInsideAnUnclippedFrame) {
  auto view = MakeView(DialogueProvider({Say("A", "one")}), 300.0f, 100.0f);
  auto const surface = Paint(view);
  std::vector<SurfaceCall> const& calls = surface->Calls();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0].op, SurfaceCall::kSaveState);
  EXPECT_EQ(calls[1].op, SurfaceCall::kSetDrawingEnabled);
  EXPECT_TRUE(calls[1].enabled);
  EXPECT_EQ(calls[2].op, SurfaceCall::kSaveState);
  EXPECT_EQ(calls[3].op, SurfaceCall::kClipToPath);
  ExpectRect(calls[3].rect, 0, 0, 300, 100);
  EXPECT_EQ(calls[3].mode, 1);

  // Everything but the frame is drawn inside both saves; the frame after the inner restore.
  for (SurfaceCall const& call : calls) {
    if (call.IsDrawing() && call.op != SurfaceCall::kStrokePath) {
      EXPECT_GE(call.depth, 2);
    }
  }
  auto const strokes = surface->Calls(SurfaceCall::kStrokePath);
  ASSERT_EQ(strokes.size(), 1u);
  ExpectRect(strokes[0].rect, 0.5f, 0.5f, 299, 99);
  EXPECT_EQ(strokes[0].color, qelui::pictor::GetColor(qelui::pictor::kTheme_ViewFrame));
  EXPECT_EQ(strokes[0].depth, 1);
  EXPECT_EQ(surface->GetDepth(), 0);
  // The scroll bar is drawn again after the lines, so it lies over them.
  std::size_t lastString = 0;
  std::size_t lastTrack = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op == SurfaceCall::kDrawString) lastString = i;
    if (calls[i].op == SurfaceCall::kFillRect &&
        calls[i].color == qelui::pictor::GetColor(qelui::pictor::kTheme_ScrollTrack)) {
      lastTrack = i;
    }
  }
  EXPECT_GT(lastTrack, lastString);
}

struct RangeCase {
  char const* name;
  int lines;
  float extentEnd;
  float valueEnd;
  bool disabled;
};

TEST_F(ScriptViewDrawingTest, TheFirstPaintSetsTheScrollRangeToTheRows) {
  // 100 high: a visible window of 98; the extent ends 2 above the baseline a next row would have.
  RangeCase const cases[] = {
      {"no lines", 0, 13, 13, true},
      {"two lines", 2, 15 + 2 * 16 - 2, 45, true},
      {"twenty lines", 20, 15 + 20 * 16 - 2, 98, false},
  };
  for (RangeCase const& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = MakeView(DialogueProvider(NumberedLines(c.lines)), 300.0f, 100.0f);
    auto const surface = Paint(view);
    EXPECT_FLOAT_EQ(view->Bar()->GetExtent().second, c.extentEnd);
    EXPECT_FLOAT_EQ(view->Bar()->GetValue().first, 0.0f);
    EXPECT_FLOAT_EQ(view->Bar()->GetValue().second, c.valueEnd);
    EXPECT_EQ(view->Bar()->UI_IsDisabled(), c.disabled);
    if (c.lines == 0) {
      EXPECT_TRUE(Strings(*surface).empty());
    }
  }
}

TEST_F(ScriptViewDrawingTest, RowsAreDrawnAtTheScrollOffset) {
  auto view = MakeView(DialogueProvider(NumberedLines(20)), 300.0f, 100.0f);
  Paint(view);
  view->Bar()->SetValue(qelui::controls::UI_ScrollBar::Range(40, 138));
  std::vector<std::pair<float, std::string>> const rows = Rows(*Paint(view));
  // Line 2 (baseline 47) is the first row in view, drawn at 47 - 42.
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), (std::pair<float, std::string>(5, "line 2")));
  EXPECT_EQ(rows.back().second, "line 8");
}

TEST_F(ScriptViewDrawingTest, APaintOfALongScriptDrawsOnlyTheRowsNearTheWindow) {
  auto view = MakeView(DialogueProvider(NumberedLines(2000)), 300.0f, 100.0f);
  Paint(view);
  view->Bar()->SetValue(qelui::controls::UI_ScrollBar::Range(16000, 16098));
  auto const surface = Paint(view);
  // About seven rows show; each row draws four strings. Rows far outside are not drawn at all.
  auto const strings = surface->Calls(SurfaceCall::kDrawString);
  EXPECT_LT(strings.size(), 4u * 12u);
  EXPECT_EQ(Rows(*surface).front().second, "line 1000");
}

TEST_F(ScriptViewDrawingTest, AResizeRewrapsAndKeepsTheMiddleOfTheWindow) {
  std::vector<Item> items = NumberedLines(40);
  items.push_back(Say("A", "aaaa bbbb cccc dddd"));
  auto view = MakeView(DialogueProvider(items), 300.0f, 100.0f);
  Paint(view);
  EXPECT_FLOAT_EQ(view->Bar()->GetExtent().second, 15 + 41 * 16 - 2);
  view->Bar()->SetValue(qelui::controls::UI_ScrollBar::Range(200, 298));

  view->UI_SetLocalRectF(RectT<float>(0, 0, 100, 60));
  Paint(view);
  // The last line now takes two rows; the window (58 high) keeps its middle, 249.
  EXPECT_FLOAT_EQ(view->Bar()->GetExtent().second, 15 + 42 * 16 - 2);
  EXPECT_FLOAT_EQ(view->Bar()->GetValue().first, 220);
  EXPECT_FLOAT_EQ(view->Bar()->GetValue().second, 278);
}

TEST_F(ScriptViewDrawingTest, ChangingOnlyTheSearchTermLeavesTheScrollRangeAlone) {
  auto view = MakeView(DialogueProvider(NumberedLines(40)), 300.0f, 100.0f);
  Paint(view);
  view->Bar()->SetValue(qelui::controls::UI_ScrollBar::Range(205, 303));
  view->SetCurrentSearchTerm(u"line");
  auto const surface = Paint(view);
  EXPECT_FLOAT_EQ(view->Bar()->GetValue().first, 205);
  EXPECT_FALSE(Fills(*surface, kHitFill).empty());
}

TEST_F(ScriptViewDrawingTest, NewDialogueRecomputesTheRange) {
  auto const provider = DialogueProvider(NumberedLines(40));
  auto view = MakeView(provider, 300.0f, 100.0f);
  Paint(view);
  view->Bar()->SetValue(qelui::controls::UI_ScrollBar::Range(500, 598));
  provider->ResetPacket(qeltest::XMPPacket(scripttest::DialogueBody(NumberedLines(3))));
  Paint(view);
  EXPECT_FLOAT_EQ(view->Bar()->GetExtent().second, 15 + 3 * 16 - 2);
  EXPECT_FLOAT_EQ(view->Bar()->GetValue().first, 0);
  EXPECT_TRUE(view->Bar()->UI_IsDisabled());
}

// ---- Real pixels -------------------------------------------------------------------------------

TEST_F(ScriptViewDrawingTest, TheSampleClipPaintsReadableRowsWithCairo) {
  auto const provider = boost::make_shared<qelmetadata::FileProvider>(scripttest::SampleClipPath());
  auto view = MakeView(provider, 360.0f, 120.0f);
  qelui::pictor::CairoSupplier cairo;
  auto surface = cairo.CreateCairoSurface(360, 120);
  Pictor pictor(&cairo, surface.get());
  view->UI_Draw(&pictor);
  // QEL_SCRIPT_VIEW_PNG names a file to write the paint to, for looking at it.
  if (char const* out = std::getenv("QEL_SCRIPT_VIEW_PNG")) surface->WritePNG(out);

  auto const rgb = [&](int x, int y) { return surface->GetPixel(x, y); };
  // Opaque and within a rounding step of colour in every channel.
  auto const near = [](unsigned int pixel, ColorRGBA const& c) {
    auto const close = [](unsigned int byte, float v) {
      return std::abs(int(byte) - int(v * 255.0f + 0.5f)) <= 1;
    };
    return (pixel >> 24) == 0xFFu && close((pixel >> 16) & 0xFFu, c.red) &&
           close((pixel >> 8) & 0xFFu, c.green) && close(pixel & 0xFFu, c.blue);
  };
  EXPECT_TRUE(near(rgb(0, 60), qelui::pictor::GetColor(qelui::pictor::kTheme_ViewFrame)));
  EXPECT_TRUE(near(rgb(359, 60), qelui::pictor::GetColor(qelui::pictor::kTheme_ViewFrame)));
  // Right of where any text may reach, left of the scroll bar: the first row's band.
  EXPECT_TRUE(near(rgb(344, 8), BandColour()));
  // The scroll bar's track lies over the band's last units.
  EXPECT_TRUE(near(rgb(347, 60), qelui::pictor::GetColor(qelui::pictor::kTheme_ScrollTrack)));
  // The first row's glyphs ink a good number of its pixels.
  int inked = 0;
  for (int x = 2; x < 340; ++x) {
    for (int y = 4; y < 14; ++y) inked += !near(rgb(x, y), BandColour());
  }
  EXPECT_GT(inked, 100);
}

}  // namespace
}  // namespace qelmetadataui
