// Keyboard focus traversal of the metadata panel: Tab and Shift+Tab pressed through the window
// step through the editable values in display order, enter from the neighbouring nodes and leave
// to them or through the host's focus mover.

#include <qelmetadataui/MetadataView.h>

#include <functional>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <qelmetadata/Providers.h>
#include <qelmetadataui/FocusMover.h>
#include <qelmetadataui/MetadataSectionView.h>
#include <qelmetadataui/MetadataViewCell.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

#include "support/MetadataFixtures.h"
#include "support/MetadataViewFixtures.h"
#include "support/SchemaBuilder.h"

namespace qelmetadataui {
namespace {

using qelmetadata::Path;
using qelui::ui::ModifierFlags;
using qelui::ui::UI_Node;
using RowP = MetadataView::RowP;
using SchemaP = MetadataView::SchemaP;

constexpr float kWidth = 400.0f;
constexpr float kFieldHeight = 20.0f;
constexpr float kPanelTop = 30.0f;
constexpr float kPanelHeight = 300.0f;

constexpr char kBody[] =
    "<shot:title>Harbour</shot:title><shot:locked>yes</shot:locked>"
    "<shot:scene>12A</shot:scene><shot:take>3</shot:take><snd:mixer>Ana</snd:mixer>";

// A provider that refuses writing one path.
class ProviderRefusing : public qelmetadata::PacketProvider {
 public:
  ProviderRefusing(std::string const& packet, Path refused)
      : PacketProvider(packet), refused_(std::move(refused)) {}
  bool CanAccessPath(Path const& path, bool forWriting) const override {
    if (forWriting && path.schemaNamespace == refused_.schemaNamespace &&
        path.propertyPath == refused_.propertyPath) {
      return false;
    }
    return PacketProvider::CanAccessPath(path, forWriting);
  }

 private:
  Path refused_;
};

class RecordingFocusMover : public FocusMover {
 public:
  bool MoveFocusOut(MetadataView* view, bool forward) override {
    moves.push_back({view, forward});
    return true;
  }
  std::vector<std::pair<MetadataView*, bool>> moves;
};

MetadataViewCell* CellOf(RowP const& row) {
  if (!row) return nullptr;
  auto const cellView = row->GetCellView(0);
  return cellView ? dynamic_cast<MetadataViewCell*>(cellView->ChildGet(0).get()) : nullptr;
}

// A window holding a text field, the panel and another text field, in this focus order. Shots
// shows Title, Locked (read-only), Scene and Take (which the provider refuses to write); Sound
// shows Mixer. Both schema rows are open.
class MetadataViewFocusTest : public ::testing::Test {
 protected:
  MetadataViewFocusTest()
      : shots(qeltest::SchemaBuilder("shot", "Shots")
                  .Text("title", "Title")
                  .Text("locked", "Locked")
                  .Text("scene", "Scene")
                  .Text("take", "Take")
                  .Register()),
        sound(qeltest::SchemaBuilder("snd", "Sound").Text("mixer", "Mixer").Register()),
        window(qelui::testing::RootWindow::Create(
            kWidth, kPanelTop + kPanelHeight + 2 * kFieldHeight, &supplier)),
        previous(new qelui::controls::UI_TextEdit),
        view(new qeltest::InspectableMetadataView(
            qelmetadata::MakeSchemaDefinitionRange({shots, sound}))),
        next(new qelui::controls::UI_TextEdit) {
    for (auto const& property : shots->properties) {
      if (property->name == "locked") property->readOnly = true;
    }
    window->ChildPushBack(previous);
    window->ChildPushBack(view);
    window->ChildPushBack(next);
    previous->UI_SetLocalRectF({0, 0, kWidth, kFieldHeight});
    next->UI_SetLocalRectF({0, kPanelTop + kPanelHeight + 5, kWidth, kFieldHeight});
    PlacePanel(kPanelHeight);
    view->SetProvider(boost::make_shared<ProviderRefusing>(
        qeltest::PacketForSchemas({shots, sound}, kBody), S("take")));
    view->SetOpenedSchemaRows({shots, sound});
    window->PaintToNewSurface();
    view->SetFocusOrder(previous.get(), next.get());
  }

  Path S(std::string const& propertyPath) const { return qeltest::SchemaPath(shots, propertyPath); }
  Path N(std::string const& propertyPath) const { return qeltest::SchemaPath(sound, propertyPath); }

  void PlacePanel(float height) { view->UI_SetLocalRectF({0, kPanelTop, kWidth, height}); }

