// Reaching transcript words without the mouse: the search term and stepping through its
// occurrences, the word at a media time, Tab traversal word by word or match by match, the keys
// that start editing, and focus arriving from outside.

#include <qelmetadataui/TextTranscriptEditorView.h>

#include <string>
#include <vector>
#include <boost/intrusive_ptr.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <qelcore/Strings.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

#include "support/MetadataFixtures.h"
#include "support/TranscriptFixtures.h"

namespace qelmetadataui {
namespace {

using qelcore::utility::UTF16to8;
using qelui::controls::UI_ScrollBar;
using qelui::controls::UI_TextEdit;
using qelui::ui::KeyboardEvent;
using qelui::ui::ModifierFlags;
using qeltest::Ms;
using qeltest::Timed;
using qeltest::TranscriptWord;
using RectF = qelcore::geom::RectT<float>;

// Held with Return, it stops the key from starting an edit. Shift+Tab goes through root->Tab(true)
// instead.
constexpr unsigned char kShift = qelui::ui::kModifier_Shift;
// While a search term is set, Tab moves from match to match; with this modifier held it moves to
// the neighbouring word, matching or not.
constexpr unsigned char kStepWords = qelui::ui::kModifier_Alt;

// A window holding a text field and, after it, the transcript view; the view's listener records
// every word it is told of ("" for none).
class TranscriptSearchTest : public ::testing::Test {
 protected:
  // Builds a whole new window each time, so a test that loops over cases starts every case with no
  // selection, no search term and a hidden editor.
  void Show(std::vector<TranscriptWord> const& words) {
    ShowProvider(qeltest::TranscriptProvider(words));
  }

  // The text field is added before the view, and the focus order follows from that: Tab from the
  // field reaches the view, and Shift+Tab out of the view reaches the field. The closing paint
  // gives the view its first full layout and so its scroll range.
  void ShowProvider(boost::shared_ptr<qelmetadata::PacketProvider> const& p) {
    provider = p;
    root = qelui::testing::RootWindow::Create(300.0f, 120.0f, &supplier);
    before.reset(new UI_TextEdit());
    before->UI_SetLocalRectF(RectF(0, 0, 80, 20));
    root->ChildPushBack(before);
    view.reset(new TextTranscriptEditorView(provider));
    view->UI_SetLocalRectF(RectF(0, 20, 300, 100));
    root->ChildPushBack(view);
    // The function writes to the fixture through this, so it must not be called once the fixture
    // is gone. A null word is recorded as an empty string, which lets a test tell "told of no
    // word" from "not told at all", where heard stays empty.
    listener = boost::make_shared<TextTranscriptEditorView::SelectedWordFunction>(
        [this](WordInfo const* word) {
          heard.push_back(word != nullptr ? UTF16to8(word->text) : "");
        });
    view->NotifyOnSelectedWordChanged(listener);
    Paint();
  }

  // Tests that read the scroll bar paint first, because a requested scroll takes effect during the
  // paint, not in the call that asks for it.
  void Paint() { root->PaintToNewSurface(); }

  // The selected word's text; "" for none.
  std::string Selected() const {
    WordInfo const* word = view->SelectedWord();
    return word != nullptr ? UTF16to8(word->text) : "";
  }

  // Passes false for the notify argument, so setting up a selection leaves heard untouched.
  void Select(long ms) { view->SelectWordAtTimecode(Ms(ms), false); }

  // The casts here and in Editor() are unchecked and rely on the view's child order: scroll bar at
  // 0, editor at 1. If the view adds its children in another order, both accessors must change
  // with it.
  UI_ScrollBar& Bar() const { return static_cast<UI_ScrollBar&>(*view->UI_GetChild(0)); }
  UI_TextEdit& Editor() const { return static_cast<UI_TextEdit&>(*view->UI_GetChild(1)); }
  qelui::ui::UI_Node* Focus() const {
    return qelui::ui::UI_NodeManager::Get(false)->GetKeyboardFocus();
  }
  // Both conditions matter: the editor may be hidden while the view itself has the focus, and a
  // shown editor without the focus takes no typing.
  bool Editing() const { return Editor().UI_IsShown() && Focus() == &Editor(); }

