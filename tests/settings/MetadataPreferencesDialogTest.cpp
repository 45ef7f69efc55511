/*
 * Drives the metadata preferences dialog with simulated clicks and typing, and checks the tree it
 * shows and the collections it edits for the caller. A test fills the fixture's schemas,
 * selection, locked paths and callbacks, then RunWith opens the dialog and calls the handler while
 * it is open. The handler must close the dialog, and boxes opened from inside it need their own
 * handlers queued before the click. The selection and the set of modified schemas are edited in
 * place, so they are checked after the run and keep their changes even when it is cancelled.
 */
#include <qelmetadataui/MetadataPreferencesDialog.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <qelmetadata/CustomSchemas.h>

#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_TextEdit.h>

#include "support/SchemaBuilder.h"
#include "support/SettingsDialogFixtures.h"

using qelmetadata::Path;
using qeltest::BoxState;
using qeltest::DisplayedLabels;
using qeltest::OpenRow;
using qeltest::TreeOf;
using qelui::testing::ModalRunner;
using qelui::testing::ModalSession;
using Labels = std::vector<std::u16string>;

namespace {

// The property paths of a set, in its order (the tests' sets hold one schema's paths each).
std::vector<std::string> Names(std::set<Path> const& paths) {
  // Keeps the set's own order. The tests pass expected paths through the same kind of set, so the
  // order in which they are written does not matter.
  std::vector<std::string> names;
  for (Path const& p : paths) names.push_back(p.propertyPath);
  return names;
}

}  // namespace

namespace {

// Shots: two texts, a structure, an array of structures and a property the panel cannot show.
class MetadataPreferencesDialogTest : public qeltest::SettingsDialogTest {
 protected:
  // The base set-up has to come first; the schemas are registered on top of it. Shots covers the
  // row kinds the tests need, and Crew is a second top-level row that shows what stays unaffected.
  void SetUp() override {
    SettingsDialogTest::SetUp();
    shots = qeltest::SchemaBuilder("shot", "Shots")
                .Text("title", "Title")
                .Text("scene", "Scene")
                .Structure("camera", "Camera", {{"make", "Make"}, {"lens", "Lens"}})
                .StructureArray("takes", "Takes", {{"note", "Note"}})
                .Undisplayable("mood", "Mood")
                .Register();
    crew = qeltest::SchemaBuilder("crew", "Crew").Text("director", "Director").Register();
    schemas = {shots, crew};
  }
  Path ShotPath(std::string const& p) const { return qeltest::SchemaPath(shots, p); }
  // Builds full paths in the Shots schema from short ones, such as "camera/shot:lens" for a
  // structure field and "takes[1]/shot:note" for a field of an array's item.
  std::set<Path> Paths(std::vector<std::string> const& paths) const {
    std::set<Path> out;
    for (std::string const& p : paths) out.insert(ShotPath(p));
    return out;
  }
  SchemaP shots, crew;
};

}  // namespace

TEST_F(MetadataPreferencesDialogTest, ListsDisplayableSchemasAndPropertiesWithEveryRowClosed) {
  // Its single property cannot be displayed, and as the schema is not custom it gets no row in
  // either case.
  SchemaP const hidden =
      qeltest::SchemaBuilder("hidden", "Hidden").Undisplayable("x", "X").Register();
  // Has a row just while arrays are included; without them nothing displayable is left and the
  // schema's row goes too.
  SchemaP const arraysOnly = qeltest::SchemaBuilder("arr", "Arrays Only")
                                 .StructureArray("items", "Items", {{"value", "Value"}})
                                 .Register();
  schemas = {shots, hidden, arraysOnly, crew};
  struct Case {
    bool includeArrays;
    Labels top;
    Labels opened;
  };
  Case const cases[] = {
      {true,
       {u"Shots", u"Arrays Only", u"Crew"},
       {u"Shots", u"  Title", u"  Scene", u"  Camera", u"  Takes", u"Arrays Only", u"Crew"}},
      {false, {u"Shots", u"Crew"}, {u"Shots", u"  Title", u"  Scene", u"  Camera", u"Crew"}},
  };
  for (Case const& c : cases) {
    // A fixture member that RunWith hands to the dialog, so it must be set before the run starts.
    includeArrays = c.includeArrays;
    Labels top, opened;
    qelcore::geom::PointT<float> size, minimum, maximum;
    EXPECT_TRUE(RunWith([&](ModalSession& s) {
      EXPECT_EQ(s.GetTitle(), u"Metadata Display");
      size = s.GetDialog()->GetWindow()->GetContentSize();
      minimum = s.GetDialog()->GetWindow()->GetMinimumSize();
      maximum = s.GetDialog()->GetWindow()->GetMaximumSize();
      // Labels are indented by two spaces for each level, and rows below a closed one are left
      // out. That is why this first reading shows schemas alone.
      top = DisplayedLabels(TreeOf(s));
      // The inner helper returns the row for a list of labels, and the tree's own method opens it.
      // Camera and Takes stay closed, so their fields do not appear.
      TreeOf(s)->OpenRow(OpenRow(TreeOf(s), {u"Shots"}));
      opened = DisplayedLabels(TreeOf(s));
      s.ClickOK();
    }));
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(opened, c.opened);
    // The laid-out width stays (the tree's 420 beside its scroll bar, the buttons' 160, spacing and
    // margins); the height starts at its minimum of 400 and may grow to 10000.
    EXPECT_EQ(size, qelcore::geom::PointT<float>(650, 400));
    EXPECT_EQ(minimum, qelcore::geom::PointT<float>(650, 400));
    EXPECT_EQ(maximum, qelcore::geom::PointT<float>(650, 10000));
  }
}