  UI_Node* ValueOf(Path const& path) const {
    MetadataViewCell* const cell = CellOf(view->RowForPath(path));
    return cell != nullptr ? cell->GetChild_Value().get() : nullptr;
  }
  RowP SchemaRow(SchemaP const& schema) const {
    for (auto const& entry : view->SchemaRows()) {
      if (entry.second == schema) return entry.first;
    }
    return RowP();
  }
  static UI_Node* Focus() { return qelui::ui::UI_NodeManager::Get(false)->GetKeyboardFocus(); }
  void Press(bool backward = false, ModifierFlags extra = ModifierFlags()) {
    unsigned char const modifiers = extra.Value() | (backward ? qelui::ui::kModifier_Shift : 0);
    window->Key(qelui::ui::kKeyCode_Tab, ModifierFlags(modifiers));
  }
  static std::string NameOf(UI_Node* node,
                            std::vector<std::pair<UI_Node*, std::string>> const& names) {
    for (auto const& name : names) {
      if (name.first == node) return name.second;
    }
    return node == nullptr ? "nothing" : "another node";
  }
  // The focus after each of count presses, named.
  // The values are looked up after each press: Tab builds the views of rows it scrolls to.
  std::vector<std::string> FocusWalk(bool backward, int count) {
    std::vector<std::string> walk;
    for (int i = 0; i < count; ++i) {
      Press(backward);
      std::vector<std::pair<UI_Node*, std::string>> names = {{previous.get(), "previous"},
                                                             {next.get(), "next"}};
      for (char const* name : {"title", "locked", "scene", "take"})
        names.push_back({ValueOf(S(name)), name});
      names.push_back({ValueOf(N("mixer")), "mixer"});
      walk.push_back(NameOf(Focus(), names));
    }
    return walk;
  }
  // Tab from the node before the panel reaches the node after it, and Shift+Tab comes back.
  void ExpectTabPassesThePanelOver() {
    previous->UI_GainKeyboardFocus();
    Press();
    EXPECT_EQ(Focus(), next.get());
    Press(true);
    EXPECT_EQ(Focus(), previous.get());
  }
  // The rows built anew, as the host's new path sets take effect, and painted.
  void Rebuild() {
    view->RefilterMetadataFieldsForRapidFindString();
    window->PaintToNewSurface();
  }

