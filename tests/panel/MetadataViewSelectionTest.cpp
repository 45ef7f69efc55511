// Check-box selection in the metadata panel: clicks on schema, structure and leaf rows, the
// forced-on paths, the mixed state of ancestors and the paths that follow their equivalents. Every
// click goes through the window to the row's check box.

#include <qelmetadataui/MetadataView.h>

#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <qelmetadataui/MetadataViewCell.h>
#include <qelui/controls/UI_Checkbox.h>

#include "support/MetadataFixtures.h"
#include "support/MetadataViewFixtures.h"
#include "support/SchemaBuilder.h"

namespace qelmetadataui {
namespace {

using qelmetadata::Path;
using qelui::controls::UI_Checkbox;
using PathSet = MetadataView::PathSet;
using RowP = MetadataView::RowP;
using SchemaP = MetadataView::SchemaP;

enum class Box { Unchecked, Checked, Mixed, None };

std::string Describe(Box box) {
  switch (box) {
    case Box::Unchecked:
      return "unchecked";
    case Box::Checked:
      return "checked";
    case Box::Mixed:
      return "mixed";
    case Box::None:
      return "no check box";
  }
  return "?";
}

// Opens every row as the user would, so that every row is displayed and has its views.
void OpenEveryRow(qeltest::InspectableMetadataView& view) {
  auto* const tree = view.GetTree();
  for (bool opened = true; opened;) {
    opened = false;
    for (RowP const& row : tree->GetOpenedRows()) {
      if (row->CountChildRows() > 0 && !tree->IsRowOpen(row)) {
        tree->ToggleRowByUser(row);
        opened = true;
        break;
      }
    }
  }
}

void PrintTo(Box box, std::ostream* os) { *os << Describe(box); }

UI_Checkbox* CheckboxOf(RowP const& row) {
  if (!row) return nullptr;
  auto const cellView = row->GetCellView(0);
  if (!cellView) return nullptr;
  auto* const cell = dynamic_cast<MetadataViewCell*>(cellView->ChildGet(0).get());
  if (cell == nullptr) return nullptr;
  return dynamic_cast<UI_Checkbox*>(cell->GetChild_Label().get());
}

Box StateOf(UI_Checkbox const* box) {
  if (box == nullptr) return Box::None;
  if (box->IsValueUnknown()) return Box::Mixed;
  return box->IsChecked() ? Box::Checked : Box::Unchecked;
}

// Shots: two texts, a structure of two texts and an undisplayable property. Sound: a text, a
// structure and a text sharing a property path with Shots. Misc: an undisplayable property only.
class MetadataViewSelectionTest : public ::testing::Test {
 protected:
  MetadataViewSelectionTest()
      : shots(qeltest::SchemaBuilder("shot", "Shots")
                  .Text("title", "Title")
                  .Text("scene", "Scene")
                  .Structure("camera", "Camera", {{"make", "Make"}, {"lens", "Lens"}})
                  .Undisplayable("rating", "Rating")
                  .Register()),
        sound(qeltest::SchemaBuilder("snd", "Sound")
                  .Text("mixer", "Mixer")
                  .Structure("desk", "Desk", {{"model", "Model"}, {"channels", "Channels"}})
                  .Text("scene", "Scene")
                  .Register()),
        misc(qeltest::SchemaBuilder("misc", "Misc").Undisplayable("flag", "Flag").Register()),
        panel(400, 600, qelmetadata::MakeSchemaDefinitionRange({shots, sound})) {
    panel.view->SetAllowPropertySelection(true);
    panel.view->SetProvider(
        qeltest::ProviderFromPacket(qeltest::PacketForSchemas({shots, sound}, "")));
    OpenAll();
    panel.window->PaintToNewSurface();
  }

  Path S(std::string const& propertyPath) const { return qeltest::SchemaPath(shots, propertyPath); }
  Path N(std::string const& propertyPath) const { return qeltest::SchemaPath(sound, propertyPath); }

  void OpenAll() { OpenEveryRow(*panel.view); }

  // What the host gives the panel before it shows it: the rows are built anew and show it.
  void HostSets(PathSet const& selected, PathSet const& forced = PathSet()) {
    panel.view->SetSelectedPaths(selected);
    panel.view->SetForcedOnPaths(forced);
    panel.view->RefilterMetadataFieldsForRapidFindString();
    OpenAll();
    panel.window->PaintToNewSurface();
  }