  // Declared first so that it is built before the window and the view and destroyed after them.
  // The supplier likewise precedes root, which is created with a pointer to it.
  qeltest::ScopedMetadataFramework framework;
  qelui::pictor::RecordingSupplier supplier;
  boost::shared_ptr<qelmetadata::PacketProvider> provider;
  qelui::testing::RootWindowP root;
  boost::intrusive_ptr<UI_TextEdit> before;
  boost::intrusive_ptr<TextTranscriptEditorView> view;
  TextTranscriptEditorView::SelectedWordListener listener;
  // Show() does not empty this, so a test that counts notifications clears it right before the
  // step it checks.
  std::vector<std::string> heard;
};

// Abc 0-400, x 400-800, cab 800-1200.
std::vector<TranscriptWord> const kAbcXCab = {Timed("Abc", 0, 400), Timed("x", 400, 400),
                                               Timed("cab", 800, 400)};

// Search -----------------------------------------------------------------------------------------

TEST_F(TranscriptSearchTest, StepsThroughMatchesWithoutWrapping) {
  Show(kAbcXCab);
  // The term is kept in lower case and matched without regard to case: "ab" is found in "Abc" and
  // "cab" but not in "x". Setting it selects nothing by itself.
  view->SetCurrentSearchTerm(u"aB");
  EXPECT_EQ(view->CurrentSearchTerm(), u"ab");
  EXPECT_EQ(Selected(), "");

  // With no word selected there is no next match, and the previous one is the last match.
  EXPECT_FALSE(view->HasNextSearchOccurrence());
  EXPECT_TRUE(view->HasPreviousSearchOccurrence());
  EXPECT_TRUE(view->SelectPreviousSearchOccurrence());
  EXPECT_EQ(Selected(), "cab");

  EXPECT_FALSE(view->HasNextSearchOccurrence());
  EXPECT_TRUE(view->SelectPreviousSearchOccurrence());
  EXPECT_EQ(Selected(), "Abc");
  EXPECT_FALSE(view->HasPreviousSearchOccurrence());
  EXPECT_TRUE(view->HasNextSearchOccurrence());
  EXPECT_TRUE(view->SelectNextSearchOccurrence());
  EXPECT_EQ(Selected(), "cab");

  // A failed step clears the selection.
  heard.clear();
  // The selection is on "cab", the last match. The step does not wrap round to "Abc"; it fails,
  // and the listener hears of the lost selection exactly once.
  EXPECT_FALSE(view->SelectNextSearchOccurrence());
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(heard, std::vector<std::string>{""});
}

// An empty term matches no word rather than every word. The step still counts as a failed one, so
// the selected "Abc" is dropped.
TEST_F(TranscriptSearchTest, EmptyTermFindsNothingToStepTo) {
  Show(kAbcXCab);
  Select(0);
  EXPECT_FALSE(view->HasNextSearchOccurrence());
  EXPECT_FALSE(view->HasPreviousSearchOccurrence());
  EXPECT_FALSE(view->SelectNextSearchOccurrence());
  EXPECT_EQ(Selected(), "");
}

TEST_F(TranscriptSearchTest, SameTermInAnyCaseChangesNothingAndEmptyTermClearsAndScrollsToTop) {
  // Twelve lines of ten words; the last match of "w11", w119, ends the last line.
  Show(qeltest::NumberedWords(120));
  // Matches w110 to w119, the whole last line, but not w011, which has a 0 after the w. With
  // nothing selected, the step back therefore lands on w119, the last match.
  view->SetCurrentSearchTerm(u"w11");
  ASSERT_TRUE(view->SelectPreviousSearchOccurrence());
  EXPECT_EQ(Selected(), "w119");
  Paint();
  ASSERT_GT(Bar().GetValue().first, 0.0f);

  heard.clear();
  // Lower-cased, this equals the current term, so the call returns with the selection kept and
  // nobody notified.
  view->SetCurrentSearchTerm(u"W11");
  EXPECT_EQ(Selected(), "w119");
  EXPECT_TRUE(heard.empty());

  // Unlike the repeated term, this is a change: it clears the selection, notifies once, and the
  // next paint brings the view back to the top.
  view->SetCurrentSearchTerm(u"");
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(heard, std::vector<std::string>{""});
  Paint();
  EXPECT_EQ(Bar().GetValue().first, 0.0f);
}

TEST_F(TranscriptSearchTest, ReloadKeepsTheTerm) {
  Show(kAbcXCab);
  view->SetCurrentSearchTerm(u"CAB");
  // The new transcript is searched with the old term: stepping back without a selection finds its
  // only match, "cab".
  view->ResetTranscriptProvider(qeltest::TranscriptProvider(kAbcXCab));
  EXPECT_EQ(view->CurrentSearchTerm(), u"cab");
  EXPECT_TRUE(view->SelectPreviousSearchOccurrence());
  EXPECT_EQ(Selected(), "cab");
}

// Selection by time -------------------------------------------------------------------------------

struct TimeCase {
  char const* name;
  long selectedMs;  // a time inside the word selected first; -1: none
  long timeMs;
  char const* expected;
};

// Reuses the search fixture, so each case gets its own window and can select a word before the
// lookup under test.
class TranscriptTimecodeTest : public TranscriptSearchTest,
                               public ::testing::WithParamInterface<TimeCase> {};

// a 100-400, b 500-900, c 900-1300, d 1300-1300 (no duration).
TEST_P(TranscriptTimecodeTest, SelectsTheWordAtATime) {
  TimeCase const& c = GetParam();
  Show({Timed("a", 100, 300), Timed("b", 500, 400), Timed("c", 900, 400), Timed("d", 1300, 0)});
  if (c.selectedMs >= 0) Select(c.selectedMs);
  view->SelectWordAtTimecode(Ms(c.timeMs), true);
  EXPECT_EQ(Selected(), c.expected);
}

// With nothing selected, the result is the last word that starts at or before the time, or the
// first word if none does: 450 lies in the gap and gives a, 1300 gives d although c ends there. A
// selected word is kept up to and including its end: with b (500-900) selected, 900 stays on b
// although c starts there, and 901 moves to c.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranscriptTimecodeTest,
    ::testing::Values(TimeCase{"BeforeTheFirstWord", -1, 0, "a"},
                      TimeCase{"AtAWordsStart", -1, 500, "b"},
                      TimeCase{"InsideAWord", -1, 700, "b"},
                      TimeCase{"InAGapTheEarlierWord", -1, 450, "a"},
                      TimeCase{"AtTheLastStart", -1, 1300, "d"},
                      TimeCase{"AfterTheLastWord", -1, 9000, "d"},
                      TimeCase{"SelectedWordKeptToItsEnd", 600, 900, "b"},
                      TimeCase{"SelectedWordLeftAfterItsEnd", 600, 901, "c"}),
    [](::testing::TestParamInfo<TimeCase> const& info) { return std::string(info.param.name); });

TEST_F(TranscriptSearchTest, TimecodeRepaintsAtOnceAndNotifiesOnlyWhenAsked) {
  Show(kAbcXCab);
  auto* const manager = qelui::ui::UI_NodeManager::Get(false);
  // Only differences from this count are compared, since building the window may already have
  // added to it.
  unsigned long const updates = manager->GetUpdateNowCount();
  view->SelectWordAtTimecode(Ms(500), false);
  EXPECT_EQ(Selected(), "x");
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(manager->GetUpdateNowCount(), updates + 1);

  view->SelectWordAtTimecode(Ms(600), true);  // inside the selected word
  EXPECT_EQ(manager->GetUpdateNowCount(), updates + 1);
  view->SelectWordAtTimecode(Ms(1000), true);
  // The time 500 was passed without asking for a notice, and 600 asked for one but changed
  // nothing, so only the move to "cab" is heard.
  EXPECT_EQ(heard, std::vector<std::string>{"cab"});
  EXPECT_EQ(manager->GetUpdateNowCount(), updates + 2);
}

// Keyboard traversal ------------------------------------------------------------------------------

TEST_F(TranscriptSearchTest, TabStepsWordByWordAndLeavesAfterTheLast) {
  Show(kAbcXCab);
  // 400 is both the end of "Abc" and the start of "x". It selects "x" because no word was selected
  // before; with "Abc" selected it would have stayed there.
  Select(400);
  // Taking the focus directly leaves the selected word alone, whereas focus arriving by Tab would
  // open the editor on it.
  view->UI_GainKeyboardFocus();
  root->Tab();
  EXPECT_EQ(Selected(), "cab");
  EXPECT_EQ(Focus(), view.get());
  EXPECT_FALSE(Editor().UI_IsShown());

  // After the last word the focus stays once with nothing selected, then leaves.
  root->Tab();
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(Focus(), view.get());
  root->Tab();
  // Neither the view nor one of its children, such as the scroll bar or the editor, may hold the
  // focus now; no focus at all is accepted too.
  EXPECT_NE(Focus(), view.get());
  EXPECT_FALSE(Focus() != nullptr && Focus()->UI_IsChildOf(view.get()));
}

TEST_F(TranscriptSearchTest, ShiftTabStepsBackAndLeavesFromTheFirstWord) {
  Show(kAbcXCab);
  Select(400);
  view->UI_GainKeyboardFocus();
  root->Tab(true);
  EXPECT_EQ(Selected(), "Abc");
  EXPECT_EQ(Focus(), view.get());
  // Going backwards has no extra stop: the same key press clears the selection and hands the focus
  // to the field.
  root->Tab(true);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(Focus(), before.get());
}

TEST_F(TranscriptSearchTest, TabWithSearchStepsMatchByMatchAndTheModifierStepsWords) {
  Show(kAbcXCab);
  view->SetCurrentSearchTerm(u"ab");
  Select(0);
  view->UI_GainKeyboardFocus();
  // From "Abc" to "x", which does not contain "ab": the modifier ignores the search. The plain
  // Tabs below start from there, back to the match before "x", then past "x" to "cab".
  root->Key(qelui::ui::kKeyCode_Tab, ModifierFlags(kStepWords));
  EXPECT_EQ(Selected(), "x");
  root->Tab(true);
  EXPECT_EQ(Selected(), "Abc");
  root->Tab();
  EXPECT_EQ(Selected(), "cab");
  EXPECT_EQ(Focus(), view.get());

  // No earlier match from the first one: the selection is cleared and the focus leaves.
  Select(0);
  root->Tab(true);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(Focus(), before.get());
}

TEST_F(TranscriptSearchTest, TabWhileEditingStepsToTheNeighbourWithTheFocusOnTheView) {
  struct Case { bool backward; char const* selected; };
  Case const cases[] = {{false, "cab"}, {true, "Abc"}};
  for (Case const& c : cases) {
    Show(kAbcXCab);
    Select(400);
    view->UI_GainKeyboardFocus();
    root->Key(qelui::ui::kKeyCode_Return);
    ASSERT_TRUE(Editing());
    // The focus is in the editor, a child of the view, when Tab arrives. The step must close the
    // editor and give the focus back to the view, and the neighbour is selected without being
    // edited.
    root->Tab(c.backward);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Focus(), view.get()) << c.selected;
    EXPECT_FALSE(Editor().UI_IsShown()) << c.selected;
  }
}

