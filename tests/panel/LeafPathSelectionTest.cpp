// Choosing properties by their leaves: counting, selecting, the toggle rule and the tri-state
// check box.

#include "panel/LeafPathSelection.h"

#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelui/controls/UI_Checkbox.h>

#include "support/MetadataFixtures.h"
#include "support/SchemaBuilder.h"

namespace qelmetadataui {
namespace {

using qelmetadata::Path;
using qelui::controls::UI_Checkbox;

// A set as "namespace|property path" texts, which compare and print plainly.
std::vector<std::string> Keys(PathSet const& paths) {
  // The keys come out in the set's own iteration order. Comparing two results with EXPECT_EQ
  // therefore needs equal sets to iterate alike, whatever order their paths were inserted in.
  std::vector<std::string> keys;
  for (auto const& path : paths) keys.push_back(path.schemaNamespace + "|" + path.propertyPath);
  return keys;
}

// One value for the two queries a check box answers, so a table row can name the expected state
// and a single EXPECT_EQ checks it.
enum class Box { Unchecked, Checked, Mixed };

// The unknown value is asked for first, so a mixed box is reported as Mixed whatever IsChecked()
// says about it.
Box StateOf(UI_Checkbox const& box) {
  if (box.IsValueUnknown()) return Box::Mixed;
  return box.IsChecked() ? Box::Checked : Box::Unchecked;
}

// A schema of three displayable leaves and one the panel cannot display, a structure of two
// leaves, and a second schema with one displayable and one undisplayable leaf.
class LeafPathSelectionTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the schemas are registered again every time
  // and no test sees another's paths.
  LeafPathSelectionTest()
      : takes(qeltest::SchemaBuilder("take", "Takes")
                  .Text("title", "Title")
                  .Text("scene", "Scene")
                  .Text("notes", "Notes")
                  .Undisplayable("rating", "Rating")
                  .Register()),
        camera(qeltest::SchemaBuilder("cam", "Camera")
                   .Structure("body", "Body", {{"make", "Make"}, {"lens", "Lens"}})
                   .Undisplayable("mode", "Mode")
                   .Register()) {}

  Path P(std::string const& name) const { return qeltest::SchemaPath(takes, name); }
  Path C(std::string const& name) const { return qeltest::SchemaPath(camera, name); }

  // Selection sets named by short keys, so the tables below read as sets.
  PathSet Set(std::vector<std::string> const& keys) const {
    // Paths are inserted directly, not through SelectLeafPath, so a set can also hold what
    // selecting would refuse, such as the structure path "body". A key that is none of the four
    // camera names falls through to the takes schema: "lens" becomes "body/cam:lens" in camera,
    // "title" becomes "title" in takes.
    PathSet paths;
    for (auto const& key : keys) {
      if (key == "make" || key == "lens") {
        paths.insert(C("body/cam:" + key));
      } else if (key == "mode" || key == "body") {
        paths.insert(C(key));
      } else {
        paths.insert(P(key));
      }
    }
    return paths;
  }

