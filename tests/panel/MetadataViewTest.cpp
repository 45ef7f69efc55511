// The metadata view's tree model: which rows a rebuild creates, the search, the remembered open
// rows, suspension of rebuilds, the scroll position and the view's size.

#include <qelmetadataui/MetadataView.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <korvelxmp/XMPNamespaces.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/ui/UI_NodeManager.h>

#include "panel/LeafPathSelection.h"
#include "support/MetadataFixtures.h"
#include "support/MetadataViewFixtures.h"
#include "support/SchemaBuilder.h"
#include "support/TranscriptFixtures.h"

namespace qelmetadataui {
namespace {

using qelmetadata::MakeSchemaDefinitionRange;
using qelmetadata::Path;
using qeltest::Lines;
using qeltest::Outline;
using qeltest::DisplayedOutline;
using SchemaP = MetadataView::SchemaP;

// The search tests depend on these values: "harbour" occurs only in the title, "lumen" only inside
// the camera structure and "ana" only in the mixer. The three list items become the rows takes[1]
// to takes[3], so another item would change kAllRows and several other expected outlines.
constexpr char kShotsBody[] =
    "<shot:title>Harbour at dawn</shot:title>\n"
    "<shot:scene>12A</shot:scene>\n"
    "<shot:camera rdf:parseType=\"Resource\"><shot:make>Lumen</shot:make>"
    "<shot:lens>35mm</shot:lens></shot:camera>\n"
    "<shot:takes><rdf:Seq>\n"
    " <rdf:li rdf:parseType=\"Resource\"><shot:number>1</shot:number><shot:note>soft focus</shot:note></rdf:li>\n"
    " <rdf:li rdf:parseType=\"Resource\"><shot:number>2</shot:number><shot:note>good</shot:note></rdf:li>\n"
    " <rdf:li rdf:parseType=\"Resource\"><shot:number>3</shot:number><shot:note>wind noise</shot:note></rdf:li>\n"
    "</rdf:Seq></shot:takes>\n"
    "<snd:mixer>Ana Ruiz</snd:mixer><snd:channels>2</snd:channels>";

// Three schemas: shots (two texts, a structure, an array of structures and an undisplayable
// property), sound (two texts) and misc (only an undisplayable property), with a provider
// holding three takes.
class MetadataViewTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, whatever the order here: the framework first,
  // then the three schemas that register themselves, and last the provider, whose packet is built
  // from those schemas.
  MetadataViewTest()
      : shots(qeltest::SchemaBuilder("shot", "Shots")
                  .Text("title", "Title")
                  .Text("scene", "Scene")
                  .Structure("camera", "Camera", {{"make", "Make"}, {"lens", "Lens"}})
                  .StructureArray("takes", "Takes", {{"number", "Take Number"}, {"note", "Note"}})
                  .Undisplayable("rating", "Rating")
                  .Register()),
        sound(qeltest::SchemaBuilder("snd", "Sound")
                  .Text("mixer", "Mixer")
                  .Text("channels", "Channels")
                  .Register()),
        misc(qeltest::SchemaBuilder("misc", "Misc").Undisplayable("flag", "Flag").Register()),
        provider(qeltest::ProviderFromPacket(
            qeltest::PacketForSchemas({shots, sound, misc}, kShotsBody))) {}

  // Field steps carry the schema prefix and item numbers start at 1, as in
  // S("takes[2]/shot:note"); the first step has no prefix.
  Path S(std::string const& propertyPath) const { return qeltest::SchemaPath(shots, propertyPath); }
  Path N(std::string const& propertyPath) const { return qeltest::SchemaPath(sound, propertyPath); }

  // The order given here is the order in which the headers are expected: Shots before Sound. Misc
  // adds no header, since its one property cannot be displayed.
  qelmetadata::SchemaDefinitionRange AllThree() const {
    return MakeSchemaDefinitionRange({shots, sound, misc});
  }

  /// Every row of a schema property holds the whole path the framework makes for it: the name,
  /// the property's namespace and the read-only flag as well as the namespace and property path.
  void ExpectPropertyRowsHoldWholePaths(qeltest::InspectableMetadataView const& view) const {
    for (auto const& row : view.PathRows()) {
      Path const& path = row.second;
      if (path.propertyPath.find_first_of("/[") != std::string::npos) continue;
      SCOPED_TRACE(path.propertyPath);
      boost::shared_ptr<qelmetadata::PropertyDefinition> property;
      SchemaP owner;
      for (SchemaP const& schema : {shots, sound, misc}) {
        if (schema->schemaNamespace != path.schemaNamespace) continue;
        for (auto const& p : schema->properties) {
          if (!property && p->name == path.propertyPath) property = p;
        }
        owner = schema;
      }
      ASSERT_TRUE(property);
      Path const made = qelmetadata::CreatePathFromSchemaProperty(owner, property);
      EXPECT_EQ(path.propertyName, made.propertyName);
      EXPECT_EQ(path.propertyNamespace, made.propertyNamespace);
      EXPECT_EQ(path.readOnly, made.readOnly);
    }
  }