  RowP SchemaRow(SchemaP const& schema) const {
    for (auto const& entry : panel.view->SchemaRows()) {
      if (entry.second == schema) return entry.first;
    }
    return RowP();
  }
  UI_Checkbox* BoxOf(Path const& path) const { return CheckboxOf(panel.view->RowForPath(path)); }
  UI_Checkbox* BoxOf(SchemaP const& schema) const { return CheckboxOf(SchemaRow(schema)); }

  void Click(UI_Checkbox* box) {
    ASSERT_NE(box, nullptr);
    panel.window->ClickNode(box);
    // A new cell places its children when it is first drawn.
    panel.window->PaintToNewSurface();
  }
  void Click(Path const& path) { Click(BoxOf(path)); }
  void Click(SchemaP const& schema) { Click(BoxOf(schema)); }

  PathSet Selected() const {
    PathSet paths;
    panel.view->GetSelectedPaths(paths);
    return paths;
  }
  bool IsSelected(Path const& path) const { return Selected().count(path) != 0; }
  // Readable set contents: "shot:camera/shot:make" for a path of Shots.
  std::vector<std::string> Names(PathSet const& paths) const {
    std::vector<std::string> names;
    for (Path const& path : paths) {
      std::string prefix = "?";
      for (SchemaP const& schema : {shots, sound, misc}) {
        if (schema->schemaNamespace == path.schemaNamespace) prefix = schema->prefix;
      }
      names.push_back(prefix + ":" + path.propertyPath);
    }
    return names;
  }

  void Equivalent(Path const& path, PathSet const& equivalents) {
    MetadataView::EquivalenceMap map;
    panel.view->GetEquivalenceMap(map);
    map[path] = boost::make_shared<PathSet>(equivalents);
    panel.view->SetEquivalenceMap(map);
  }

