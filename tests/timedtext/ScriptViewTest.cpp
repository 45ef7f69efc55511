// The script view's model: reading "dialogSequence", joining the items of one speaker, malformed
// dialogue, the provider subscription, the search term and its hits, the wheel and the focus.

#include <cstdlib>
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

#include "ScriptViewFixtures.h"
#include "timedtext/ScriptViewText.h"

namespace qelmetadataui {
namespace {

using qelcore::U16String;
using qelui::ui::UI_NodeManager;
using scripttest::DialogueProvider;
using scripttest::Item;
using scripttest::MakeView;
using scripttest::ProbeView;
using scripttest::ProbeViewP;
using scripttest::Say;
using Texts = std::vector<std::pair<std::string, std::string>>;

// Each test builds a dialogue packet, wraps it in a provider and hands that to a ProbeView, whose
// cached lines are then compared with what the packet should give. Lines are read when a view gets
// its provider and again whenever the provider's packet is reset, so those tests need no paint.
// Wrapped rows, search hits and the scroll bar's state are made while painting, so tests that look
// at them must paint first. The input tests derive from this fixture and put the view in a window,
// where wheel and click events reach it by position.
class ScriptViewTest : public ::testing::Test {
 protected:
  // The count belongs to the node manager shared by all views, so tests compare it with a value
  // taken earlier and never with a fixed number.
  static unsigned long Invalidations() { return UI_NodeManager::Get()->GetInvalidationCount(); }

  /// Paints view once with the recording supplier (so that its layout and hits are made).
  void Paint(ProbeView& view) {
    // Larger than the views painted here, which are at most 300 by 100.
    auto surface = supplier.CreateRecordingSurface(400, 400);
    qelui::pictor::Pictor pictor(&supplier, surface.get());
    view.UI_Draw(&pictor);
  }