  // Must stay the first member: it is then built before the schemas are registered and destroyed
  // after the schemas and the provider.
  qeltest::ScopedMetadataFramework framework;
  SchemaP const shots;
  SchemaP const sound;
  SchemaP const misc;
  // Many tests hand this same provider to a view more than once. Setting it again still rebuilds
  // the rows, which makes it a handy way to force a rebuild without changing the content.
  boost::shared_ptr<qelmetadata::PacketProvider> const provider;
};

// Every row of the tree whether or not its parents are open, two spaces per level. Schema headers
// appear by label and all other rows by property path. Neither "rating" nor Misc is listed,
// because undisplayable properties get no rows.
Lines const kAllRows = {
    "Shots",
    "  title",
    "  scene",
    "  camera",
    "    camera/shot:make",
    "    camera/shot:lens",
    "  takes",
    "    takes[1]",
    "      takes[1]/shot:number",
    "      takes[1]/shot:note",
    "    takes[2]",
    "      takes[2]/shot:number",
    "      takes[2]/shot:note",
    "    takes[3]",
    "      takes[3]/shot:number",
    "      takes[3]/shot:note",
    "Sound",
    "  mixer",
    "  channels",
};

// --- Which operations rebuild ------------------------------------------------------------------

TEST_F(MetadataViewTest, ContentOperationsRebuildAsTheirRuleSays) {
  // The flag says whether the operation replaces the row objects, not whether the outline looks
  // different afterwards.
  struct RebuildCase {
    char const* name;
    bool rebuilds;
    std::function<void(MetadataView&)> operation;
  };
  // Several operations rebuild even when they bring nothing new: SetDisplaySchemas gets the three
  // schemas the panel already has. The setters for selected, forced-on, disabled and read-only
  // paths only store their set, so a host that wants the rows to show it has to refilter
  // afterwards. EnsureSchemaIsPresent is given a schema that is already there.
  RebuildCase const cases[] = {
      {"SetProvider", true, [this](MetadataView& v) { v.SetProvider(provider); }},
      {"SetDisplaySchemas", true, [this](MetadataView& v) { v.SetDisplaySchemas(AllThree()); }},
      {"SetIncludedPaths", true, [this](MetadataView& v) { v.SetIncludedPaths({S("title")}); }},
      {"SetOpenedSchemaRows", true, [this](MetadataView& v) { v.SetOpenedSchemaRows({sound}); }},
      {"SetAllowPropertySelection", true, [](MetadataView& v) { v.SetAllowPropertySelection(true); }},
      {"Refilter", true, [](MetadataView& v) { v.RefilterMetadataFieldsForRapidFindString(); }},
      {"SetRapidFindString", true, [](MetadataView& v) { v.SetRapidFindString(u"Title"); }},
      {"SetSelectedPaths", false, [this](MetadataView& v) { v.SetSelectedPaths({S("title")}); }},
      {"SetForcedOnPaths", false, [this](MetadataView& v) { v.SetForcedOnPaths({S("title")}); }},
      {"SetDisabledPaths", false, [this](MetadataView& v) { v.SetDisabledPaths({S("title")}); }},
      {"SetReadOnlyPaths", false, [this](MetadataView& v) { v.SetReadOnlyPaths({S("title")}); }},
      {"SetEquivalenceMap", false, [](MetadataView& v) { v.SetEquivalenceMap({}); }},
      {"SetDisplayPropertyValue", false, [](MetadataView& v) { v.SetDisplayPropertyValue(false); }},
      {"EnsureSchemaIsPresent", false, [this](MetadataView& v) { v.EnsureSchemaIsPresent(misc); }},
      {"ShowMetadataForFilePath, empty", false,
       [](MetadataView& v) { v.ShowMetadataForFilePath(qelcore::U16String()); }},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    // A new panel for each case, so that a search text or an included set left by an earlier case
    // cannot influence the next one.
    qeltest::PanelOfSize panel(300, 400, AllThree());
    MetadataView::RowP const before = panel.view->GetTree()->GetTopLevelRow(0);
    c.operation(*panel.view);
    // Rows are compared by identity because content would not tell: after SetProvider the first
    // row still reads "Shots", yet it is a new object.
    EXPECT_EQ(panel.view->GetTree()->GetTopLevelRow(0) != before, c.rebuilds);
  }
}

// --- Which rows exist -----------------------------------------------------------------------------

TEST_F(MetadataViewTest, SeveralSchemasGetHeadersInOrderAndASchemaWithoutIncludedLeavesNone) {
  qeltest::PanelOfSize panel(300, 400, AllThree());
  // The takes rows need the provider: the number of items comes from the packet, not from the
  // schema.
  panel.view->SetProvider(provider);
  EXPECT_EQ(Outline(*panel.view), kAllRows);
}

TEST_F(MetadataViewTest, NoDisplaySchemasGiveAnEmptyTree) {
  // An empty range is a valid choice and differs from giving no range at all, which makes the view
  // fall back on the common schemas.
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({}));
  panel.view->SetProvider(provider);
  EXPECT_TRUE(Outline(*panel.view).empty());
}

TEST_F(MetadataViewTest, OneDisplaySchemaShowsItsPropertiesAtTheTopWithoutHeader) {
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({sound}));
  panel.view->SetProvider(provider);
  // With a single display schema its properties move up to level 0, and SchemaRows has no entry
  // that could lead back to the schema.
  EXPECT_EQ(Outline(*panel.view), (Lines{"mixer", "channels"}));
  EXPECT_TRUE(panel.view->SchemaRows().empty());
}

TEST_F(MetadataViewTest, DefaultViewShowsTheCommonSchemas) {
  boost::intrusive_ptr<qeltest::InspectableMetadataView> view(new qeltest::InspectableMetadataView);
  std::vector<SchemaP> common;
  auto const range = qelmetadata::CommonSchemaDefinitions();
  for (auto it = range.first; it != range.second; ++it) common.push_back(*it);
  EXPECT_EQ(view->DisplaySchemas(), common);
  // Headers exist only when more than one schema is displayed, so this also requires at least two
  // common schemas with included leaves.
  EXPECT_GE(view->SchemaRows().size(), 2u);
}

TEST_F(MetadataViewTest, StructureWithoutIncludedLeafGetsNoRowAndUndisplayablePathsAreDropped) {
  qeltest::PanelOfSize panel(300, 400, AllThree());
  panel.view->SetProvider(provider);
  // Three paths go in and two come out: "rating" is dropped on entry. Camera and takes have no
  // included leaf below them and so get no row themselves.
  panel.view->SetIncludedPaths({S("title"), S("rating"), N("mixer")});
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "  title", "Sound", "  mixer"}));
  MetadataView::PathSet included;
  panel.view->GetIncludedPaths(included);
  EXPECT_EQ(included.size(), 2u);
  EXPECT_EQ(included.count(S("rating")), 0u);
}

TEST_F(MetadataViewTest, IncludingMoreLeavesLaterShowsTheirStructure) {
  // The include counts are cached; a new included set must not reuse the old counts.
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({shots}));
  // This first set gives camera a count of zero included leaves. The second raises it to one, so a
  // count kept from here would hide camera and its lens. Make stays out because it is not in the
  // set.
  panel.view->SetIncludedPaths({S("title")});
  panel.view->SetIncludedPaths({S("title"), S("camera/shot:lens")});
  EXPECT_EQ(Outline(*panel.view), (Lines{"title", "camera", "  camera/shot:lens"}));
}

TEST_F(MetadataViewTest, ArrayItemsShowEveryFieldWithoutTheIncludedTest) {
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({shots}));
  panel.view->SetProvider(provider);
  // One included field is enough to give takes its row. From there on the items come from the
  // packet and show number as well, although only note is included.
  panel.view->SetIncludedPaths({S("takes[1]/shot:note")});
  EXPECT_EQ(Outline(*panel.view),
            (Lines{"takes", "  takes[1]", "    takes[1]/shot:number", "    takes[1]/shot:note",
                   "  takes[2]", "    takes[2]/shot:number", "    takes[2]/shot:note", "  takes[3]",
                   "    takes[3]/shot:number", "    takes[3]/shot:note"}));
}

TEST_F(MetadataViewTest, ArrayWithoutItemsIsExpandedThroughItsChildPaths) {
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({shots}));
  panel.view->SetIncludedPaths({S("takes[1]/shot:note")});
  // Without items the fields are taken from the schema, and here the included test does apply:
  // number is missing. The field hangs directly below takes, with no takes[1] row between them,
  // though its path names item 1.
  EXPECT_EQ(Outline(*panel.view), (Lines{"takes", "  takes[1]/shot:note"}));  // no provider
  panel.view->SetProvider(qeltest::ProviderFromPacket(qeltest::PacketForSchemas({shots}, "")));
  EXPECT_EQ(Outline(*panel.view), (Lines{"takes", "  takes[1]/shot:note"}));
}