  qeltest::ScopedMetadataFramework framework;
  SchemaP const shots;
  SchemaP const sound;
  qelui::pictor::RecordingSupplier supplier;
  qelui::testing::RootWindowP window;
  boost::intrusive_ptr<qelui::controls::UI_TextEdit> previous;
  qeltest::InspectableMetadataViewP view;
  boost::intrusive_ptr<qelui::controls::UI_TextEdit> next;
};

// --- Stepping through the panel ------------------------------------------------------------------

TEST_F(MetadataViewFocusTest,
       TabEntersFromThePreviousNodeAndStepsOverReadOnlyUnwritableAndSchemaRows) {
  previous->UI_GainKeyboardFocus();
  EXPECT_EQ(FocusWalk(false, 4), (std::vector<std::string>{"title", "scene", "mixer", "next"}));
}

TEST_F(MetadataViewFocusTest, ShiftTabEntersFromTheNextNodeAndWalksBackToThePreviousOne) {
  next->UI_GainKeyboardFocus();
  EXPECT_EQ(FocusWalk(true, 4), (std::vector<std::string>{"mixer", "scene", "title", "previous"}));
}

TEST_F(MetadataViewFocusTest, RowsUnderClosedParentsAreSkipped) {
  view->GetTree()->ToggleRowByUser(SchemaRow(shots));
  window->PaintToNewSurface();
  previous->UI_GainKeyboardFocus();
  EXPECT_EQ(FocusWalk(false, 2), (std::vector<std::string>{"mixer", "next"}));
}

TEST_F(MetadataViewFocusTest, WithoutFocusableRowsTabPassesFromTheHeaderRowStraightToTheNextNode) {
  view->GetTree()->ToggleRowByUser(SchemaRow(shots));
  view->GetTree()->ToggleRowByUser(SchemaRow(sound));
  window->PaintToNewSurface();
  previous->UI_GainKeyboardFocus();
  Press();
  EXPECT_EQ(Focus(), next.get());
}

TEST_F(MetadataViewFocusTest, TabScrollsTheNextValueIntoViewAndFocusesItsNewlyBuiltViews) {
  // Room for three rows: Mixer is out of sight, and has no views, until Tab reaches it.
  PlacePanel(3 * view->GetTree()->GetRowHeight());
  window->PaintToNewSurface();
  RowP const mixer = view->RowForPath(N("mixer"));
  ASSERT_FALSE(view->GetTree()->IsRowVisible(mixer));

  ValueOf(S("scene"))->UI_GainKeyboardFocus();
  Press();
  EXPECT_TRUE(view->GetTree()->IsRowVisible(mixer));
  ASSERT_NE(ValueOf(N("mixer")), nullptr);
  EXPECT_EQ(Focus(), ValueOf(N("mixer")));
}

TEST_F(MetadataViewFocusTest, TabSkipsRowsWhoseValueCannotTakeTheFocus) {
  using Walk = std::vector<std::string>;
  struct Case {
    char const* name;
    std::function<void(MetadataView&)> set;
    Walk forward;   // from the node before the panel
    Walk backward;  // from the node after it
  } const cases[] = {
      {"a disabled row", [&](MetadataView& v) { v.SetDisabledPaths({S("scene")}); },
       {"title", "mixer", "next"}, {"mixer", "title", "previous"}},
      {"a row read-only for the host", [&](MetadataView& v) { v.SetReadOnlyPaths({S("scene")}); },
       {"title", "mixer", "next"}, {"mixer", "title", "previous"}},
      {"the last row disabled", [&](MetadataView& v) { v.SetDisabledPaths({N("mixer")}); },
       {"title", "scene", "next"}, {"scene", "title", "previous"}},
      {"the first row read-only", [&](MetadataView& v) { v.SetReadOnlyPaths({S("title")}); },
       {"scene", "mixer", "next"}, {"mixer", "scene", "previous"}},
  };
  // With room for every row, and with room for three, where rows below have no views until Tab
  // scrolls to them.
  for (float const height : {kPanelHeight, 3 * view->GetTree()->GetRowHeight()}) {
    for (Case const& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (height < kPanelHeight ? ", three rows shown" : ""));
      view->SetDisabledPaths({});
      view->SetReadOnlyPaths({});
      c.set(*view);
      PlacePanel(height);
      Rebuild();
      previous->UI_GainKeyboardFocus();
      EXPECT_EQ(FocusWalk(false, 3), c.forward);
      Rebuild();
      next->UI_GainKeyboardFocus();
      EXPECT_EQ(FocusWalk(true, 3), c.backward);
    }
  }
}

TEST_F(MetadataViewFocusTest, ValuesHiddenForWantOfMetadataAreSkipped) {
  // Without metadata every value control is hidden, whether built now or when Tab reaches it.
  for (float const height : {kPanelHeight, 3 * view->GetTree()->GetRowHeight()}) {
    SCOPED_TRACE(height);
    PlacePanel(height);
    view->SetProvider(qeltest::ProviderWithoutMetadata());
    window->PaintToNewSurface();
    ExpectTabPassesThePanelOver();
  }
}

TEST_F(MetadataViewFocusTest, AHiddenPanelPassesTheFocusOnInTheDirectionItWasGoing) {
  view->UI_Show(false);
  ExpectTabPassesThePanelOver();
}

TEST_F(MetadataViewFocusTest, APanelInASectionTheUserClosedPassesTheFocusOn) {
  boost::intrusive_ptr<MetadataSectionView> const section(new MetadataSectionView(u"Metadata"));
  window->ChildInsert(1, section);
  section->UI_SetLocalRectF({0, kPanelTop - 5, kWidth, kPanelHeight});
  section->GetContentView()->ChildPushBack(view);
  window->PaintToNewSurface();
  previous->UI_GainKeyboardFocus();
  Press();
  ASSERT_EQ(Focus(), ValueOf(S("title")));  // open, the panel takes the focus

  window->Click(qelui::testing::RootWindow::PointIn(section.get(), {kWidth / 2, 5}));  // the header
  ASSERT_FALSE(section->GetOpened());
  ExpectTabPassesThePanelOver();
}

// --- Leaving the panel ---------------------------------------------------------------------------

TEST_F(MetadataViewFocusTest, AFocusMoverTakesTheFocusOutAtEitherEndInsteadOfTheNeighbours) {
  RecordingFocusMover mover;
  view->SetFocusMover(&mover);
  ValueOf(N("mixer"))->UI_GainKeyboardFocus();
  Press();
  ValueOf(S("title"))->UI_GainKeyboardFocus();
  Press(true);

  ASSERT_EQ(mover.moves.size(), 2u);
  EXPECT_EQ(mover.moves[0], std::make_pair(static_cast<MetadataView*>(view.get()), true));
  EXPECT_EQ(mover.moves[1], std::make_pair(static_cast<MetadataView*>(view.get()), false));
  // The mover decides; the panel itself moves no focus.
  EXPECT_EQ(Focus(), ValueOf(S("title")));
}

TEST_F(MetadataViewFocusTest, WithoutFocusOrderOnlyAFocusMoverLeavesThePanel) {
  view->SetFocusOrder(nullptr, nullptr);
  ValueOf(S("title"))->UI_GainKeyboardFocus();
  Press();
  EXPECT_EQ(Focus(), ValueOf(S("scene")));  // inside the panel the view still takes Tab
  ValueOf(N("mixer"))->UI_GainKeyboardFocus();
  Press();
  EXPECT_EQ(Focus(), ValueOf(N("mixer")));

  RecordingFocusMover mover;
  view->SetFocusMover(&mover);
  Press();
  EXPECT_EQ(mover.moves.size(), 1u);
}

TEST_F(MetadataViewFocusTest, ANewFocusOrderReplacesTheNeighboursAndKeepsTheViewWatchingTabKeys) {
  // The old registration goes before the new one is made: ended after it, it would take the view
  // out of the filters altogether.
  boost::intrusive_ptr<qelui::controls::UI_TextEdit> const other(new qelui::controls::UI_TextEdit);
  window->ChildInsert(0, other);
  other->UI_SetLocalRectF({0, 0, 10, 10});
  view->SetFocusOrder(other.get(), next.get());

  other->UI_GainKeyboardFocus();
  Press();
  EXPECT_EQ(Focus(), ValueOf(S("title")));
  ValueOf(N("mixer"))->UI_GainKeyboardFocus();
  Press();
  EXPECT_EQ(Focus(), next.get());
  Press(true);
  EXPECT_EQ(Focus(), ValueOf(N("mixer")));
}

// --- Which keys are the panel's ------------------------------------------------------------------

TEST_F(MetadataViewFocusTest, OnlyTabAndShiftTabWithOrWithoutCapsLockAreThePanels) {
  // At the panel's last (first) value, a Tab (Shift+Tab) that the panel takes goes to the focus
  // mover; one it leaves alone is the framework's, which moves the focus itself.
  struct Case {
    char const* name;
    unsigned char modifiers;
    bool handled;
  };
  using qelui::ui::kModifier_Alt;
  using qelui::ui::kModifier_CapsLock;
  using qelui::ui::kModifier_Control;
  using qelui::ui::kModifier_Shift;
  std::vector<Case> const cases = {
      {"Tab", 0, true},
      {"Shift+Tab", kModifier_Shift, true},
      {"Tab with caps lock", kModifier_CapsLock, true},
      {"Shift+Tab with caps lock", kModifier_Shift | kModifier_CapsLock, true},
      {"Control+Tab", kModifier_Control, false},
      {"Alt+Tab", kModifier_Alt, false},
      {"Control+Shift+Tab", kModifier_Control | kModifier_Shift, false},
      {"Alt+Tab with caps lock", kModifier_Alt | kModifier_CapsLock, false},
  };
  RecordingFocusMover mover;
  view->SetFocusMover(&mover);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mover.moves.clear();
    bool const backward = (c.modifiers & kModifier_Shift) != 0;
    ValueOf(backward ? S("title") : N("mixer"))->UI_GainKeyboardFocus();
    window->Key(qelui::ui::kKeyCode_Tab, ModifierFlags(c.modifiers));
    ASSERT_EQ(mover.moves.size(), c.handled ? 1u : 0u);
    if (c.handled) {
      EXPECT_EQ(mover.moves[0].second, !backward);
    }
  }
}