  // Fixture members outlive the locals of a test body, so the providers and views made there are
  // gone before this is destroyed.
  qeltest::ScopedMetadataFramework framework;
  // Must outlive every surface and window made from it; the derived fixture's window holds a
  // pointer to it.
  qelui::pictor::RecordingSupplier supplier;
};

// ---- Reading and joining -----------------------------------------------------------------------

struct JoinCase {
  char const* name;
  // Written to the packet in this order; a field left unset gives no element, which differs from
  // an empty one.
  std::vector<Item> items;
  // Expected (character, dialog) pairs once neighbouring items have been joined.
  Texts lines;
};

// Only neighbours join, so "A A B A" gives three lines. One space goes between joined dialogues
// even when one side is empty, hence "one " and " one". An item with both fields empty is dropped
// before speakers are compared, so the A items on either side of it still join.
TEST_F(ScriptViewTest, ConsecutiveItemsOfOneSpeakerJoinIntoOneLine) {
  Item const characterOnly{std::string("A"), boost::none};
  Item const dialogOnly{boost::none, std::string("said")};
  Item const neither{boost::none, boost::none};
  JoinCase const cases[] = {
      {"A A B A",
       {Say("A", "one"), Say("A", "two"), Say("B", "three"), Say("A", "four")},
       {{"A", "one two"}, {"B", "three"}, {"A", "four"}}},
      {"empty dialogue joined last", {Say("A", "one"), Say("A", "")}, {{"A", "one "}}},
      {"empty dialogue joined first", {Say("A", ""), Say("A", "one")}, {{"A", " one"}}},
      {"case matters",
       {Say("Anna", "one"), Say("ANNA", "two")},
       {{"Anna", "one"}, {"ANNA", "two"}}},
      {"empty speaker is a line", {Say("A", "one"), Say("", "two")}, {{"A", "one"}, {"", "two"}}},
      {"empty speakers join", {Say("", "one"), Say("", "two")}, {{"", "one two"}}},
      {"an empty item is skipped",
       {Say("A", "one"), Say("", ""), Say("A", "two")},
       {{"A", "one two"}}},
      {"missing fields read as empty",
       {characterOnly, dialogOnly, neither},
       {{"A", ""}, {"", "said"}}},
  };
  // Each case leaves at least one line, so every view must report data, even where a line's
  // dialogue or speaker is empty.
  for (JoinCase const& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = MakeView(DialogueProvider(c.items));
    EXPECT_EQ(view->Texts(), c.lines);
    EXPECT_TRUE(view->HasYarnelData());
  }
}

TEST_F(ScriptViewTest, ReadsTheSampleClipsDialogue) {
  // Reads a real file from the source tree, where the other tests use packets built in memory.
  auto const provider = boost::make_shared<qelmetadata::FileProvider>(scripttest::SampleClipPath());
  auto view = MakeView(provider);
  Texts const expected = {
      {"ANNA",
       "Good morning everyone, and welcome to the harbour. Today we follow the ferry to the "
       "island."},
      {"MAREK", "Thanks, Anna. The crossing takes about forty minutes."},
      {"ANNA", "And the weather?"},
      {"MAREK", "Clear all day. You will see the lighthouse long before we arrive."}};
  EXPECT_EQ(view->Texts(), expected);
}

TEST_F(ScriptViewTest, NonAsciiTextIsReadAsUTF16) {
  auto view = MakeView(DialogueProvider({Say("Zoë", "Smörgås – på bordet")}));
  // Stops the test here if nothing was read, since indexing an empty vector below would be
  // undefined.
  ASSERT_EQ(view->Lines().size(), 1u);
  EXPECT_EQ(view->Lines()[0].GetCharacter(), u"Zoë");
  EXPECT_EQ(view->Lines()[0].GetDialog(), u"Smörgås – på bordet");
}

// ---- Malformed dialogue ------------------------------------------------------------------------

struct MalformedCase {
  char const* name;
  // Raw XMP placed in the packet as it stands, because DialogueBody can only build well-formed
  // sequences.
  std::string body;
  Texts lines;
};

// Anything other than an array gives no lines. Within an array, items that are not structures are
// skipped without losing their neighbours, and a field that is itself a structure reads as empty
// while the item's other field is kept.
TEST_F(ScriptViewTest, MalformedDialogueGivesWhatCanBeRead) {
  MalformedCase const cases[] = {
      {"no dialogue", "<dc:format>video/mp4</dc:format>", {}},
      {"a simple value, not an array",
       "<xmpScript:dialogSequence>hello</xmpScript:dialogSequence>",
       {}},
      {"a structure, not an array",
       "<xmpScript:dialogSequence "
       "rdf:parseType=\"Resource\"><xmpScript:character>A</xmpScript:character>"
       "</xmpScript:dialogSequence>",
       {}},
      {"simple items between structures",
       "<xmpScript:dialogSequence><rdf:Seq><rdf:li>just text</rdf:li>"
       "<rdf:li rdf:parseType=\"Resource\"><xmpScript:character>A</xmpScript:character>"
       "<xmpScript:dialog>hi</xmpScript:dialog></rdf:li><rdf:li/></rdf:Seq></"
       "xmpScript:dialogSequence>",
       {{"A", "hi"}}},
      {"a field that is itself a structure",
       "<xmpScript:dialogSequence><rdf:Seq><rdf:li rdf:parseType=\"Resource\">"
       "<xmpScript:character rdf:parseType=\"Resource\"><xmpScript:dialog>x</xmpScript:dialog>"
       "</xmpScript:character><xmpScript:dialog>hi</xmpScript:dialog></rdf:li></rdf:Seq>"
       "</xmpScript:dialogSequence>",
       {{"", "hi"}}},
      {"an empty array", "<xmpScript:dialogSequence><rdf:Seq/></xmpScript:dialogSequence>", {}},
  };
  for (MalformedCase const& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = MakeView(qeltest::ProviderFromPacket(c.body));
    EXPECT_EQ(view->Texts(), c.lines);
    // Having data means exactly having at least one line; a dialogue property that yields none
    // counts as no data.
    EXPECT_EQ(view->HasYarnelData(), !c.lines.empty());
  }
}

TEST_F(ScriptViewTest, HugeTextsAreCutToTheLineLimitAndStillWrap) {
  // One speaker whose items together hold more than a line keeps: the joined dialogue stops at
  // the limit. A giant word is cut into rows as wide as the view allows.
  std::string const name(kMaxScriptTextLength * 2, 'N');
  auto view =
      MakeView(DialogueProvider({Say(name, "a"), Say(name, std::string(1000, 'w') + " tail"),
                                 Say(name, std::string(kMaxScriptTextLength, 'f'))}),
               200.0f, 100.0f);
  // The overlong names are cut, yet the three items still count as one speaker and join.
  ASSERT_EQ(view->Lines().size(), 1u);
  ScriptLine const& line = view->Lines()[0];
  EXPECT_EQ(line.GetCharacter().size(), kMaxScriptTextLength);
  // The first two items and the joining spaces take 1 + 1 + 1005 + 1 = 1008 units, so only the
  // start of the third item's run still fits.
  EXPECT_EQ(line.GetDialog().size(), kMaxScriptTextLength);
  // The space between "a" and the giant word comes from joining the first two items.
  EXPECT_EQ(line.GetDialog().substr(0, 3), u"a w");

  Paint(*view);
  U16String joined;
  for (std::size_t i = 0; i < line.GetWrappedLineCount(); ++i) {
    // Only the first row may be empty, when the name leaves no room beside it; an empty row later
    // would mean wrapping made no progress.
    ASSERT_TRUE(i == 0 || !line.GetWrappedLine(i).empty()) << i;
    joined += line.GetWrappedLine(i);
  }
  // Rows put end to end must give back the dialogue, so wrapping neither drops nor repeats a unit,
  // spaces included.
  EXPECT_EQ(joined, line.GetDialog());
  // The name alone is wider than the view: the first row holds no dialogue. A 182-wide row holds
  // 33 units: the giant word takes 30 such rows, its last 10 units share a row with "tail".
  EXPECT_EQ(line.GetWrappedLine(0), u"");
  // The giant word does not fill up the rest of this row but starts on one of its own.
  EXPECT_EQ(line.GetWrappedLine(1), u"a ");
  for (std::size_t i = 2; i <= 31; ++i) ASSERT_EQ(line.GetWrappedLine(i), U16String(33, u'w')) << i;
  EXPECT_EQ(line.GetWrappedLine(32), U16String(10, u'w') + u" tail ");
  // The row before holds only 10 + 6 = 16 units, yet the long run starts a new row instead of
  // using the space left there.
  EXPECT_EQ(line.GetWrappedLine(33), U16String(33, u'f'));
}

TEST_F(ScriptViewTest, CuttingTheLimitNeverSplitsASurrogatePair) {
  U16String text(kMaxScriptTextLength - 1, u'x');
  // This character takes two UTF-16 units, making the text one unit longer than the limit. A plain
  // cut at the limit would keep half of the pair, so the whole pair goes and the result is one
  // unit short.
  text += u"\U0001F600";
  EXPECT_EQ(LimitScriptText(text).size(), kMaxScriptTextLength - 1);
  U16String joined(kMaxScriptTextLength - 1, u'x');
  // Appending meets the same edge: there is room for one unit, the pair needs two, so nothing is
  // added.
  AppendLimitedScriptText(joined, u"\U0001F600");
  EXPECT_EQ(joined.size(), kMaxScriptTextLength - 1);
}

// ---- Provider ----------------------------------------------------------------------------------

TEST_F(ScriptViewTest, FollowsTheProvidersChanges) {
  auto const provider = DialogueProvider({Say("A", "one")});
  auto view = MakeView(provider);
  // The view is not touched between the reset and the check, so the new lines can only come from
  // the provider's notification.
  provider->ResetPacket(
      qeltest::XMPPacket(scripttest::DialogueBody({Say("B", "two"), Say("C", "three")})));
  EXPECT_EQ(view->Texts(), (Texts{{"B", "two"}, {"C", "three"}}));
  provider->ResetPacket(qeltest::XMPPacket("<dc:format>video/mp4</dc:format>"));
  EXPECT_FALSE(view->HasYarnelData());
}

TEST_F(ScriptViewTest, SwitchingProvidersSilencesTheOldOne) {
  auto const first = DialogueProvider({Say("A", "one")});
  auto const second = DialogueProvider({Say("B", "two")});
  auto view = MakeView(first);
  view->ResetMetadataProvider(second);
  EXPECT_EQ(view->Texts(), (Texts{{"B", "two"}}));

  // The old provider is still alive and changes its packet, so a subscription left behind would
  // bring "stale" into the view.
  first->ResetPacket(qeltest::XMPPacket(scripttest::DialogueBody({Say("X", "stale")})));
  EXPECT_EQ(view->Texts(), (Texts{{"B", "two"}}));
  second->ResetPacket(qeltest::XMPPacket(scripttest::DialogueBody({Say("C", "fresh")})));
  EXPECT_EQ(view->Texts(), (Texts{{"C", "fresh"}}));
}

TEST_F(ScriptViewTest, SwitchingToTheSameProviderDoesNothing) {
  auto const provider = DialogueProvider({Say("A", "one")});
  auto view = MakeView(provider);
  unsigned long const before = Invalidations();
  view->ResetMetadataProvider(provider);
  // An unchanged count shows that the call asked for no repaint.
  EXPECT_EQ(Invalidations(), before);
}

TEST_F(ScriptViewTest, EmptyProvidersGiveAnEmptyView) {
  auto view = MakeView(DialogueProvider({Say("A", "one")}));
  view->ResetMetadataProvider(qeltest::ProviderWithoutMetadata());
  EXPECT_FALSE(view->HasYarnelData());
  // Gives the view lines again, so that the switch to a null provider has something to clear.
  view->ResetMetadataProvider(DialogueProvider({Say("A", "one")}));
  view->ResetMetadataProvider(YarnelScriptView::ProviderP());
  EXPECT_FALSE(view->HasYarnelData());
  EXPECT_FALSE(MakeView(YarnelScriptView::ProviderP())->HasYarnelData());
}

TEST_F(ScriptViewTest, ADestroyedViewIsNotCalledByItsProvider) {
  auto const provider = DialogueProvider({Say("A", "one")});
  // A second subscriber on the same provider, which proves that the reset below really sends a
  // notification.
  qeltest::NotificationCounter counter(provider);
  // The returned pointer is a temporary holding the only reference, so the view is destroyed at
  // the end of this statement, before the packet changes.
  MakeView(provider);  // made and dropped at once
  provider->ResetPacket(qeltest::XMPPacket(scripttest::DialogueBody({Say("B", "two")})));
  EXPECT_EQ(counter.Count(), 1);
}

// ---- Search ------------------------------------------------------------------------------------

TEST_F(ScriptViewTest, SearchTermIsFoldedAndRepaintsOnlyWhenItChanges) {
  auto view = MakeView(DialogueProvider({Say("A", "one")}));
  unsigned long const before = Invalidations();
  view->SetCurrentSearchTerm(u"HarBour");
  EXPECT_EQ(view->CurrentSearchTerm(), u"harbour");
  EXPECT_EQ(Invalidations(), before + 1);
  view->SetCurrentSearchTerm(u"HARBOUR");
  // "HARBOUR" folds to the term already set, so no further repaint is asked for.
  EXPECT_EQ(Invalidations(), before + 1);
}

struct HitCase {
  char const* name;
  char16_t const* term;
  char const* dialog;
  // Half-open ranges of UTF-16 units in the dialogue: {5, 7} covers units 5 and 6.
  std::vector<ScriptLine::Hit> hits;
};

// The search goes on from the end of the last hit: in "aaaaa" the hits for "aa" start at 0 and 2,
// and the fifth letter is left over. An empty term matches nothing, not every position.
TEST_F(ScriptViewTest, HitsAreFoundCaseFoldedLeftToRightWithoutOverlap) {
  HitCase const cases[] = {
      {"two equal letters in four", u"aa", "aaaa", {{0, 2}, {2, 4}}},
      {"three in five", u"aa", "aaaaa", {{0, 2}, {2, 4}}},
      {"case folded", u"an", "Anna and Ian", {{0, 2}, {5, 7}, {10, 12}}},
      {"none", u"xyz", "Anna", {}},
      {"empty term", u"", "Anna", {}},
  };
  for (HitCase const& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = MakeView(DialogueProvider({Say("S", c.dialog)}));
    view->SetCurrentSearchTerm(c.term);
    // Hits are made during the paint, so the term has to be set before it.
    Paint(*view);
    EXPECT_EQ(view->Lines()[0].GetHits(), c.hits);
  }
}

TEST_F(ScriptViewTest, ANewTermOrANewDialogueReplacesTheHits) {
  auto const provider = DialogueProvider({Say("S", "harbour")});
  auto view = MakeView(provider);
  view->SetCurrentSearchTerm(u"har");
  Paint(*view);
  EXPECT_EQ(view->Lines()[0].GetHits(), (std::vector<ScriptLine::Hit>{{0, 3}}));
  view->SetCurrentSearchTerm(u"");
  Paint(*view);
  EXPECT_TRUE(view->Lines()[0].GetHits().empty());
  // The term and the dialogue both change before the next paint, which must search the new text.
  // The old "harbour" would give only {4, 6}; the hit {1, 3} exists only in "you ou".
  view->SetCurrentSearchTerm(u"ou");
  provider->ResetPacket(qeltest::XMPPacket(scripttest::DialogueBody({Say("S", "you ou")})));
  Paint(*view);
  EXPECT_EQ(view->Lines()[0].GetHits(), (std::vector<ScriptLine::Hit>{{1, 3}, {4, 6}}));
}

// ---- Input -------------------------------------------------------------------------------------

class ScriptViewInputTest : public ScriptViewTest {
 protected:
  /// A view of lines lines (one row each) inside a window, painted once.
  ProbeViewP Place(int lines) {
    std::vector<Item> items;
    // Speakers alternate because equal neighbours would join, leaving fewer lines than asked for.
    for (int i = 0; i < lines; ++i) items.push_back(Say(i % 2 ? "B" : "A", "line"));
    ProbeViewP view = MakeView(DialogueProvider(items), 200.0f, 100.0f);
    window->ChildPushBack(view);
    // The paint lays out the rows, from which the scroll bar learns whether there is anything to
    // scroll.
    window->Paint(supplier.CreateRecordingSurface(300, 200).get());
    return view;
  }