TEST_F(MetadataViewTest, ASimpleArrayIsOneRowWhateverItsItems) {
  auto const dublinCore = qelmetadata::NamespaceDefinition(
      qelmetadata::StandardSchemaNamespace(qelmetadata::kStandardSchema_DublinCore));
  ASSERT_TRUE(dublinCore);
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({dublinCore}));
  Path const subject = qeltest::MakePath(qelmetadata::kStandardSchema_DublinCore, "subject");
  panel.view->SetIncludedPaths({subject});
  panel.view->SetProvider(qeltest::ProviderFromPacket(
      "<dc:subject><rdf:Bag><rdf:li>boats</rdf:li><rdf:li>harbour</rdf:li></rdf:Bag></dc:subject>"));
  EXPECT_EQ(Outline(*panel.view), (Lines{"subject"}));
}

TEST_F(MetadataViewTest, NewDisplaySchemasShowEveryLeafAgainAfterANarrowIncludedSet) {
  // The include counts cached for the narrow set must not hide a schema afterwards.
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({shots, sound}));
  panel.view->SetIncludedPaths({S("title")});
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "  title"}));
  panel.view->SetDisplaySchemas(MakeSchemaDefinitionRange({shots, sound}));
  qeltest::PanelOfSize fresh(300, 400, MakeSchemaDefinitionRange({shots, sound}));
  EXPECT_EQ(Outline(*panel.view), Outline(*fresh.view));
  EXPECT_EQ(Outline(*panel.view).back(), "  channels");
}

TEST_F(MetadataViewTest, ShowMetadataForFilePathReadsTheFileAndAnEmptyPathKeepsTheProvider) {
  qeltest::TemporaryFolder folder;
  // The file holds the same packet as the fixture's provider, so reading it must give the same
  // rows as setting that provider.
  std::string const file =
      folder.WriteFile("clip.xmp", qeltest::PacketForSchemas({shots, sound, misc}, kShotsBody));
  qeltest::PanelOfSize panel(300, 400, AllThree());
  panel.view->ShowMetadataForFilePath(qelcore::utility::UTF8to16(file));
  EXPECT_EQ(Outline(*panel.view), kAllRows);
  // An empty path is ignored rather than treated as "show nothing": the rows read from the file
  // stay.
  panel.view->ShowMetadataForFilePath(qelcore::U16String());
  EXPECT_EQ(Outline(*panel.view), kAllRows);
}

TEST_F(MetadataViewTest, EnsureSchemaIsPresentAddsASchemaWhoseLeavesAreNotIncluded) {
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({shots, misc}));
  // Shots is already displayed, so neither the order nor the number of schemas changes; sound,
  // which is new, goes to the end below.
  panel.view->EnsureSchemaIsPresent(shots);
  EXPECT_EQ(panel.view->DisplaySchemas(), (std::vector<SchemaP>{shots, misc}));
  panel.view->EnsureSchemaIsPresent(sound);
  EXPECT_EQ(panel.view->DisplaySchemas(), (std::vector<SchemaP>{shots, misc, sound}));
  // Rebuild explicitly, so that the header count below reflects the extended schema list.
  panel.view->RefilterMetadataFieldsForRapidFindString();
  // Only Shots has a header: misc has nothing to display, and adding sound did not extend the
  // included set. The one header remains because three schemas are displayed; the form without
  // headers depends on that number, not on the headers left.
  EXPECT_EQ(panel.view->SchemaRows().size(), 1u);  // sound's leaves are not included
  // The new set replaces the old one, so Sound gains its header and Shots loses its own.
  panel.view->SetIncludedPaths({N("channels")});
  EXPECT_EQ(Outline(*panel.view), (Lines{"Sound", "  channels"}));
}

// --- Searching ------------------------------------------------------------------------------------

struct SearchCase {
  char const* text;
  Lines rows;
};

// A schema header is not tested against the text. It stays as long as the schema has an included
// leaf, which is why Shots and Sound remain even when nothing below them matches.
TEST_F(MetadataViewTest, SearchMatchesLeavesByLabelOrValueAndStructuresByLabelOnly) {
  SearchCase const cases[] = {
      // A leaf by its label, case-folded; every schema with an included leaf keeps its header.
      {"SCENE", {"Shots", "  scene", "Sound"}},
      // A leaf by its value.
      {"harbour", {"Shots", "  title", "Sound"}},
      // A value inside a structure whose label does not match is not shown.
      {"lumen", {"Shots", "Sound"}},
      // A structure by its label; its rows below are tested one by one.
      {"camera", {"Shots", "  camera", "Sound"}},
      // An array by its label; its items pass without a test, their fields are tested.
      {"take",
       {"Shots", "  takes", "    takes[1]", "      takes[1]/shot:number", "    takes[2]",
        "      takes[2]/shot:number", "    takes[3]", "      takes[3]/shot:number", "Sound"}},
      {"ana", {"Shots", "Sound", "  mixer"}},
  };
  qeltest::PanelOfSize panel(300, 400, AllThree());
  panel.view->SetProvider(provider);
  // All searches run on one panel, so each also shows that the filter of the one before it leaves
  // no trace.
  for (auto const& c : cases) {
    SCOPED_TRACE(c.text);
    panel.view->SetRapidFindString(qelcore::utility::UTF8to16(c.text));
    EXPECT_EQ(Outline(*panel.view), c.rows);
  }
  panel.view->SetRapidFindString(qelcore::U16String());
  EXPECT_EQ(Outline(*panel.view), kAllRows);
}

TEST_F(MetadataViewTest, SearchFindsAValueWhoseCaseFoldedTextHoldsTheSearchText) {
  // Whether the row shows is what the case-folded UTF-16 text of the value says, in ASCII and
  // beyond (the Kelvin sign folds to an ASCII k, an accented capital to its small letter).
  struct Search {
    char const* value;
    char16_t const* search;
  } const cases[] = {
      {"Harbour at Dawn", u"HARBOUR"}, {"Harbour at Dawn", u"r at d"}, {"Harbour at Dawn", u"dawn!"},
      {"Harbour", u"harbours"},        {"x", u"X"},                    {"abc", u"abd"},
      {"ab ab abc", u"abc"},           {"[A-Z]@^_`", u"[a-z]@^_`"},   {"\xE2\x84\xAA" "elvin", u"kel"},
      {"kelvin", u"\u212A"},            {"\xC3\x89T\xC3\x89", u"\u00E9t\u00E9"}, {"na\xC3\xAFve", u"VE"},
      {"na\xC3\xAFve", u"NA\u00CF"},    {"naive", u"\u00EF"},            {"\xCE\xA9mega", u"MEGA"},
  };
  auto const values = qeltest::SchemaBuilder("vals", "Values").Text("v", "Q").Register();
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({values}));
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " / " + qelcore::utility::UTF16to8(c.search));
    panel.view->SetProvider(qeltest::ProviderFromPacket(
        qeltest::PacketForSchemas({values}, std::string("<vals:v>") + c.value + "</vals:v>")));
    panel.view->SetRapidFindString(c.search);
    bool const holds = qelcore::utility::FoldCase(qelcore::utility::UTF8to16(c.value))
                           .find(qelcore::utility::FoldCase(c.search)) != qelcore::U16String::npos;
    EXPECT_EQ(Outline(*panel.view), holds ? Lines{"v"} : Lines{});
    panel.view->SetRapidFindString(qelcore::U16String());
  }
}