TEST_F(MetadataPreferencesDialogTest, PathsThePanelCannotShowLeaveTheSelectionWhateverTheResult) {
  for (bool ok : {true, false}) {
    selected = Paths({"title", "mood"});
    // The run returns true for OK and false for Cancel, and the pruning is the same in both: mood
    // is gone and title stays.
    EXPECT_EQ(RunWith([ok](ModalSession& s) { ok ? s.ClickOK() : s.ClickCancel(); }), ok);
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.count(ShotPath("title")), 1u);
  }
  // With no handler the run is cancelled, and the caller still sees the pruned set.
  selected = Paths({"mood"});
  // Called directly, because RunWith would queue a handler and the case here is a run without one.
  EXPECT_FALSE(qelmetadataui::DoMetadataPreferencesDialog(
      selected, &supplier, nullptr, modified, u"", qelmetadata::MakeSchemaDefinitionRange(schemas),
      locked, onAddProperty, onRemoveProperty, true));
  EXPECT_TRUE(selected.empty());
}

TEST_F(MetadataPreferencesDialogTest, ClicksEditTheCallersSetAndTheBoxesAboveAndBelow) {
  selected = Paths({"title"});
  // Scene is locked but not in the selection. Its box still shows as on, so the state drawn can
  // differ from the set.
  locked = Paths({"scene"});
  bool const result = RunWith([&](ModalSession& s) {
    auto* tree = TreeOf(s);
    auto const schemaRow = OpenRow(tree, {u"Shots"});
    auto const lens = OpenRow(tree, {u"Shots", u"Camera", u"Lens"});
    auto const camera = OpenRow(tree, {u"Shots", u"Camera"});
    auto const scene = OpenRow(tree, {u"Shots", u"Scene"});
    auto const title = OpenRow(tree, {u"Shots", u"Title"});
    // A row that was not found is null; stopping here keeps the clicks below from using it.
    ASSERT_TRUE(schemaRow && lens && camera && scene && title);
    // Title is on and the camera's fields are off, so the schema above them is mixed.
    EXPECT_EQ(BoxState(schemaRow), "mixed");
    EXPECT_EQ(BoxState(scene), "on locked");

    // A leaf flips that one path; the structure and schema above it follow.
    s.Click(qeltest::BoxOf(lens).get());
    // Just the clicked leaf is added. The locked scene is still absent from the set, although its
    // box is on.
    EXPECT_EQ(Names(selected), Names(Paths({"title", "camera/shot:lens"})));
    EXPECT_EQ(BoxState(camera), "mixed");
    // A structure toggles all its leaves.
    s.Click(qeltest::BoxOf(camera).get());
    EXPECT_EQ(Names(selected), Names(Paths({"title", "camera/shot:lens", "camera/shot:make"})));
    EXPECT_EQ(BoxState(camera), "on");
    EXPECT_EQ(BoxState(OpenRow(tree, {u"Shots", u"Camera", u"Make"})), "on");
    EXPECT_EQ(BoxState(schemaRow), "mixed");
    // The schema: all of its leaves, then none but the locked ones.
    s.Click(qeltest::BoxOf(schemaRow).get());
    // The schema click also puts the locked scene into the set, and the array's field is stored
    // under its first item, takes[1].
    EXPECT_EQ(Names(selected), Names(Paths({"title", "scene", "camera/shot:make",
                                            "camera/shot:lens", "takes[1]/shot:note"})));
    EXPECT_EQ(BoxState(schemaRow), "on");
    EXPECT_EQ(BoxState(OpenRow(tree, {u"Shots", u"Takes", u"Note"})), "on");
    s.Click(qeltest::BoxOf(schemaRow).get());
    // Clearing a full schema leaves the locked path behind, so one leaf is still on and the schema
    // box goes to mixed rather than off.
    EXPECT_EQ(Names(selected), Names(Paths({"scene"})));
    EXPECT_EQ(BoxState(schemaRow), "mixed");
    EXPECT_EQ(BoxState(title), "off");
    EXPECT_EQ(BoxState(camera), "off");
    EXPECT_EQ(BoxState(scene), "on locked");
    // A locked row cannot be clicked.
    s.Click(qeltest::BoxOf(scene).get());
    EXPECT_EQ(Names(selected), Names(Paths({"scene"})));
    // Made just before Cancel to show that the set is edited live: title is still selected after
    // the run returns false.
    s.Click(qeltest::BoxOf(title).get());
    s.ClickCancel();
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(Names(selected), Names(Paths({"scene", "title"})));
}

TEST_F(MetadataPreferencesDialogTest, TheSearchNarrowsTheTreeToMatchingLeavesWithNothingClosed) {
  struct Case {
    char16_t const* text;
    Labels shown;
  };
  // The text is matched anywhere in a leaf's label, ignoring case. A matching leaf brings its
  // parents with it, opened: "lEnS" shows Shots, Camera and Lens. An "e" occurs in Title, Scene,
  // Make, Lens, Note and Director, so those leaves are listed.
  Case const cases[] = {
      {u"TITLE", {u"Shots", u"  Title"}},
      {u"lEnS", {u"Shots", u"  Camera", u"    Lens"}},
      {u"camera", {}},  // the structure's own label is not searched
      {u"e",
       {u"Shots", u"  Title", u"  Scene", u"  Camera", u"    Make", u"    Lens", u"  Takes",
        u"    Note", u"Crew", u"  Director"}},
      {u"", {u"Shots", u"Crew"}},
  };
  RunWith([&](ModalSession& s) {
    for (Case const& c : cases) {
      s.TypeInto("search_box", c.text);
      // Typing an empty text sends no character, so Backspace is what clears the "e" left by the
      // case before. This ties the last case to the order of the table.
      if (std::u16string(c.text).empty()) s.Key(qelui::ui::kKeyCode_Backspace);
      EXPECT_EQ(DisplayedLabels(TreeOf(s)), c.shown) << qelcore::utility::UTF16to8(c.text);
    }
    // A notification that brings no new text rebuilds nothing: the rows stay the same objects.
    s.TypeInto("search_box", u"Dir");
    // Return makes the box notify without changing its text. A rebuilt tree would have new row
    // objects, so comparing the row itself detects a rebuild that equal labels would hide.
    auto const before = TreeOf(s)->GetTopLevelRow(0);
    s.Key(qelui::ui::kKeyCode_Return);
    EXPECT_EQ(TreeOf(s)->GetTopLevelRow(0), before);
    s.ClickOK();
  });
}

TEST_F(MetadataPreferencesDialogTest, RowCheckBoxesFillTheirCellsAndShowTheDescription) {
  RunWith([&](ModalSession& s) {
    auto const title = OpenRow(TreeOf(s), {u"Shots", u"Title"});
    auto const box = qeltest::BoxOf(title);
    ASSERT_TRUE(box);
    auto const cell = title->GetCellView(0)->UI_GetLocalRectF(false);
    EXPECT_EQ(cell.height, 20);
    // The box starts 3 from the left and 4 from the top and reaches the cell's far edges: 3 +
    // (width - 3) is the full width, and 4 + 16 is the height of 20.
    EXPECT_EQ(box->UI_GetLocalRectF(true), qelcore::geom::RectT<float>(3, 4, cell.width - 3, 16));
    EXPECT_EQ(box->UI_GetToolTip(), u"Title (description)");
    EXPECT_EQ(box->UI_GetToolTipWidth(), 400);
    EXPECT_EQ(qeltest::BoxOf(OpenRow(TreeOf(s), {u"Shots"}))->UI_GetToolTip(),
              u"Shots (description)");
    s.ClickOK();
  });
}

TEST_F(MetadataPreferencesDialogTest, CustomSchemasKeepAnEmptyRowAndOfferTheirButtons) {
  SchemaP const empty = qeltest::SchemaBuilder("empty", "Empty").Register();
  // A custom schema keeps its row with no properties at all, since that row carries the button for
  // adding the first one.
  empty->custom = true;
  SchemaP const mine =
      qeltest::SchemaBuilder("mine", "Mine").Text("take", "Take").Text("fixed", "Fixed").Register();
  mine->custom = true;
  // Take is made removable and Fixed is left as built, so the two rows differ in whether they
  // offer Delete.
  mine->properties[0]->removable = true;
  shots->properties[0]->removable = true;  // removable, but not in a custom schema
  schemas = {shots, empty, mine};
  RunWith([&](ModalSession& s) {
    auto* tree = TreeOf(s);
    EXPECT_EQ(DisplayedLabels(tree), (Labels{u"Shots", u"Empty", u"Mine"}));
    EXPECT_EQ(qeltest::RowButtons(OpenRow(tree, {u"Empty"})), Labels{u"Add Property"});
    EXPECT_EQ(qeltest::RowButtons(OpenRow(tree, {u"Shots"})), Labels{});
    EXPECT_EQ(qeltest::RowButtons(OpenRow(tree, {u"Mine", u"Take"})), Labels{u"Delete"});
    EXPECT_EQ(qeltest::RowButtons(OpenRow(tree, {u"Mine", u"Fixed"})), Labels{});
    EXPECT_EQ(qeltest::RowButtons(OpenRow(tree, {u"Shots", u"Title"})), Labels{});
    // Matches Take alone. The Takes structure in Shots contains "ta" as well, but structure labels
    // are not searched and its field Note does not match. The empty custom schema is hidden too
    // while a search is active.
    s.TypeInto("search_box", u"ta");
    EXPECT_EQ(DisplayedLabels(tree), (Labels{u"Mine", u"  Take"}));
    s.ClickOK();
  });
}

TEST_F(MetadataPreferencesDialogTest,
       DeletingACustomPropertyAsksThenRemovesItsRowPathAndDefinition) {
  for (bool hostRemoves : {false, true}) {
    ModalRunner::Clear();
    // Both rounds run in one test with the same framework, so the second uses another schema name
    // instead of registering "mine" twice.
    SchemaP const mine = qeltest::SchemaBuilder(hostRemoves ? "mine2" : "mine", "Mine")
                             .Text("take", "Take")
                             .Text("note", "Note")
                             .Register();
    mine->custom = true;
    mine->properties[0]->removable = true;
    schemas = {mine};
    Path const take = qeltest::SchemaPath(mine, "take");
    selected = {take, qeltest::SchemaPath(mine, "note")};
    modified.clear();
    std::vector<Path> removedByHost;
    // An empty function leaves the removal to the library. The lambda refers to locals of this
    // round, so the callback has to be set anew in each round.
    onRemoveProperty = hostRemoves ? [&](SchemaP schema, Path const& path) {
      EXPECT_EQ(schema, mine);
      removedByHost.push_back(path);
    } : boost::function<void(SchemaP, Path const&)>();
    RunWith([&](ModalSession& s) {
      auto* tree = TreeOf(s);
      auto const row = OpenRow(tree, {u"Mine", u"Take"});
      // The button is the second child of the row's cell, hence index 1.
      auto* button =
          dynamic_cast<qelui::controls::UI_Button*>(row->GetCellView(0)->ChildGet(1).get());
      ASSERT_NE(button, nullptr);
      // Declined first: nothing changes.
      ModalRunner::Queue([](ModalSession& confirm) { confirm.ClickCancel(); });
      // The same button is clicked again further down, which works because a declined deletion
      // leaves the rows in place.
      s.Click(button);
      EXPECT_EQ(DisplayedLabels(tree), (Labels{u"Mine", u"  Take", u"  Note"}));
      ModalRunner::Queue([](ModalSession& confirm) {
        EXPECT_EQ(confirm.GetKind(), qelui::testing::kModal_ConfirmationBox);
        EXPECT_EQ(confirm.GetTitle(), u"Delete Property");
        EXPECT_EQ(confirm.GetMessage(),
                  u"Are you sure you want to delete the property 'Take' from the schema 'Mine'?");
        EXPECT_EQ(confirm.Find<qelui::controls::UI_Button>("okButton")->GetText(), u"Delete");
        confirm.ClickOK();
      });
      s.Click(button);
      // The row goes while the dialog is still open, in both rounds, so it does not wait for the
      // host to change the definition.
      EXPECT_EQ(DisplayedLabels(tree), (Labels{u"Mine", u"  Note"}));
      s.ClickOK();
    });
    EXPECT_EQ(Names(selected), (std::vector<std::string>{"note"}));
    EXPECT_EQ(modified, (std::set<SchemaP>{mine}));
    // With a host the library leaves the definition alone and both properties stay; without one,
    // just Note is left. The selection loses the path either way.
    EXPECT_EQ(mine->properties.size(), hostRemoves ? 2u : 1u);
    EXPECT_EQ(removedByHost.size(), hostRemoves ? 1u : 0u);
  }
}

TEST_F(MetadataPreferencesDialogTest, NewSchemaAndAddPropertyGrowTheTreeAndTheCallersSets) {
  qeltest::TemporaryFolder definitions;
  // New Schema writes a file at once, so the folder has to be set before the first round.
  qelmetadata::SetCustomDefinitionsUserDirectory(qelcore::utility::UTF8to16(definitions.Path()));
  for (bool hostAdds : {false, true}) {
    ModalRunner::Clear();
    schemas = {crew};
    modified.clear();
    selected.clear();
    std::vector<boost::shared_ptr<qelmetadata::PropertyDefinition>> addedByHost;
    onAddProperty =
        hostAdds
            ? [&](SchemaP, boost::shared_ptr<qelmetadata::PropertyDefinition>
                               p) { addedByHost.push_back(p); }
            : boost::function<void(SchemaP, boost::shared_ptr<qelmetadata::PropertyDefinition>)>();
    // Both rounds write to the same folder, and a second schema of the same name would be refused
    // because its file already exists.
    std::u16string const name = hostAdds ? u"Sound" : u"Shoot";
    SchemaP created;
    RunWith([&](ModalSession& s) {
      auto* tree = TreeOf(s);
      ModalRunner::Queue([&](ModalSession& box) {
        EXPECT_EQ(box.GetTitle(), u"New Schema");
        box.TypeInto("inputTextEdit", name);
        box.ClickOK();
      });
      s.Click("new_schema_button");
      EXPECT_EQ(DisplayedLabels(tree), (Labels{u"Crew", name}));
      auto const row = OpenRow(tree, {name});
      ASSERT_EQ(qeltest::RowButtons(row), Labels{u"Add Property"});
      auto* button =
          dynamic_cast<qelui::controls::UI_Button*>(row->GetCellView(0)->ChildGet(1).get());
      // Opened beforehand so that the new property's row is visible in the label check after the
      // click.
      tree->OpenRow(row);
      ModalRunner::Queue([](ModalSession& add) {
        EXPECT_EQ(add.GetTitle(), u"Add Property");
        add.TypeInto("nameTextEdit", u"Take");
        // Queued from inside the Add Property handler, right before the click that opens the popup
        // menu, because the menu is a modal run nested in that box.
        ModalRunner::Queue([](ModalSession& menu) { EXPECT_TRUE(menu.ChooseText(u"Boolean")); });
        add.Click("columnTypePopup");
        add.Click("okButton");
      });
      s.Click(button);
      if (hostAdds) {
        EXPECT_EQ(DisplayedLabels(tree), (Labels{u"Crew", name}));
      } else {
        EXPECT_EQ(DisplayedLabels(tree), (Labels{u"Crew", name, u"  Take"}));
        EXPECT_EQ(BoxState(OpenRow(tree, {name, u"Take"})), "on");
        // The new property is the schema's one leaf and starts selected, so the schema's box is
        // fully on rather than mixed.
        EXPECT_EQ(BoxState(row), "on");
      }
      // Cancelled on purpose: the new schema, its file and the selected path all have to outlast
      // it.
      s.ClickCancel();
    });
    // Creating the schema and adding the property both mark the same schema, and the set holds it
    // once.
    ASSERT_EQ(modified.size(), 1u);
    created = *modified.begin();
    EXPECT_TRUE(created->custom);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(definitions.Path()) /
                                        (qelcore::utility::UTF16to8(name) + ".xml")));
    if (hostAdds) {
      // The host keeps the property: the library's schema does not grow, so the path has no
      // definition and gets no row; as a leaf it is chosen all the same.
      ASSERT_EQ(addedByHost.size(), 1u);
      EXPECT_EQ(addedByHost[0]->name, "Take");
      EXPECT_TRUE(created->properties.empty());
      EXPECT_EQ(Names(selected), (std::vector<std::string>{"Take"}));
    } else {
      ASSERT_EQ(created->properties.size(), 1u);
      EXPECT_EQ(created->properties[0]->name, "Take");
      EXPECT_TRUE(created->properties[0]->primitiveType == qelmetadata::kPrimitiveType_Boolean);
      EXPECT_EQ(Names(selected), (std::vector<std::string>{"Take"}));
    }
  }
  // Unset while the temporary folder, a local of this test, still exists.
  qelmetadata::SetCustomDefinitionsUserDirectory(std::u16string());
}