  // The supplier is a base class member, so it is constructed before the window and destroyed
  // after it.
  qelui::testing::RootWindowP window = qelui::testing::RootWindow::Create(300, 200, &supplier);
};

TEST_F(ScriptViewInputTest, TheWheelScrollsByLinesWhileThereIsMoreToShow) {
  ProbeViewP view = Place(20);
  // With a disabled bar the wheel would move nothing, and the checks below would say little.
  ASSERT_FALSE(view->Bar()->UI_IsDisabled());
  window->Wheel(qelui::ui::PointT<float>(50, 50), 2.0f);
  // One wheel step moves 16, so two steps give 32 and one step back gives 16.
  EXPECT_FLOAT_EQ(view->Bar()->GetValue().first, 32.0f);
  window->Wheel(qelui::ui::PointT<float>(50, 50), -1.0f);
  EXPECT_FLOAT_EQ(view->Bar()->GetValue().first, 16.0f);
  // A horizontal wheel must leave the vertical position alone.
  window->Wheel(qelui::ui::PointT<float>(50, 50), 3.0f, qelui::ui::kWheelAxis_Horizontal);
  EXPECT_FLOAT_EQ(view->Bar()->GetValue().first, 16.0f);
}

TEST_F(ScriptViewInputTest, TheWheelPassesOnWhileEverythingFits) {
  ProbeViewP view = Place(2);
  EXPECT_TRUE(view->Bar()->UI_IsDisabled());
  auto const wheel = qelui::ui::MouseEvent::Wheel(qelui::ui::PointT<float>(50, 50), 1.0f);
  // Sent straight to the view to see its return value: false means the event was not used.
  EXPECT_FALSE(view->UI_DoMouseEvent(view.get(), wheel));
  EXPECT_FLOAT_EQ(view->Bar()->GetValue().first, 0.0f);
}

TEST_F(ScriptViewInputTest, TakesNoKeyboardFocus) {
  ProbeViewP view = Place(2);
  EXPECT_FALSE(view->UI_WantsKeyboardFocus());
  window->Click(qelui::ui::PointT<float>(50, 50));
  EXPECT_FALSE(view->UI_HasKeyboardFocus(true));
}

TEST_F(ScriptViewInputTest, TheScrollBarSitsAtTheRightEdge) {
  ProbeViewP view = Place(2);
  // The view's own offset of 10 must not show up in the bar's position, which is relative to the
  // view. The bar follows the new size at once, with no paint in between.
  view->UI_SetLocalRectF(qelui::ui::RectT<float>(10, 10, 250, 120));
  qelui::ui::RectT<float> const bar = view->Bar()->UI_GetLocalRectF(true);
  EXPECT_FLOAT_EQ(bar.x, 250.0f - qelui::controls::UI_ScrollBar::GetDefaultSize());
  EXPECT_FLOAT_EQ(bar.y, 0.0f);
  EXPECT_FLOAT_EQ(bar.width, qelui::controls::UI_ScrollBar::GetDefaultSize());
  EXPECT_FLOAT_EQ(bar.height, 120.0f);
}

}  // namespace
}  // namespace qelmetadataui