TEST_F(MetadataViewTest, ARebuildTestsTheLabelsAndIncludedPathsAsTheyAreNow) {
  // Each rebuild tests the rows with what the definitions and the included paths hold at that
  // moment, after earlier rebuilds tested the same properties with other labels, search texts
  // and included sets.
  qeltest::PanelOfSize panel(300, 400, AllThree());
  panel.view->SetProvider(provider);
  panel.view->SetRapidFindString(u"scene");
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "  scene", "Sound"}));
  auto const scene = shots->properties[1];
  ASSERT_EQ(scene->name, "scene");
  scene->label = u"Clapper board";
  panel.view->RefilterMetadataFieldsForRapidFindString();
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "Sound"}));
  panel.view->SetRapidFindString(u"CLAPPER");
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "  scene", "Sound"}));
  panel.view->SetIncludedPaths({S("title"), N("mixer")});
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "Sound"}));
  panel.view->SetRapidFindString(u"e");
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "  title", "Sound", "  mixer"}));
  panel.view->SetIncludedPaths({S("scene"), N("channels")});
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "  scene", "Sound", "  channels"}));
  panel.view->SetRapidFindString(u"clapper");
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "  scene", "Sound"}));
  panel.view->SetRapidFindString(qelcore::U16String());
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "  scene", "Sound", "  channels"}));
}

TEST_F(MetadataViewTest, ASearchShowsTheRowsAFreshPanelShowsWhateverCameBefore) {
  // One panel searches one text after another (and a field's label changes in place on the way);
  // each time it shows what a new panel shows for that text.
  struct Step {
    char16_t const* search;
    char16_t const* numberLabel;  // the take number field's label from this step on; null: as it is
  } const steps[] = {
      {u"take", nullptr}, {u"s", nullptr},          {u"take", nullptr}, {u"TAKE N", nullptr},
      {u"note", nullptr}, {u"s", u"Shot number"},   {u"take", nullptr}, {u"o", nullptr},
      {u"", nullptr},     {u"number", u"Take Number"}, {u"s", nullptr}, {u"s", u"Shot number"},
      {u"s", u"Take Number"},
  };
  auto const number = qelmetadata::PathEntryDefinition(S("takes[1]/shot:number"));
  ASSERT_TRUE(number);
  qeltest::PanelOfSize panel(300, 400, AllThree());
  panel.view->SetProvider(provider);
  for (auto const& step : steps) {
    SCOPED_TRACE(qelcore::utility::UTF16to8(step.search));
    if (step.numberLabel) number->label = step.numberLabel;
    panel.view->SetRapidFindString(step.search);
    panel.view->RefilterMetadataFieldsForRapidFindString();  // also where the text stayed
    qeltest::PanelOfSize fresh(300, 400, AllThree());
    fresh.view->SetProvider(provider);
    fresh.view->SetRapidFindString(step.search);
    EXPECT_EQ(Outline(*panel.view), Outline(*fresh.view));
    ExpectPropertyRowsHoldWholePaths(*panel.view);
  }
}

TEST_F(MetadataViewTest, ASearchTestsEachPropertyByTheDefinitionTheSchemaHoldsNow) {
  // Between rebuilds the schema's title property is replaced by another definition object of
  // the same name (another label, or the kind of the undisplayable rating); each time the panel
  // shows what a new panel shows.
  struct Step {
    char16_t const* search;
    char16_t const* titleLabel;  // a new title definition with this label; null: none
    bool undisplayable;          // the new definition is the rating's, renamed title
  } const steps[] = {
      {u"title", nullptr, false},  {u"heading", u"Heading", false}, {u"title", nullptr, false},
      {u"heading", nullptr, true}, {u"", nullptr, false},           {u"heading", u"Heading", false},
      {u"caption", u"Caption", false}, {u"caption", u"Caption", false}, {u"title", u"Title", false},
  };
  auto const position = [this](char const* name) {
    for (std::size_t k = 0; k < shots->properties.size(); ++k) {
      if (shots->properties[k]->name == name) return k;
    }
    return shots->properties.size();
  };
  std::size_t const title = position("title");
  std::size_t const rating = position("rating");
  ASSERT_LT(title, shots->properties.size());
  ASSERT_LT(rating, shots->properties.size());
  qeltest::PanelOfSize panel(300, 400, AllThree());
  panel.view->SetProvider(provider);
  for (auto const& step : steps) {
    SCOPED_TRACE(qelcore::utility::UTF16to8(step.search));
    if (step.titleLabel || step.undisplayable) {
      auto replaced = boost::make_shared<qelmetadata::PropertyDefinition>(
          *shots->properties[step.undisplayable ? rating : title]);
      replaced->name = "title";
      if (step.titleLabel) replaced->label = step.titleLabel;
      shots->properties[title] = replaced;
    }
    panel.view->SetRapidFindString(step.search);
    panel.view->RefilterMetadataFieldsForRapidFindString();
    qeltest::PanelOfSize fresh(300, 400, AllThree());
    fresh.view->SetProvider(provider);
    fresh.view->SetRapidFindString(step.search);
    EXPECT_EQ(Outline(*panel.view), Outline(*fresh.view));
  }
}

TEST_F(MetadataViewTest, WithoutProviderSearchMatchesLabelsOnly) {
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({shots, sound}));
  panel.view->SetRapidFindString(u"harbour");
  // With the provider the same text finds the title by its value. Here only labels can match, and
  // just the headers are left.
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "Sound"}));
  panel.view->SetRapidFindString(u"title");
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "  title", "Sound"}));
}

TEST_F(MetadataViewTest, RowsTakeTheEntriesTheirPathsHaveInTheRegisteredSchema) {
  // A second property of an existing name has the first one's entry (its path is the same); a
  // display schema that is not the registered one for its namespace shows the registered
  // definitions. The labels tell which entry a row was tested with.
  SchemaP const takes = qeltest::SchemaBuilder("dup", "Duplicates")
                            .Text("take", "Clapper")
                            .Text("take", "Slate")
                            .Register();
  // This copy is not registered. It keeps the namespace of sound, so looking up its paths leads to
  // the registered definitions with their old labels.
  auto relabelled = boost::make_shared<qelmetadata::SchemaDefinition>(*sound);
  for (auto& property : relabelled->properties) {
    // Copying the schema copies only the pointers to its properties. Without a copy of each
    // property the new label would also reach the registered sound, and the test could no longer
    // tell the two apart.
    property = boost::make_shared<qelmetadata::PropertyDefinition>(*property);
    property->label = u"Engineer";
  }
  // Both "take" rows have the same path and so the entry labelled "Clapper": "clapper" finds two
  // rows and "slate" none. In the same way "mixer" still matches the relabelled schema and
  // "engineer" does not. One displayed schema has no header, so a miss leaves the outline empty.
  struct Case {
    SchemaP schema;
    char16_t const* search;
    Lines rows;
  } const cases[] = {
      {takes, u"clapper", {"take", "take"}},
      {takes, u"slate", {}},
      {relabelled, u"mixer", {"mixer"}},
      {relabelled, u"engineer", {}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(qelcore::utility::UTF16to8(c.search));
    qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({c.schema}));
    panel.view->SetRapidFindString(c.search);
    EXPECT_EQ(Outline(*panel.view), c.rows);
  }
}