  qeltest::ScopedMetadataFramework framework;
  SchemaP const shots;
  SchemaP const sound;
  SchemaP const misc;
  qeltest::PanelOfSize panel;
};

// --- Schema rows ---------------------------------------------------------------------------------

TEST_F(MetadataViewSelectionTest,
       SchemaClickSelectsEveryLeafPrunesUndisplayablePathsAndRestoresForcedOnes) {
  Path const flag = qeltest::SchemaPath(misc, "flag");
  HostSets({S("title"), S("rating"), flag}, {N("mixer")});

  Click(shots);

  // Every displayable leaf of Shots, the structure whose box now shows checked, and the forced-on
  // path of another schema; the undisplayable paths of every schema are gone.
  EXPECT_EQ(Names(Selected()),
            Names(PathSet{S("title"), S("scene"), S("camera"), S("camera/shot:make"),
                          S("camera/shot:lens"), N("mixer")}));
  for (Path const& path :
       {S("title"), S("scene"), S("camera"), S("camera/shot:make"), S("camera/shot:lens")}) {
    EXPECT_EQ(StateOf(BoxOf(path)), Box::Checked) << path.propertyPath;
  }
  EXPECT_EQ(StateOf(BoxOf(shots)), Box::Checked);
}

TEST_F(MetadataViewSelectionTest, SecondSchemaClickDeselectsAllButTheForcedOnPaths) {
  HostSets({S("scene"), N("mixer")}, {S("scene"), N("mixer")});
  Click(shots);
  Click(shots);

  EXPECT_EQ(Names(Selected()), Names(PathSet{S("scene"), N("mixer")}));
  for (Path const& path : {S("title"), S("camera"), S("camera/shot:make"), S("camera/shot:lens")}) {
    EXPECT_EQ(StateOf(BoxOf(path)), Box::Unchecked) << path.propertyPath;
  }
  // The recursive setting leaves a forced-on row alone; the schema holds one chosen leaf of four.
  EXPECT_EQ(StateOf(BoxOf(S("scene"))), Box::Checked);
  EXPECT_EQ(StateOf(BoxOf(shots)), Box::Mixed);
}

// --- Structure and leaf rows ---------------------------------------------------------------------

TEST_F(MetadataViewSelectionTest,
       LeafClicksRefreshEveryAncestorAndStructureMembershipFollowsItsBox) {
  struct Step {
    std::string leaf;
    Box camera;
    Box schema;
  };
  std::vector<Step> const steps = {
      {"camera/shot:make", Box::Mixed, Box::Mixed},
      {"camera/shot:lens", Box::Checked, Box::Mixed},
      {"title", Box::Checked, Box::Mixed},
      {"scene", Box::Checked, Box::Checked},
      {"camera/shot:make", Box::Mixed, Box::Mixed},
      {"camera/shot:lens", Box::Unchecked, Box::Mixed},
      {"title", Box::Unchecked, Box::Mixed},
      {"scene", Box::Unchecked, Box::Unchecked},
  };
  bool expectedMember[] = {false, false, false, false};  // make, lens, title, scene
  std::vector<std::string> const leaves = {"camera/shot:make", "camera/shot:lens", "title",
                                           "scene"};
  for (Step const& step : steps) {
    SCOPED_TRACE("click " + step.leaf);
    Click(S(step.leaf));
    for (std::size_t i = 0; i < leaves.size(); ++i) {
      if (leaves[i] == step.leaf) expectedMember[i] = !expectedMember[i];
      EXPECT_EQ(IsSelected(S(leaves[i])), expectedMember[i]) << leaves[i];
    }
    EXPECT_EQ(Describe(StateOf(BoxOf(S("camera")))), Describe(step.camera));
    EXPECT_EQ(Describe(StateOf(BoxOf(shots))), Describe(step.schema));
    // A structure is a member of the selected set exactly while its box shows checked or mixed.
    EXPECT_EQ(IsSelected(S("camera")), step.camera != Box::Unchecked);
  }
  // Nothing of the other schema was touched.
  EXPECT_EQ(StateOf(BoxOf(sound)), Box::Unchecked);
}

TEST_F(MetadataViewSelectionTest, StructureClickChoosesEveryLeafBelowItAndASecondClickNone) {
  HostSets({S("camera/shot:make")});
  Click(S("camera"));
  EXPECT_EQ(Names(Selected()),
            Names(PathSet{S("camera"), S("camera/shot:make"), S("camera/shot:lens")}));
  EXPECT_EQ(StateOf(BoxOf(S("camera/shot:make"))), Box::Checked);
  EXPECT_EQ(StateOf(BoxOf(S("camera/shot:lens"))), Box::Checked);
  EXPECT_EQ(StateOf(BoxOf(shots)), Box::Mixed);

  Click(S("camera"));
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(StateOf(BoxOf(S("camera/shot:make"))), Box::Unchecked);
  EXPECT_EQ(StateOf(BoxOf(S("camera"))), Box::Unchecked);
  EXPECT_EQ(StateOf(BoxOf(shots)), Box::Unchecked);
}

TEST_F(MetadataViewSelectionTest, AForcedOnFieldStaysChosenAndCheckedThroughStructureClicks) {
  HostSets({S("camera/shot:make")}, {S("camera/shot:make")});
  Click(S("camera"));  // chooses both fields
  Click(S("camera"));  // unchooses them all but the forced one, whose box is not set

  EXPECT_EQ(Names(Selected()), Names(PathSet{S("camera"), S("camera/shot:make")}));
  EXPECT_EQ(StateOf(BoxOf(S("camera/shot:make"))), Box::Checked);
  EXPECT_EQ(StateOf(BoxOf(S("camera/shot:lens"))), Box::Unchecked);
  EXPECT_EQ(StateOf(BoxOf(S("camera"))), Box::Mixed);
}

// --- Equivalent paths ----------------------------------------------------------------------------

TEST_F(MetadataViewSelectionTest,
       AnEquivalentLeafFollowsAClickOnceWithoutVisitingItsOwnEquivalents) {
  // Mixer follows Title. Mixer's own equivalent, Desk Model, is not reached through it.
  Equivalent(S("title"), {N("mixer")});
  Equivalent(N("mixer"), {N("desk/snd:model"), S("camera/shot:lens")});

  Click(S("title"));
  EXPECT_EQ(Names(Selected()), Names(PathSet{S("title"), N("mixer")}));
  EXPECT_EQ(StateOf(BoxOf(N("mixer"))), Box::Checked);
  EXPECT_EQ(StateOf(BoxOf(sound)), Box::Mixed);
  EXPECT_EQ(StateOf(BoxOf(S("camera/shot:lens"))), Box::Unchecked);

  Click(S("title"));
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(StateOf(BoxOf(N("mixer"))), Box::Unchecked);
  EXPECT_EQ(StateOf(BoxOf(sound)), Box::Unchecked);
}

TEST_F(MetadataViewSelectionTest,
       EquivalentsSharingTheSchemaOrThePropertyPathOrWithoutRowAreNotTouched) {
  Path const flag = qeltest::SchemaPath(misc, "flag");  // Misc is not shown: no row
  Equivalent(S("scene"), {S("title"), N("scene"), flag});

  Click(S("scene"));
  EXPECT_EQ(Names(Selected()), Names(PathSet{S("scene")}));
  EXPECT_EQ(StateOf(BoxOf(S("title"))), Box::Unchecked);
  EXPECT_EQ(StateOf(BoxOf(N("scene"))), Box::Unchecked);
}

TEST_F(MetadataViewSelectionTest, AnEquivalentStructureEndsInTheStateOfTheClickedStructure) {
  Equivalent(S("camera"), {N("desk")});
  Equivalent(N("desk"), {S("camera")});

  Click(S("camera"));
  EXPECT_EQ(Names(Selected()),
            Names(PathSet{S("camera"), S("camera/shot:make"), S("camera/shot:lens"), N("desk"),
                          N("desk/snd:model"), N("desk/snd:channels")}));
  EXPECT_EQ(StateOf(BoxOf(N("desk"))), Box::Checked);
  EXPECT_EQ(StateOf(BoxOf(N("desk/snd:model"))), Box::Checked);

  Click(S("camera"));
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(StateOf(BoxOf(N("desk"))), Box::Unchecked);
}

TEST_F(MetadataViewSelectionTest, AMixedEquivalentStructureFollowsAClickThatUnchoosesTheStructure) {
  // Toggling a mixed structure chooses all of its leaves, so bringing Desk in line with Camera
  // takes a second toggle.
  Click(S("camera/shot:make"));
  Click(S("camera/shot:lens"));
  Click(N("desk/snd:model"));
  ASSERT_EQ(StateOf(BoxOf(N("desk"))), Box::Mixed);
  Equivalent(S("camera"), {N("desk")});

  Click(S("camera"));
  EXPECT_TRUE(Selected().empty()) << ::testing::PrintToString(Names(Selected()));
  EXPECT_EQ(StateOf(BoxOf(S("camera"))), Box::Unchecked);
  EXPECT_EQ(StateOf(BoxOf(N("desk"))), Box::Unchecked);
  EXPECT_EQ(StateOf(BoxOf(N("desk/snd:model"))), Box::Unchecked);
}

TEST_F(MetadataViewSelectionTest, AnEquivalentStructureKeepsItsForcedOnFieldWhenItFollows) {
  // Desk's forced-on Model stays chosen when Desk follows Camera to none: Desk ends mixed, and
  // that is no toggle gone the wrong way.
  HostSets({N("desk/snd:model")}, {N("desk/snd:model")});
  Click(N("desk/snd:channels"));
  Click(S("camera/shot:make"));
  Click(S("camera/shot:lens"));
  Equivalent(S("camera"), {N("desk")});

  Click(S("camera"));
  EXPECT_EQ(Names(Selected()), Names(PathSet{N("desk"), N("desk/snd:model")}));
  EXPECT_EQ(StateOf(BoxOf(N("desk"))), Box::Mixed);
  EXPECT_EQ(StateOf(BoxOf(N("desk/snd:channels"))), Box::Unchecked);
}

TEST_F(MetadataViewSelectionTest,
       EquivalentStructuresWhoseLeavesDisagreeEndInTheClickedStateWithoutTogglingBack) {
  // Both structures unchosen, but every leaf of Desk chosen: toggling Desk first deselects its
  // leaves, which must not hand a toggle back to Camera; Desk is then brought in line.
  Equivalent(S("camera"), {N("desk")});
  Equivalent(N("desk"), {S("camera")});
  HostSets({N("desk/snd:model"), N("desk/snd:channels")});

  Click(S("camera"));
  EXPECT_EQ(Names(Selected()),
            Names(PathSet{S("camera"), S("camera/shot:make"), S("camera/shot:lens"), N("desk"),
                          N("desk/snd:model"), N("desk/snd:channels")}));
  EXPECT_EQ(StateOf(BoxOf(S("camera"))), Box::Checked);
  EXPECT_EQ(StateOf(BoxOf(N("desk"))), Box::Checked);
}

TEST_F(MetadataViewSelectionTest, TheEquivalentsOfAnAncestorDoNotFollowItsRefresh) {
  // Desk is Camera's equivalent, but their fields are not paired: a field click turns Camera mixed
  // and leaves Desk and its fields as the user chose them.
  Equivalent(S("camera"), {N("desk")});
  HostSets({N("desk/snd:model")});

  Click(S("camera/shot:make"));
  Click(S("camera/shot:lens"));
  EXPECT_EQ(StateOf(BoxOf(S("camera"))), Box::Checked);
  EXPECT_EQ(Names(Selected()), Names(PathSet{S("camera"), S("camera/shot:make"),
                                             S("camera/shot:lens"), N("desk/snd:model")}));
  EXPECT_EQ(StateOf(BoxOf(N("desk/snd:channels"))), Box::Unchecked);
}

TEST_F(MetadataViewSelectionTest, AMixedEquivalentStructureFollowsAClickThatChoosesTheStructure) {
  Click(N("desk/snd:model"));
  ASSERT_EQ(StateOf(BoxOf(N("desk"))), Box::Mixed);
  Equivalent(S("camera"), {N("desk")});

  Click(S("camera"));
  EXPECT_EQ(StateOf(BoxOf(S("camera"))), Box::Checked);
  EXPECT_EQ(StateOf(BoxOf(N("desk"))), Box::Checked);
  EXPECT_EQ(StateOf(BoxOf(N("desk/snd:channels"))), Box::Checked);
  EXPECT_EQ(Names(Selected()),
            Names(PathSet{S("camera"), S("camera/shot:make"), S("camera/shot:lens"), N("desk"),
                          N("desk/snd:model"), N("desk/snd:channels")}));
}

// --- Forced-on leaves ----------------------------------------------------------------------------

TEST_F(MetadataViewSelectionTest, AForcedOnLeafIsCheckedAndDisabledFromItsFirstViewsOn) {
  // Title is forced on and chosen, Scene forced on without being chosen.
  HostSets({S("title")}, {S("title"), S("scene")});
  for (Path const& path : {S("title"), S("scene")}) {
    SCOPED_TRACE(path.propertyPath);
    ASSERT_NE(BoxOf(path), nullptr);
    EXPECT_EQ(StateOf(BoxOf(path)), Box::Checked);
    EXPECT_FALSE(BoxOf(path)->UI_IsEnabled());
  }
  // A click on the disabled box changes nothing.
  Click(S("title"));
  EXPECT_TRUE(IsSelected(S("title")));
  EXPECT_EQ(StateOf(BoxOf(S("title"))), Box::Checked);
}

TEST_F(MetadataViewSelectionTest, AForcedOnLeafStaysChosenWhenItsEquivalentIsUnchecked) {
  HostSets({S("title"), N("mixer")}, {S("title")});
  Equivalent(N("mixer"), {S("title")});

  Click(N("mixer"));
  EXPECT_FALSE(IsSelected(N("mixer")));
  EXPECT_TRUE(IsSelected(S("title")));
  EXPECT_EQ(StateOf(BoxOf(S("title"))), Box::Checked);
  EXPECT_FALSE(BoxOf(S("title"))->UI_IsEnabled());
  // It stays chosen through a schema click that unchooses every leaf of its schema, too.
  Click(shots);
  Click(shots);
  EXPECT_TRUE(IsSelected(S("title")));
  EXPECT_EQ(StateOf(BoxOf(S("title"))), Box::Checked);
}

// --- Arrays of structures ------------------------------------------------------------------------

// Log: a text and an array of takes (note, by) holding three items. The leaf paths of the array
// name its first item, "takes[1]/log:note", and stand for that field in every item.
class MetadataViewArraySelectionTest : public ::testing::Test {
 protected:
  MetadataViewArraySelectionTest()
      : log(qeltest::SchemaBuilder("log", "Log")
                .Text("title", "Title")
                .StructureArray("takes", "Takes", {{"note", "Note"}, {"by", "By"}})
                .Register()),
        panel(400, 600, qelmetadata::MakeSchemaDefinitionRange({log})) {
    std::string items;
    for (char const* note : {"one", "two", "three"}) {
      items += std::string("<rdf:li rdf:parseType=\"Resource\"><log:note>") + note +
               "</log:note><log:by>Ana</log:by></rdf:li>";
    }
    panel.view->SetAllowPropertySelection(true);
    panel.view->SetProvider(qeltest::ProviderFromPacket(
        qeltest::PacketForSchemas({log}, "<log:takes><rdf:Seq>" + items + "</rdf:Seq></log:takes>")));
    Rebuild();
  }