TEST_F(TranscriptSearchTest, TabThatLeavesTheViewWhileEditingMovesOnFromTheView) {
  struct Case { char const* name; char16_t const* term; long editedMs; bool backward; };
  // The window holds only the text field and the view: either way the focus goes to the field.
  Case const cases[] = {{"Shift+Tab from the first word", u"", 0, true},
                        {"Shift+Tab from the first match", u"x", 400, true},
                        {"Tab from the last match", u"ab", 900, false}};
  for (Case const& c : cases) {
    Show(kAbcXCab);
    // Set before the word is selected, because a change of term can clear the selection.
    view->SetCurrentSearchTerm(c.term);
    Select(c.editedMs);
    view->UI_GainKeyboardFocus();
    root->Key(qelui::ui::kKeyCode_Return);
    ASSERT_TRUE(Editing()) << c.name;
    // In the last case the focus leaves at once, without the stop that Tab makes after the last
    // word when no term is set.
    root->Tab(c.backward);
    EXPECT_EQ(Selected(), "") << c.name;
    EXPECT_EQ(Focus(), before.get()) << c.name;
    EXPECT_FALSE(Editor().UI_IsShown()) << c.name;
  }
}

TEST_F(TranscriptSearchTest, ReturnAndEnterWithoutModifiersStartEditingTheSelectedWord) {
  struct Case {
    char const* name;
    qelui::ui::KeyboardCode code;
    unsigned char modifiers;
    bool edits;
  };
  Case const cases[] = {{"Return", qelui::ui::kKeyCode_Return, 0, true},
                        {"Enter", qelui::ui::kKeyCode_Enter, 0, true},
                        {"Shift+Return", qelui::ui::kKeyCode_Return, kShift, false},
                        {"Escape", qelui::ui::kKeyCode_Escape, 0, false}};
  for (Case const& c : cases) {
    Show(kAbcXCab);
    Select(400);
    view->UI_GainKeyboardFocus();
    root->Key(c.code, ModifierFlags(c.modifiers));
    EXPECT_EQ(Editing(), c.edits) << c.name;
    // Holds in the cases that do not edit as well: the editor receives the word's text on
    // selection, not when editing starts.
    EXPECT_EQ(Editor().GetValue(), u"x") << c.name;
  }
}