TEST_F(MetadataViewTest, RowsOfPropertiesRenamedInPlaceTakeTheEntryOfTheFirstOfTheirName) {
  // Between rebuilds of one panel the registered schema's properties are renamed in place, so
  // that a name comes to be repeated, earlier or later in the schema, and then is not; each time
  // the panel shows what a new panel shows. The labels tell which entry a row was tested with.
  SchemaP const renamed = qeltest::SchemaBuilder("ren", "Renamed")
                              .Text("take", "Clapper")
                              .Text("scene", "Slate")
                              .Text("shot", "Board")
                              .Register();
  struct Step {
    std::size_t position;
    char const* name;  // the property's new name; null: unchanged
    char16_t const* search;
  } const steps[] = {
      {0, nullptr, u"slate"}, {1, "take", u"slate"}, {1, nullptr, u"clapper"},
      {0, "shot", u"board"},  {1, "scene", u"slate"}, {0, "take", u"board"},
      {2, "take", u"board"},  {2, "shot", u"board"},
  };
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({renamed}));
  for (auto const& step : steps) {
    if (step.name) renamed->properties[step.position]->name = step.name;
    SCOPED_TRACE(renamed->properties[0]->name + " " + renamed->properties[1]->name + " " +
                 renamed->properties[2]->name + ": " + qelcore::utility::UTF16to8(step.search));
    panel.view->SetRapidFindString(step.search);
    panel.view->RefilterMetadataFieldsForRapidFindString();
    qeltest::PanelOfSize fresh(300, 400, MakeSchemaDefinitionRange({renamed}));
    fresh.view->SetRapidFindString(step.search);
    EXPECT_EQ(Outline(*panel.view), Outline(*fresh.view));
  }
}

TEST_F(MetadataViewTest, SearchTextThatFoldsTheSameDoesNotRebuild) {
  qeltest::PanelOfSize panel(300, 400, AllThree());
  panel.view->SetRapidFindString(u"ABC");
  // This call rebuilds, so the reference row is taken after it. Title does not match the search,
  // but as an included leaf it keeps the Shots header, which gives a top-level row to compare.
  panel.view->SetIncludedPaths({S("title")});
  MetadataView::RowP const before = panel.view->GetTree()->GetTopLevelRow(0);
  panel.view->SetRapidFindString(u"abc");
  EXPECT_EQ(panel.view->GetTree()->GetTopLevelRow(0), before);
  // A shorter text folds differently and rebuilds, even though the outline still consists of the
  // Shots header alone.
  panel.view->SetRapidFindString(u"ab");
  EXPECT_NE(panel.view->GetTree()->GetTopLevelRow(0), before);
}

// --- Opened rows ----------------------------------------------------------------------------------

TEST_F(MetadataViewTest, RowsStartClosedAndTheUsersOpeningsSurviveARebuild) {
  qeltest::PanelOfSize panel(300, 400, AllThree());
  panel.view->SetProvider(provider);
  // The displayed outline leaves out rows below a closed parent, unlike Outline, which lists them
  // all.
  EXPECT_EQ(DisplayedOutline(*panel.view), (Lines{"Shots", "Sound"}));

  auto* tree = panel.view->GetTree();
  tree->ToggleRowByUser(tree->GetTopLevelRow(0));
  tree->ToggleRowByUser(panel.view->RowForPath(S("takes")));
  tree->ToggleRowByUser(panel.view->RowForPath(S("takes[2]")));
  // Only takes[2] was opened, so its neighbours appear without their fields, and camera, still
  // closed, hides its own.
  Lines const opened = {"Shots",       "  title",    "  scene", "  camera", "  takes",
                        "    takes[1]", "    takes[2]", "      takes[2]/shot:number",
                        "      takes[2]/shot:note", "    takes[3]", "Sound"};
  EXPECT_EQ(DisplayedOutline(*panel.view), opened);

  // The rebuild replaces every row object, so the openings have to be found again by schema and
  // path rather than by row.
  panel.view->SetProvider(provider);
  EXPECT_EQ(DisplayedOutline(*panel.view), opened);
}

TEST_F(MetadataViewTest, SearchOpensEveryRowAndTheRowsOpenedBeforeItReturnAfterIt) {
  qeltest::PanelOfSize panel(300, 400, AllThree());
  panel.view->SetProvider(provider);
  // The tree outlives rebuilds and its pointer stays usable. Its rows do not, so they are fetched
  // again after each rebuild.
  auto* tree = panel.view->GetTree();
  tree->ToggleRowByUser(tree->GetTopLevelRow(0));
  tree->ToggleRowByUser(panel.view->RowForPath(S("camera")));
  Lines const opened = {"Shots", "  title", "  scene", "  camera", "    camera/shot:make",
                        "    camera/shot:lens", "  takes", "Sound"};
  ASSERT_EQ(DisplayedOutline(*panel.view), opened);

  panel.view->SetRapidFindString(u"n");  // matches many labels
  for (auto const& row : tree->GetOpenedRows()) EXPECT_TRUE(tree->IsRowOpen(row));
  // The user closing a row while searching changes nothing that is remembered.
  tree->ToggleRowByUser(tree->GetTopLevelRow(0));

  // Ending the search rebuilds from what was remembered before it: Shots and camera open, takes
  // closed. Shots is open again although it was closed during the search.
  panel.view->SetRapidFindString(qelcore::U16String());
  EXPECT_EQ(DisplayedOutline(*panel.view), opened);
}

TEST_F(MetadataViewTest, OpenedSchemaRowsAreOpenAfterTheRebuildTheySetOff) {
  qeltest::PanelOfSize panel(300, 400, AllThree());
  panel.view->SetProvider(provider);
  // The set has to be stored before the rebuild for Sound to come up open. Shots is not in it and
  // stays closed.
  panel.view->SetOpenedSchemaRows({sound});
  EXPECT_EQ(DisplayedOutline(*panel.view), (Lines{"Shots", "Sound", "  mixer", "  channels"}));
  EXPECT_EQ(panel.view->GetOpenedSchemaRows(), (MetadataView::SchemaSet{sound}));
}

TEST_F(MetadataViewTest, WithOneSchemaRememberedSchemasAreForgottenAtTheNextDisclosure) {
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({shots}));
  panel.view->SetProvider(provider);
  // Without headers no row stands for the remembered schema, so it has no visible effect, and the
  // four properties start closed.
  panel.view->SetOpenedSchemaRows({shots});
  EXPECT_EQ(DisplayedOutline(*panel.view), (Lines{"title", "scene", "camera", "takes"}));
  // A disclosure by the user collects the remembered rows anew from the tree. Camera is recorded
  // by its path, while shots, having no header row, drops out.
  panel.view->GetTree()->ToggleRowByUser(panel.view->RowForPath(S("camera")));
  EXPECT_TRUE(panel.view->GetOpenedSchemaRows().empty());
  EXPECT_EQ(panel.view->RememberedRows().openedPaths.count(S("camera")), 1u);
}