  Path L(std::string const& propertyPath) const { return qeltest::SchemaPath(log, propertyPath); }

  // Builds the rows anew, opens all of them and paints: every row has fresh views.
  void Rebuild() {
    panel.view->RefilterMetadataFieldsForRapidFindString();
    OpenEveryRow(*panel.view);
    panel.window->PaintToNewSurface();
  }
  void Click(std::string const& propertyPath) {
    UI_Checkbox* const box = CheckboxOf(panel.view->RowForPath(L(propertyPath)));
    ASSERT_NE(box, nullptr) << propertyPath;
    panel.window->ClickNode(box);
    panel.window->PaintToNewSurface();
  }
  // Every row's box, by property path.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (RowP const& row : panel.view->GetTree()->GetOpenedRows()) {
      Path path;
      if (!panel.view->FindPathForRow(row, path)) continue;
      boxes.push_back(path.propertyPath + " " + Describe(StateOf(CheckboxOf(row))));
    }
    return boxes;
  }
  PathSet Selected() const {
    PathSet paths;
    panel.view->GetSelectedPaths(paths);
    return paths;
  }
  std::vector<std::string> Chosen() const {
    std::vector<std::string> paths;
    for (Path const& path : Selected()) paths.push_back(path.propertyPath);
    return paths;
  }