TEST_F(MetadataViewFocusTest, TabKeysFromTheWrongNeighbourAreLeftToTheFramework) {
  // Shift+Tab in the node before the panel and Tab in the node after it do not enter the panel.
  previous->UI_GainKeyboardFocus();
  Press(true);
  ASSERT_NE(Focus(), nullptr);
  EXPECT_FALSE(Focus()->UI_IsChildOf(view.get()));

  next->UI_GainKeyboardFocus();
  Press();
  ASSERT_NE(Focus(), nullptr);
  EXPECT_FALSE(Focus()->UI_IsChildOf(view.get()));
}

TEST_F(MetadataViewFocusTest, TabFromANodeOutsideTheFocusOrderIsNotThePanels) {
  boost::intrusive_ptr<qelui::controls::UI_TextEdit> const other(new qelui::controls::UI_TextEdit);
  window->ChildInsert(0, other);
  other->UI_SetLocalRectF({0, 0, 10, 10});
  RecordingFocusMover mover;
  view->SetFocusMover(&mover);
  other->UI_GainKeyboardFocus();
  Press();
  // The framework's traversal moves on to the previous node; the panel does not act.
  EXPECT_EQ(Focus(), previous.get());
  EXPECT_TRUE(mover.moves.empty());
}

}  // namespace
}  // namespace qelmetadataui