// The paths of a set as namespace and property path, in the set's order.
// A row by its top-level row and the child indexes below it.
MetadataView::RowP RowBelow(MetadataView::Tree const& tree, std::size_t top,
                            std::vector<std::size_t> const& children) {
  MetadataView::RowP r = tree.GetTopLevelRow(top);
  for (std::size_t child : children) r = r->GetChildRow(child);
  return r;
}

Lines PathNames(MetadataView::PathSet const& paths) {
  Lines names;
  for (Path const& path : paths) names.push_back(path.schemaNamespace + " " + path.propertyPath);
  return names;
}

TEST_F(MetadataViewTest, TheRememberedRowsAreWhatTheWholeTreeShowsOpenAfterEveryDisclosure) {
  // Shots shown twice: each of its paths has two rows, and one may close while the other stays.
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({shots, sound, shots}));
  panel.view->SetProvider(provider);
  auto* tree = panel.view->GetTree();
  // A row by its top-level row (0 and 2: Shots, 1: Sound) and child indexes below it.
  auto const row = [tree](std::size_t top, std::vector<std::size_t> const& children) {
    return RowBelow(*tree, top, children);
  };
  auto const expectRecordOfTree = [&panel] {
    MetadataView::OpenedRowData const whole = panel.view->RecordOfTree();
    EXPECT_EQ(panel.view->RememberedRows().openedSchemas, whole.openedSchemas);
    EXPECT_EQ(PathNames(panel.view->RememberedRows().openedPaths), PathNames(whole.openedPaths));
  };
  struct Step {
    char const* what;
    std::size_t top;
    std::vector<std::size_t> children;  // title, scene, camera, takes; the takes' items
  };
  std::vector<Step> const openThenClose = {
      {"first Shots", 0, {}},           {"first takes", 0, {3}},   {"first takes[2]", 0, {3, 1}},
      {"second Shots", 2, {}},          {"second takes", 2, {3}},  {"first takes again", 0, {3}},
      {"second camera", 2, {2}},        {"Sound", 1, {}},          {"second Shots again", 2, {}},
      {"first takes[2] hidden", 0, {3, 1}}, {"first takes reopened", 0, {3}},
  };
  for (Step const& step : openThenClose) {
    SCOPED_TRACE(step.what);
    tree->ToggleRowByUser(row(step.top, step.children));
    expectRecordOfTree();
  }
  // The second takes closed with its Shots row, the first one stays open: takes is still recorded.
  EXPECT_EQ(panel.view->RememberedRows().openedPaths.count(S("takes")), 1u);

  // A rebuild reopens what was recorded, for both Shots rows alike; the next disclosure records
  // the new tree.
  ASSERT_FALSE(tree->IsRowOpen(tree->GetTopLevelRow(2)));
  panel.view->SetProvider(provider);
  EXPECT_TRUE(tree->IsRowOpen(tree->GetTopLevelRow(2)));
  tree->ToggleRowByUser(row(0, {2}));
  expectRecordOfTree();
  // Remembered schemas set by the host are taken as they are until the next disclosure, which
  // records the tree again.
  panel.view->SetOpenedSchemaRows({sound, misc});
  EXPECT_EQ(panel.view->GetOpenedSchemaRows(), (MetadataView::SchemaSet{sound, misc}));
  tree->ToggleRowByUser(row(0, {2}));
  expectRecordOfTree();
  // Closing rows while searching changes nothing remembered; after the search the tree is as before.
  Lines const beforeSearch = DisplayedOutline(*panel.view);
  panel.view->SetRapidFindString(u"e");
  tree->ToggleRowByUser(tree->GetTopLevelRow(0));
  panel.view->SetRapidFindString(qelcore::U16String());
  EXPECT_EQ(DisplayedOutline(*panel.view), beforeSearch);
  tree->ToggleRowByUser(row(0, {3}));
  expectRecordOfTree();
  // A search emptied under a suspension leaves the searched tree until the rebuild; a change
  // before it records that tree, as the whole walk does.
  panel.view->SetRapidFindString(u"e");
  tree->ToggleRowByUser(row(0, {2}));
  {
    MetadataView::SuspendTreeRebuild suspend(panel.view.get());
    panel.view->SetRapidFindString(qelcore::U16String());
    tree->ToggleRowByUser(row(0, {3}));
    expectRecordOfTree();
  }
  tree->ToggleRowByUser(row(0, {3}));
  expectRecordOfTree();
}