  qeltest::ScopedMetadataFramework framework;
  SchemaP const log;
  qeltest::PanelOfSize panel;
};

TEST_F(MetadataViewArraySelectionTest, EveryItemsFieldShowsAndChangesTheChoiceOfThatField) {
  std::vector<std::string> const items = {"takes[1]", "takes[2]", "takes[3]"};
  Click("takes");
  for (std::string const& item : items) {
    for (char const* field : {"/log:note", "/log:by"}) {
      EXPECT_EQ(StateOf(CheckboxOf(panel.view->RowForPath(L(item + field)))), Box::Checked)
          << item + field;
    }
  }
  // Unchecking the note of the second take unchooses the note of every take.
  Click("takes[2]/log:note");
  EXPECT_EQ(Selected().count(L("takes[1]/log:note")), 0u);
  EXPECT_EQ(Selected().count(L("takes[2]/log:note")), 0u);
  EXPECT_EQ(Selected().count(L("takes[1]/log:by")), 1u);
  for (std::string const& item : items) {
    SCOPED_TRACE(item);
    EXPECT_EQ(StateOf(CheckboxOf(panel.view->RowForPath(L(item + "/log:note")))), Box::Unchecked);
    EXPECT_EQ(StateOf(CheckboxOf(panel.view->RowForPath(L(item + "/log:by")))), Box::Checked);
    EXPECT_EQ(StateOf(CheckboxOf(panel.view->RowForPath(L(item)))), Box::Mixed);
  }
  EXPECT_EQ(StateOf(CheckboxOf(panel.view->RowForPath(L("takes")))), Box::Mixed);
}

TEST_F(MetadataViewArraySelectionTest, ARebuildShowsTheBoxesThatClicksLeft) {
  // Each step: the boxes after the click are those that the rows built anew show.
  for (char const* clicked : {"takes", "takes[2]/log:note", "takes[3]", "takes[1]/log:by",
                              "takes[2]/log:by", "title", "takes[3]/log:note", "takes"}) {
    SCOPED_TRACE(std::string("after a click on ") + clicked);
    Click(clicked);
    std::vector<std::string> const afterClick = Boxes();
    std::vector<std::string> const chosen = Chosen();
    Rebuild();
    EXPECT_EQ(Boxes(), afterClick);
    EXPECT_EQ(Chosen(), chosen);
  }
}

}  // namespace
}  // namespace qelmetadataui