TEST_F(TranscriptSearchTest, KeysAreConsumedOnlyWithAWordSelected) {
  Show(kAbcXCab);
  view->UI_GainKeyboardFocus();
  KeyboardEvent const returnDown(qelui::ui::kKeyAction_Down, qelui::ui::kKeyCode_Return);
  KeyboardEvent const returnUp(qelui::ui::kKeyAction_Up, qelui::ui::kKeyCode_Return);
  KeyboardEvent const tabUp(qelui::ui::kKeyAction_Up, qelui::ui::kKeyCode_Tab);
  EXPECT_FALSE(view->UI_DoKeyboardEvent(view.get(), returnDown));
  // Tab is consumed even with no word selected, as long as there is a transcript; Return above is
  // not.
  EXPECT_TRUE(view->UI_DoKeyboardEvent(view.get(), tabUp));
  Select(0);
  // The release of Return is consumed but starts nothing; editing begins on the key press.
  EXPECT_TRUE(view->UI_DoKeyboardEvent(view.get(), returnUp));
  EXPECT_FALSE(Editing());
}

// Focus arriving from outside --------------------------------------------------------------------

TEST_F(TranscriptSearchTest, FocusArrivingByTabEditsTheSelectedFirstOrFirstMatchingWord) {
  struct Case { char const* name; long selectedMs; char16_t const* term; char const* edited; };
  Case const cases[] = {{"selected word", 900, u"", "cab"},
                        {"first word", -1, u"", "Abc"},
                        {"first match", -1, u"x", "x"}};
  // The order of preference is the selected word, then the first match if a term is set, then the
  // first word.
  for (Case const& c : cases) {
    Show(kAbcXCab);
    view->SetCurrentSearchTerm(c.term);
    if (c.selectedMs >= 0) Select(c.selectedMs);
    before->UI_GainKeyboardFocus();
    root->Tab();
    EXPECT_EQ(Selected(), c.edited) << c.name;
    EXPECT_TRUE(Editing()) << c.name;
  }
}