// A rebuild makes the record of its open rows in one go; the first disclosure after it goes on from
// that record and must end where a walk of the whole tree does, also for keys of two rows (Shots is
// shown twice) of which one closes.
TEST_F(MetadataViewTest, TheFirstDisclosureAfterARebuildGoesOnFromTheRecordOfItsOpenRows) {
  qeltest::PanelOfSize panel(300, 400, MakeSchemaDefinitionRange({shots, sound, shots}));
  panel.view->SetProvider(provider);
  auto* tree = panel.view->GetTree();
  auto const row = [tree](std::size_t top, std::vector<std::size_t> const& children) {
    return RowBelow(*tree, top, children);
  };
  // Every field of every remembered path, in the set's order.
  auto const fields = [](MetadataView::PathSet const& paths) {
    Lines lines;
    for (Path const& path : paths) {
      lines.push_back(path.schemaNamespace + " " + path.propertyPath + " " + path.propertyName + " " +
                      path.propertyNamespace + (path.readOnly ? " read-only" : ""));
    }
    return lines;
  };
  // Both Shots rows open with their takes; the first one's camera and takes[2]; Sound.
  for (auto const& open : std::vector<std::pair<std::size_t, std::vector<std::size_t>>>{
           {0, {}}, {0, {3}}, {0, {3, 1}}, {0, {2}}, {2, {}}, {2, {3}}, {1, {}}}) {
    tree->ToggleRowByUser(row(open.first, open.second));
  }
  struct Case {
    char const* what;
    std::size_t top;
    std::vector<std::size_t> children;  // title, scene, camera, takes; the takes' items
  };
  Case const cases[] = {
      {"first takes, also open below the second Shots", 0, {3}},
      {"second takes", 2, {3}},
      {"first camera", 0, {2}},
      {"first takes[2]", 0, {3, 1}},
      {"second Shots, hiding its open takes", 2, {}},
      {"Sound", 1, {}},
      {"second camera", 2, {2}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    for (int time = 0; time < 2; ++time) {  // closed (or opened), then back as it was
      panel.view->SetProvider(provider);
      tree->ToggleRowByUser(row(c.top, c.children));
      MetadataView::OpenedRowData const whole = panel.view->RecordOfTree();
      EXPECT_EQ(panel.view->RememberedRows().openedSchemas, whole.openedSchemas);
      EXPECT_EQ(fields(panel.view->RememberedRows().openedPaths), fields(whole.openedPaths));
    }
  }
  auto const expectRecordOfTree = [&] {
    MetadataView::OpenedRowData const whole = panel.view->RecordOfTree();
    EXPECT_EQ(panel.view->RememberedRows().openedSchemas, whole.openedSchemas);
    EXPECT_EQ(fields(panel.view->RememberedRows().openedPaths), fields(whole.openedPaths));
  };
  {
    SCOPED_TRACE("rows set by the host after the rebuild");
    panel.view->SetProvider(provider);
    MetadataView::OpenedRowData other;
    other.openedPaths.insert(S("title"));
    panel.view->SetOpenedRows(other);
    tree->ToggleRowByUser(row(1, {}));
    expectRecordOfTree();
    tree->ToggleRowByUser(row(1, {}));
  }
  {
    SCOPED_TRACE("a remembered path named otherwise than its rows");
    MetadataView::OpenedRowData data = panel.view->RecordOfTree();
    ASSERT_EQ(data.openedPaths.erase(S("takes")), 1u);
    Path renamed = S("takes");
    renamed.propertyName = "renamed";
    data.openedPaths.insert(renamed);
    panel.view->SetOpenedRows(data);
    panel.view->SetProvider(provider);
    tree->ToggleRowByUser(row(1, {}));
    expectRecordOfTree();
  }
}

// The structure and array fields of array items (a marker's cue point parameters, in markers of
// one- and two-digit numbers) show by the included leaves below each of them, as the set names
// them (every index [1]), with selection mode off and on.
TEST_F(MetadataViewTest, AnItemsArrayFieldShowsByTheIncludedLeavesBelowIt) {
  qeltest::PanelOfSize panel(300, 200, qelmetadata::CommonSchemaDefinitions());
  int const markers = 12;
  panel.view->SetProvider(qeltest::TranscriptProvider(qeltest::NumberedWords(markers)));
  auto const media = qelmetadata::NamespaceDefinition(korvel::xmp::ns::kXMPDynamicMedia);
  ASSERT_TRUE(media);
  auto const at = [&](std::string const& path) { return qeltest::SchemaPath(media, path); };
  std::string const first = "Tracks[1]/xmpDM:markers[1]/xmpDM:";
  struct Case {
    std::vector<std::string> included;
    bool cueRows;
  };
  Case const cases[] = {
      {{first + "cuePointParams[1]/xmpDM:key"}, true},
      {{first + "name", first + "cuePointParams[1]/xmpDM:value"}, true},
      // Named by other items only: no leaf of the field is included.
      {{first + "name", "Tracks[1]/xmpDM:markers[3]/xmpDM:cuePointParams[1]/xmpDM:key",
        "Tracks[1]/xmpDM:markers[10]/xmpDM:cuePointParams[2]/xmpDM:value"},
       false},
      {{first + "name"}, false},
  };
  for (bool const selecting : {false, true}) {
    panel.view->SetAllowPropertySelection(selecting);
    for (Case const& c : cases) {
      SCOPED_TRACE(c.included.front() + (selecting ? " selecting" : ""));
      MetadataView::PathSet included;
      for (std::string const& path : c.included) included.insert(at(path));
      panel.view->SetIncludedPaths(included);
      panel.view->GetIncludedPaths(included);
      for (int k = 1; k <= markers; ++k) {
        std::string const marker = "Tracks[1]/xmpDM:markers[" + std::to_string(k) + "]";
        ASSERT_TRUE(panel.view->RowForPath(at(marker))) << marker;
        Path const cue = at(marker + "/xmpDM:cuePointParams");
        bool const shown = static_cast<bool>(panel.view->RowForPath(cue));
        EXPECT_EQ(shown, CountSelectedPathLeaves(included, cue) > 0) << marker;
        EXPECT_EQ(shown, c.cueRows) << marker;
      }
    }
  }
}

TEST_F(MetadataViewTest, AClickOnAMarkerOfALongSpeechTrackShowsItsFieldsBelowItWithViewsWhereInView) {
  qeltest::PanelOfSize panel(300, 200, qelmetadata::CommonSchemaDefinitions());
  panel.view->SetProvider(qeltest::TranscriptProvider(qeltest::NumberedWords(400)));
  auto const media = qelmetadata::NamespaceDefinition(korvel::xmp::ns::kXMPDynamicMedia);
  ASSERT_TRUE(media);
  panel.view->SetOpenedSchemaRows({media});
  auto* tree = panel.view->GetTree();
  auto const rowOf = [&](std::string const& path) { return panel.view->RowForPath(qeltest::SchemaPath(media, path)); };
  for (char const* path : {"Tracks", "Tracks[1]", "Tracks[1]/xmpDM:markers"}) tree->ToggleRowByUser(rowOf(path));
  MetadataView::RowP const marker = rowOf("Tracks[1]/xmpDM:markers[200]");
  ASSERT_TRUE(marker);
  ASSERT_GT(marker->CountChildRows(), 3u);
  tree->ScrollRowIntoView(rowOf("Tracks[1]/xmpDM:markers[205]"));  // the marker halfway down
  ASSERT_TRUE(tree->IsRowVisible(marker));

  auto const clickTriangle = [&] {
    qelcore::geom::RectT<float> const place = tree->GetRowRect(marker);
    panel.window->Click(qelui::testing::RootWindow::PointIn(
        tree, qelcore::geom::PointT<float>(static_cast<float>(marker->GetLevel()) * 16.0f + 8.0f,
                                           place.y + place.height / 2)));
  };
  clickTriangle();
  ASSERT_TRUE(tree->IsRowOpen(marker));
  auto it = std::find(tree->GetOpenedRows().begin(), tree->GetOpenedRows().end(), marker);
  ASSERT_NE(it, tree->GetOpenedRows().end());
  std::size_t inView = 0;
  for (std::size_t i = 0; i < marker->CountChildRows(); ++i) {
    ++it;
    ASSERT_EQ(*it, marker->GetChildRow(i));
    bool const built = (*it)->GetCellView(0)->ChildCount() > 0;
    EXPECT_EQ(built, tree->IsRowVisible(*it)) << i;
    inView += tree->IsRowVisible(*it) ? 1 : 0;
  }
  EXPECT_GT(inView, 0u);
  EXPECT_LT(inView, marker->CountChildRows());  // the last fields are below the view
  EXPECT_EQ(panel.view->RememberedRows().openedPaths.count(qeltest::SchemaPath(media, "Tracks[1]/xmpDM:markers[200]")), 1u);
  EXPECT_EQ(PathNames(panel.view->RememberedRows().openedPaths),
            PathNames(panel.view->RecordOfTree().openedPaths));

  clickTriangle();
  EXPECT_FALSE(tree->IsRowOpen(marker));
  EXPECT_FALSE(tree->IsRowDisplayed(marker->GetChildRow(0)));
  EXPECT_EQ(panel.view->RememberedRows().openedPaths.count(qeltest::SchemaPath(media, "Tracks[1]/xmpDM:markers[200]")), 0u);
  EXPECT_EQ(PathNames(panel.view->RememberedRows().openedPaths),
            PathNames(panel.view->RecordOfTree().openedPaths));
}

// --- Suspending rebuilds --------------------------------------------------------------------------

// The node manager counts invalidations; a rebuild of the same rows always adds the same number.
unsigned long InvalidationsDuring(std::function<void()> const& action) {
  auto* manager = qelui::ui::UI_NodeManager::Get(false);
  // Taken as a difference, so that invalidations from building the panel or from earlier steps do
  // not count.
  unsigned long const before = manager->GetInvalidationCount();
  action();
  return manager->GetInvalidationCount() - before;
}

TEST_F(MetadataViewTest, RebuildsInsideASuspensionHappenOnceAtItsEnd) {
  qeltest::PanelOfSize panel(300, 400, AllThree());
  MetadataView* view = panel.view.get();
  view->SetProvider(provider);
  view->SetIncludedPaths({S("title"), N("mixer")});
  Lines const rows = {"Shots", "  title", "Sound", "  mixer"};
  ASSERT_EQ(Outline(*panel.view), rows);

  // The baseline: one rebuild that ends in the same rows as the suspended one below, so the two
  // counts can be compared.
  unsigned long const oneRebuild = InvalidationsDuring([&] { view->SetProvider(provider); });
  // If a rebuild left no trace in the counter, the comparison below would hold without proving
  // anything.
  ASSERT_GT(oneRebuild, 0u);
  unsigned long const suspended = InvalidationsDuring([&] {
    // The suspension ends with the lambda, before the counter is read, so its final rebuild is
    // included. Two requests that would each rebuild count as one.
    MetadataView::SuspendTreeRebuild suspend(view);
    view->SetProvider(provider);
    view->RefilterMetadataFieldsForRapidFindString();
  });
  EXPECT_EQ(suspended, oneRebuild);
  // Ending a suspension rebuilds only if something asked for it in the meantime; setting the
  // selected paths does not.
  EXPECT_EQ(InvalidationsDuring([&] {
              MetadataView::SuspendTreeRebuild suspend(view);
              view->SetSelectedPaths({S("title")});
            }),
            0u);

  {
    MetadataView::SuspendTreeRebuild suspend(view);
    view->SetIncludedPaths({S("title")});
    // The included set has already changed, but the tree still shows the old rows until the scope
    // closes.
    EXPECT_EQ(Outline(*panel.view), rows);
  }
  EXPECT_EQ(Outline(*panel.view), (Lines{"Shots", "  title"}));
}

TEST_F(MetadataViewTest, TheInnerEndOfNestedSuspensionsAlreadyRebuilds) {
  qeltest::PanelOfSize panel(300, 400, AllThree());
  MetadataView* view = panel.view.get();
  // Declared after the panel, so that it ends while the view still exists. It stays active through
  // the last check.
  MetadataView::SuspendTreeRebuild outer(view);
  {
    MetadataView::SuspendTreeRebuild inner(view);
    view->SetIncludedPaths({N("mixer")});
    // Shots gives nine rows: its header, title, scene, camera with two fields and takes with two,
    // which sit directly below it as there is no provider. Sound adds its header and two texts,
    // making twelve.
    EXPECT_EQ(Outline(*panel.view).size(), 12u);  // the rows from before: every included leaf
  }
  // The outer suspension is still active here, so code that relies on it must not expect the old
  // rows once an inner one has ended.
  EXPECT_EQ(Outline(*panel.view), (Lines{"Sound", "  mixer"}));
}

TEST_F(MetadataViewTest, ARebuildReportsOnlyTheRowsVisibleAfterIt) {
  qeltest::PanelOfSize panel(300, 100, AllThree());
  auto* tree = panel.view->GetTree();
  // Listen in the view's place: the rows the tree reports are the rows whose views get built.
  std::vector<MetadataView::RowP> reported;
  tree->SetRowVisibilityChangedCallback(boost::make_shared<boost::function<void(MetadataView::RowP)>>(
      [&](MetadataView::RowP row) { reported.push_back(row); }));
  panel.view->SetProvider(provider);
  // The loop below would also pass with no reports at all.
  ASSERT_FALSE(reported.empty());
  for (auto const& row : reported) EXPECT_TRUE(tree->IsRowVisible(row));
}

// --- Scroll position and size ---------------------------------------------------------------------

TEST_F(MetadataViewTest, ScrollPositionSurvivesARebuild) {
  qeltest::PanelOfSize panel(300, 100, AllThree());
  panel.view->SetProvider(provider);
  // Opening both schemas gives eight displayed rows, enough content in a panel 100 high to scroll
  // by 40.
  panel.view->SetOpenedSchemaRows({shots, sound});
  auto* scroll = panel.view->GetTree()->GetScrollView();
  // The offset moves the content, so -40 upwards gives a scroll top of 40.
  scroll->OffsetScroll(qelcore::geom::PointT<float>(0, -40), nullptr, nullptr, true);
  // Stops the test if the scroll was cut short, since a position of zero would survive a rebuild
  // trivially.
  ASSERT_EQ(scroll->GetScrollTop(), 40.0f);
  panel.view->RefilterMetadataFieldsForRapidFindString();
  EXPECT_EQ(scroll->GetScrollTop(), 40.0f);
}

TEST_F(MetadataViewTest, TreeFillsTheViewWithItsColumnBesideTheScrollBar) {
  float const bar = qelui::controls::UI_ScrollBar::GetDefaultSize();
  struct SizeCase {
    float width;
    // The column gets the width less the scroll bar and 3, but at least 1: bar + 5 leaves 2, bar +
    // 4 leaves 1, and a width of 10 still gives 1.
    float column;
  } const cases[] = {{300, 300 - bar - 3}, {bar + 5, 2}, {bar + 4, 1}, {10, 1}};
  qeltest::PanelOfSize panel(300, 200, AllThree());
  for (auto const& c : cases) {
    SCOPED_TRACE(c.width);
    qelui::ui::RectT<float> const frame(0, 0, c.width, 120);
    panel.view->UI_SetLocalRectF(frame);
    EXPECT_EQ(panel.view->GetTree()->GetColumnWidth(0), c.column);
    // The tree takes the whole view, so the space for the scroll bar comes out of the column and
    // not out of the tree's frame.
    EXPECT_EQ(panel.view->GetTree()->UI_GetLocalRectF(true), frame);
  }
}

// --- Row lookups ----------------------------------------------------------------------------------

TEST_F(MetadataViewTest, RowLookupsFindPathRowsOnly) {
  qeltest::PanelOfSize panel(300, 400, AllThree());
  panel.view->SetProvider(provider);
  // Nothing has been opened, so the lookup also finds rows below closed parents.
  auto const row = panel.view->RowForPath(S("takes[2]/shot:note"));
  ASSERT_TRUE(row);
  Path found;
  EXPECT_TRUE(panel.view->FindPathForRow(row, found));
  EXPECT_EQ(found.propertyPath, "takes[2]/shot:note");

  Path untouched = N("mixer");
  // A header row has no path. The call reports false and leaves the output argument as it was, so
  // callers must check the result before using the path.
  EXPECT_FALSE(panel.view->FindPathForRow(panel.view->GetTree()->GetTopLevelRow(0), untouched));
  EXPECT_EQ(untouched.propertyPath, "mixer");

  Path other = S("title");
  other.readOnly = !other.readOnly;  // only namespace and property path are compared
  EXPECT_TRUE(panel.view->RowForPath(other));
  // An undisplayable property has no row, so the lookup gives an empty one.
  EXPECT_FALSE(panel.view->RowForPath(S("rating")));
}

}  // namespace
}  // namespace qelmetadataui