  // Must stay declared before the schemas: members are constructed in declaration order and
  // destroyed in reverse, so the framework exists while the builders register and outlives both
  // schema pointers.
  qeltest::ScopedMetadataFramework framework;
  SchemaP const takes;
  SchemaP const camera;
};

TEST_F(LeafPathSelectionTest, LeafIsAPathWithoutChildPaths) {
  EXPECT_TRUE(IsLeafPath(P("title")));
  EXPECT_TRUE(IsLeafPath(C("body/cam:lens")));
  EXPECT_FALSE(IsLeafPath(C("body")));
}

TEST_F(LeafPathSelectionTest, SelectingAStructurePathAsALeafChangesNothing) {
  PathSet paths;
  SelectLeafPath(paths, C("body"));
  EXPECT_TRUE(paths.empty());
  // Here the structure path is already in the set, and deselecting it as a leaf must neither
  // remove it nor touch "make" below it.
  paths = Set({"body", "make"});
  DeselectLeafPath(paths, C("body"));
  EXPECT_EQ(Keys(paths), Keys(Set({"body", "make"})));
}

TEST_F(LeafPathSelectionTest, SelectAndDeselectActOnEveryDescendantLeaf) {
  PathSet paths = Set({"mode"});
  // "mode" lies beside the structure, not below it, so it is neither needed nor disturbed here;
  // "make" and "lens" are added.
  SelectAllPathLeaves(paths, C("body"));
  EXPECT_EQ(Keys(paths), Keys(Set({"mode", "make", "lens"})));
  // Selecting by schema takes undisplayable leaves too, which is why "rating" appears. The toggle
  // functions differ: they choose displayable leaves only.
  SelectAllSchemaLeaves(paths, takes);
  EXPECT_EQ(Keys(paths), Keys(Set({"mode", "make", "lens", "title", "scene", "notes", "rating"})));
  // Removes "mode" along with the two leaves inside the structure, and leaves the other schema's
  // four paths.
  DeselectAllSchemaLeaves(paths, camera);
  EXPECT_EQ(Keys(paths), Keys(Set({"title", "scene", "notes", "rating"})));
  DeselectAllPathLeaves(paths, P("title"));  // a leaf has no descendant leaves
  EXPECT_EQ(paths.size(), 4u);
}

TEST_F(LeafPathSelectionTest, CountsSelectedAndDisplayableLeaves) {
  // Selected counts include undisplayable leaves, displayable counts do not. In takes, "title" and
  // "rating" give 2 selected, while the schema has 3 displayable leaves; so a selected count can
  // exceed the displayable one.
  PathSet const paths = Set({"title", "rating", "lens", "body"});
  EXPECT_EQ(CountSelectedSchemaLeaves(paths, takes), 2u);
  EXPECT_EQ(CountSelectedSchemaLeaves(paths, camera), 1u);  // the structure path is no leaf
  EXPECT_EQ(CountSelectedPathLeaves(paths, C("body")), 1u);
  EXPECT_EQ(CountDisplayableSchemaLeaves(takes), 3u);
  EXPECT_EQ(CountDisplayableSchemaLeaves(camera), 2u);
  EXPECT_EQ(CountDisplayablePathLeaves(C("body")), 2u);
}

// The count kept for paths that differ only in item numbers gives each of them its own count,
// whatever items the set names; a path whose index the framework does not read gets no key.
TEST_F(LeafPathSelectionTest, LeafCountKeyCountsAsThePathItself) {
  auto const media = [](std::string const& name) {
    return qeltest::MakePath(qelmetadata::kStandardSchema_XMPDynamicMedia, name);
  };
  // Ends in the namespace prefix, so appending "key" or "value" names a leaf three arrays deep.
  std::string const cue = "Tracks[1]/xmpDM:markers[1]/xmpDM:cuePointParams[1]/xmpDM:";
  PathSet everyLeaf;
  SelectAllSchemaLeaves(everyLeaf, qelmetadata::NamespaceDefinition(qelmetadata::StandardSchemaNamespace(
                                       qelmetadata::kStandardSchema_XMPDynamicMedia)));
  // Some leaves of the first items; leaves named by other items (never a leaf's name); none.
  std::vector<PathSet> const sets = {
      everyLeaf,
      {media(cue + "key"), media("Tracks[1]/xmpDM:trackName")},
      {media("Tracks[2]/xmpDM:markers[3]/xmpDM:cuePointParams[1]/xmpDM:value"),
       media("Tracks[1]/xmpDM:markers[12]/xmpDM:cuePointParams[1]/xmpDM:key")},
      {},
  };
  struct Case {
    char const* path;
    char const* key;  // null: none
    bool hasLeaves;   // any of everyLeaf below it
  };
  // An index is read as a number: "01" is item 1 and gets a key, "00" is item 0 and gets none.
  // Nine digits are still accepted, the ten of 1234567890 are not. Empty, non-numeric and unclosed
  // brackets give no key either.
  Case const cases[] = {
      {"Tracks", "Tracks", true},
      {"Tracks[1]", "Tracks[1]", true},
      {"Tracks[7]", "Tracks[1]", true},
      {"Tracks[12]/xmpDM:markers", "Tracks[1]/xmpDM:markers", true},
      {"Tracks[2]/xmpDM:markers[30]", "Tracks[1]/xmpDM:markers[1]", true},
      {"Tracks[2]/xmpDM:markers[30]/xmpDM:cuePointParams", "Tracks[1]/xmpDM:markers[1]/xmpDM:cuePointParams", true},
      {"Tracks[01]/xmpDM:markers[999999999]/xmpDM:cuePointParams[5]", "Tracks[1]/xmpDM:markers[1]/xmpDM:cuePointParams[1]", true},
      {"Tracks[3]/xmpDM:markers[2]/xmpDM:name", "Tracks[1]/xmpDM:markers[1]/xmpDM:name", false},
      {"Tracks[0]/xmpDM:markers", nullptr, false},
      {"Tracks[00]", nullptr, false},
      {"Tracks[1]/xmpDM:markers[]", nullptr, false},
      {"Tracks[1]/xmpDM:markers[1234567890]", nullptr, false},
      {"Tracks[x]/xmpDM:markers", nullptr, false},
      {"Tracks[1]/xmpDM:markers[2", nullptr, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    Path const path = media(c.path);
    // A marker value: when LeafCountKey returns false, the output path must still hold it.
    Path key = media("unchanged");
    ASSERT_EQ(LeafCountKey(path, key), c.key != nullptr);
    if (c.key == nullptr) {
      EXPECT_EQ(key.propertyPath, "unchanged");
    } else {
      EXPECT_EQ(key.schemaNamespace, path.schemaNamespace);
      EXPECT_EQ(key.propertyPath, c.key);
    }
    // Counted on the path itself, so it also covers rows without a key: those must find no leaves
    // even in the full set.
    EXPECT_EQ(CountSelectedPathLeaves(everyLeaf, path) > 0, c.hasLeaves);
    if (c.key == nullptr) continue;
    for (PathSet const& set : sets) {
      // The property that lets one count serve many rows: for "Tracks[7]", counting below
      // "Tracks[1]" must give the same number in each of the sets, the empty one included.
      EXPECT_EQ(CountSelectedPathLeaves(set, key), CountSelectedPathLeaves(set, path));
    }
  }
  // A key reused for a path of another schema takes that schema's namespace.
  Path key = media("Tracks[4]");
  ASSERT_TRUE(LeafCountKey(C("body"), key));
  EXPECT_EQ(key.schemaNamespace, C("body").schemaNamespace);
  EXPECT_EQ(CountSelectedPathLeaves(Set({"make"}), key), 1u);
}

struct ToggleCase {
  char const* name;
  bool onSchema;  // the takes schema, else the camera's body structure
  std::vector<std::string> before;
  // The toggle's expected return value: true when it chose the leaves, false when it cleared them.
  bool selected;
  std::vector<std::string> after;
};

TEST_F(LeafPathSelectionTest, ToggleChoosesAllUnlessAllAreChosen) {
  // With "title", "mode" and "make" chosen, toggling takes adds "scene" and "notes" and drops
  // "mode", an undisplayable leaf of the other schema. Clearing removes the toggled schema's
  // leaves, "rating" included, but leaves "mode". Clearing the structure leaves the path "body",
  // which is no leaf.
  ToggleCase const cases[] = {
      {"schema, none chosen", true, {}, true, {"title", "scene", "notes"}},
      {"schema, some chosen", true, {"title"}, true, {"title", "scene", "notes"}},
      {"schema, all chosen", true, {"title", "scene", "notes"}, false, {}},
      {"schema, more than displayable", true, {"title", "scene", "notes", "rating"}, false, {}},
      {"schema, only an undisplayable one", true, {"rating"}, true, {"title", "scene", "notes"}},
      {"choosing prunes the whole set", true, {"title", "mode", "make"}, true,
       {"title", "scene", "notes", "make"}},
      {"deselecting prunes nothing", true, {"title", "scene", "notes", "mode"}, false, {"mode"}},
      {"structure, none chosen", false, {}, true, {"make", "lens"}},
      {"structure, some chosen", false, {"lens", "title"}, true, {"make", "lens", "title"}},
      {"structure, all chosen", false, {"make", "lens", "body"}, false, {"body"}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    PathSet paths = Set(c.before);
    bool const result =
        c.onSchema ? ToggleSchemaSelection(paths, takes) : TogglePathSelection(paths, C("body"));
    EXPECT_EQ(result, c.selected);
    EXPECT_EQ(Keys(paths), Keys(Set(c.after)));
  }
}

TEST_F(LeafPathSelectionTest, ToggleTwiceChoosesAllThenNone) {
  PathSet paths = Set({"scene"});
  EXPECT_TRUE(ToggleSchemaSelection(paths, takes));
  EXPECT_EQ(Keys(paths), Keys(Set({"title", "scene", "notes"})));
  // The second call finds all three displayable leaves chosen, so it clears them; "scene", chosen
  // at the start, is not restored.
  EXPECT_FALSE(ToggleSchemaSelection(paths, takes));
  EXPECT_TRUE(paths.empty());
}

struct BoxCase {
  char const* name;
  std::vector<std::string> selected;
  Box schema;     // the takes schema's box
  Box structure;  // the camera body's box
};

TEST_F(LeafPathSelectionTest, SchemaAndStructureBoxesShowNoneAllOrSome) {
  // A selected undisplayable leaf keeps the schema box from being Checked: with "rating" added to
  // the three displayable leaves it is Mixed, although the toggle treats that same set as all
  // chosen. "mode" does not affect the structure box, since it is not below "body".
  BoxCase const cases[] = {
      {"nothing selected", {}, Box::Unchecked, Box::Unchecked},
      {"some selected", {"scene", "make"}, Box::Mixed, Box::Mixed},
      {"every displayable leaf", {"title", "scene", "notes", "make", "lens"}, Box::Checked,
       Box::Checked},
      {"more than displayable", {"title", "scene", "notes", "rating"}, Box::Mixed, Box::Unchecked},
      {"only undisplayable", {"rating", "mode"}, Box::Mixed, Box::Unchecked},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    boost::intrusive_ptr<UI_Checkbox> schemaBox(new UI_Checkbox);
    boost::intrusive_ptr<UI_Checkbox> structureBox(new UI_Checkbox);
    // Starting from the mixed state makes the Checked and Unchecked rows prove that the update
    // clears it.
    schemaBox->SetValueUnknown();
    UpdateSchemaCheckbox(takes, schemaBox, Set(c.selected));
    UpdatePathCheckbox(C("body"), structureBox, PathSet(), Set(c.selected));
    EXPECT_EQ(StateOf(*schemaBox), c.schema);
    EXPECT_EQ(StateOf(*structureBox), c.structure);
  }
}

TEST_F(LeafPathSelectionTest, LeafBoxShowsSelectionAndForcedLeavesCheckedAndDisabled) {
  boost::intrusive_ptr<UI_Checkbox> box(new UI_Checkbox);
  UpdatePathCheckbox(P("title"), box, PathSet(), Set({"title"}));
  EXPECT_EQ(StateOf(*box), Box::Checked);
  EXPECT_TRUE(box->UI_IsEnabled());

  // The third argument holds the forced leaves and the fourth the selection. "title" is forced but
  // not selected, and still shows checked.
  UpdatePathCheckbox(P("title"), box, Set({"title"}), PathSet());
  EXPECT_EQ(StateOf(*box), Box::Checked);
  EXPECT_FALSE(box->UI_IsEnabled());

  // A leaf that is not forced keeps whatever enabled state it had.
  UpdatePathCheckbox(P("title"), box, Set({"scene"}), PathSet());
  // The steps share one box on purpose: it is still disabled from the forced update before, while
  // its value now follows the empty selection.
  EXPECT_EQ(StateOf(*box), Box::Unchecked);
  EXPECT_FALSE(box->UI_IsEnabled());
}

TEST_F(LeafPathSelectionTest, ViewsThatAreNoCheckBoxesAreLeftAlone) {
  boost::intrusive_ptr<qelui::ui::UI_SubView> label(new qelui::ui::UI_SubView);
  SetCheckboxValue(label, true);
  // "title" is forced here, which would disable a check box, so the label still being enabled
  // below shows that it was not touched.
  UpdatePathCheckbox(P("title"), label, Set({"title"}), Set({"title"}));
  UpdateSchemaCheckbox(takes, label, Set({"title"}));
  EXPECT_TRUE(label->UI_IsEnabled());
  // A null view must be accepted; the call has no result to check beyond returning.
  UpdatePathCheckbox(P("title"), boost::intrusive_ptr<qelui::ui::UI_SubView>(), PathSet(), PathSet());

  boost::intrusive_ptr<UI_Checkbox> box(new UI_Checkbox);
  // The same setter does act on a real check box, so the calls on the label above were ignored
  // because of the view's type.
  SetCheckboxValue(box, true);
  EXPECT_EQ(StateOf(*box), Box::Checked);
  SetCheckboxValue(box, false);
  EXPECT_EQ(StateOf(*box), Box::Unchecked);
}

}  // namespace
}  // namespace qelmetadataui