namespace {

// A node's frame in window coordinates.
qelcore::geom::RectT<float> InWindow(qelui::ui::UI_Node const* node,
                                     qelcore::geom::RectT<float> const& local) {
  // Moves just the top-left corner and keeps the size, which holds as long as nodes are not
  // scaled.
  auto const topLeft = node->UI_LocalToGlobalF(qelcore::geom::PointT<float>(local.x, local.y));
  return qelcore::geom::RectT<float>(topLeft.x, topLeft.y, local.width, local.height);
}

// Touching edges count as inside, so a rectangle is inside itself.
bool Inside(qelcore::geom::RectT<float> const& inner, qelcore::geom::RectT<float> const& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

TEST_F(MetadataPreferencesDialogTest, RowsWiderThanTheTreeScrollSidewaysSoEveryButtonCanBeClicked) {
  SchemaP const mine = qeltest::SchemaBuilder("mine", "Mine").Text("take", "Take").Register();
  mine->custom = true;
  mine->properties[0]->removable = true;
  schemas = {mine};
  std::vector<std::u16string> opened;
  RunWith([&](ModalSession& s) {
    auto* tree = TreeOf(s);
    auto* scroll = tree->GetScrollView();
    // Measured once in window coordinates: scrolling moves the rows but not the scroll view, so
    // the value stays valid after the wheel events.
    auto const viewport = InWindow(scroll, scroll->GetViewportRect());
    std::vector<qelui::ui::UI_Node*> buttons;
    // The order matters for the final check: the schema's Add Property button comes first, the
    // property's Delete button second.
    for (auto const& row : {OpenRow(tree, {u"Mine"}), OpenRow(tree, {u"Mine", u"Take"})}) {
      ASSERT_TRUE(row);
      buttons.push_back(row->GetCellView(0)->ChildGet(1).get());
    }
    auto const shown = [&](qelui::ui::UI_Node const* b) {
      return Inside(InWindow(b, b->UI_GetLocalRectF(false)), viewport);
    };
    // The rows are laid out wider than the tree shows: their buttons reach past its right edge.
    for (auto const* b : buttons) EXPECT_FALSE(shown(b));
    EXPECT_TRUE(scroll->GetScrollBarX()->UI_IsShown());
    // With Shift held the wheel scrolls sideways. Four notches have to be enough to bring both
    // buttons into view.
    for (int notch = 0; notch < 4; ++notch) s.Wheel(tree, 1, qelui::ui::ModifierFlags(qelui::ui::kModifier_Shift));
    for (auto* b : buttons) {
      EXPECT_TRUE(shown(b));
      ModalRunner::Queue([&](ModalSession& box) {
        opened.push_back(box.GetTitle());
        // Cancelling leaves the tree as it is, so the second button's pointer is still good in the
        // next round.
        box.ClickCancel();
      });
      s.Click(b);
    }
    s.ClickOK();
  });
  // The titles prove that each click reached its own button, and in the order the rows were
  // collected.
  EXPECT_EQ(opened, (Labels{u"Add Property", u"Delete Property"}));
}