TEST_F(TranscriptSearchTest, FocusPassesOverATranscriptWithNothingToReach) {
  struct Case { char const* name; std::vector<TranscriptWord> words; char16_t const* term; };
  Case const cases[] = {{"no match", kAbcXCab, u"zz"}, {"empty track", {}, u""}};
  for (Case const& c : cases) {
    Show(c.words);
    view->SetCurrentSearchTerm(c.term);
    before->UI_GainKeyboardFocus();
    // Called directly to see the refusal itself: false tells the caller to look further, and the
    // focus must not have moved meanwhile.
    EXPECT_FALSE(view->UI_GainKeyboardFocusFromAdvance()) << c.name;
    EXPECT_EQ(Selected(), "") << c.name;
    EXPECT_EQ(Focus(), before.get()) << c.name;
  }
}

TEST_F(TranscriptSearchTest, WithoutTranscriptEverythingIsInert) {
  ShowProvider(qeltest::ProviderWithoutMetadata());
  view->SetCurrentSearchTerm(u"a");
  // The term is stored even though there is nothing to search.
  EXPECT_EQ(view->CurrentSearchTerm(), u"a");
  EXPECT_FALSE(view->HasNextSearchOccurrence());
  EXPECT_FALSE(view->HasPreviousSearchOccurrence());
  EXPECT_FALSE(view->SelectNextSearchOccurrence());
  EXPECT_FALSE(view->SelectPreviousSearchOccurrence());
  view->SelectWordAtTimecode(Ms(0), true);
  EXPECT_FALSE(view->AdvanceFocus(false, false));
  EXPECT_FALSE(view->UI_GainKeyboardFocusFromAdvance());
  // The view still counts as focusable here; it is only the arrival by Tab, one line up, that it
  // turns down.
  EXPECT_TRUE(view->UI_WantsKeyboardFocus());
  KeyboardEvent const tabUp(qelui::ui::kKeyAction_Up, qelui::ui::kKeyCode_Tab);
  // The same event is consumed once a transcript is present, even without a selected word.
  EXPECT_FALSE(view->UI_DoKeyboardEvent(view.get(), tabUp));
  EXPECT_EQ(Selected(), "");
}

}  // namespace
}  // namespace qelmetadataui
