// The views of the metadata panel's rows: built when a row becomes visible and anew when it is
// visible again; labels with array indexes and item counts; the follow-up of a value edit;
// link buttons with the host's delegate; disabled and read-only paths; and the label column
// shared by the rows of two panels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <qelcore/Strings.h>
#include <qelmetadata/Framework.h>
#include <qelmetadata/MetaDataProvider.h>
#include <qelmetadata/Providers.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadataui/Library.h>
#include <qelmetadataui/MetadataView.h>
#include <qelmetadataui/MetadataViewCell.h>
#include <qelmetadataui/MetadataView_LinkDelegate.h>
#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_StaticText.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

#include "binding/LibraryResources.h"
#include "support/CellFixtures.h"
#include "support/MetadataViewFixtures.h"
#include "support/SchemaBuilder.h"

namespace qelmetadataui {
namespace {

using qelmetadata::Path;
using qelui::controls::UI_Checkbox;
using qelui::controls::UI_PictureButton;
using qelui::controls::UI_StaticText;
using qelui::controls::UI_TextEdit;
using qelui::testing::RootWindow;
using qelui::ui::PointT;
using qelui::ui::RectT;
using qelui::ui::UI_NodeManager;
using RowP = MetadataView::RowP;

/// A panel whose row lookups a test can call.
class RowsView : public qeltest::InspectableMetadataView {
 public:
  // Takes schemas rather than rows, and a test drives the real MetadataView through this class.
  // The using lines below only make the two lookups callable from outside; they change no
  // behaviour.
  explicit RowsView(qelmetadata::SchemaDefinitionRange const& schemas) : InspectableMetadataView(schemas) {}
  using MetadataView::FindRowThatHoldsMetadataViewCell;
  using MetadataView::MetadataCellForRow;

  /// The cell of the row that shows path; null when the row has none (or there is no row).
  MetadataViewCell* CellFor(Path const& path) const { return MetadataCellForRow(RowForPath(path)); }
  // The number of controls the panel has registered. A test compares it before and after
  // scrolling, since a cell built anew has to bring new controls with it.
  std::size_t ControlCount() const { return controls.size(); }
};
using RowsViewP = boost::intrusive_ptr<RowsView>;

/// The host's delegate: a set of linkable and of linked paths; remembers what it was asked.
class TestLinkDelegate : public MetadataView_LinkDelegate {
 public:
  // The answer depends on the whole Path, namespace included, while the log keeps only the
  // property path. Two schemas that both have a title would therefore log the same text.
  bool IsPathLinkable(Path const& path) override {
    calls.push_back("linkable " + path.propertyPath);
    return linkable.count(path) != 0;
  }
  bool IsPathLinked(Path const& path) override {
    // Counted apart from calls, so clearing the call log between two steps of a test leaves this
    // number as it is.
    ++linkedQuestions;
    calls.push_back("linked " + path.propertyPath);
    return linked.count(path) != 0;
  }
  // Only records the change and leaves linked alone. After a click IsPathLinked still gives its
  // old answer, unless the test itself edits the set.
  void SetPathLinked(Path const& path, bool on) override { changes.emplace_back(path.propertyPath, on); }
  bool AreLinksEnabled() override {
    calls.push_back("enabled");
    return enabled;
  }

  std::set<Path> linkable;
  std::set<Path> linked;
  bool enabled = true;
  int linkedQuestions = 0;
  std::vector<std::pair<std::string, bool>> changes;
  /// Every question asked, in order.
  std::vector<std::string> calls;
};

// Returns a marker text when the label is another control, such as the check box of selection
// mode, so a wrong label type shows up as a readable mismatch instead of a null access. The cell
// itself must not be null.
std::u16string LabelText(MetadataViewCell const* cell) {
  auto* const text = dynamic_cast<UI_StaticText*>(cell->GetChild_Label().get());
  return text != nullptr ? text->GetValue() : u"<no static text>";
}

class MetadataViewRowsTest : public ::testing::Test {
 protected:
  // Initialize comes before the schemas are registered. The structure arrays all have a note
  // field, and the schema has a note of its own too, so tests can tell a top-level property from
  // an item's field by path alone.
  MetadataViewRowsTest() {
    Initialize();
    shots = qeltest::SchemaBuilder("shot", "Shots")
                .Text("title", "Title")
                .Text("note", "Note")
                .StructureArray("takes", "Takes", {{"note", "Note"}})
                .StructureArray("angles", "Angles", {{"note", "Note"}})
                .StructureArray("cuts", "Cuts", {{"note", "Note"}})
                .Register();
    window = RootWindow::Create(800, 600, &supplier);
  }
  // The order matters: the panels' references go first, then the window that contains them, and
  // only then does the library end. The dispatcher is set back to an empty one in between because
  // some tests install one that captures a local vector of theirs by reference.
  ~MetadataViewRowsTest() override {
    views.clear();
    window.reset();
    qelmetadata::SetNotificationDispatcher(qelmetadata::NotificationDispatcher());
    Terminate();
  }

  Path PathOf(std::string const& propertyPath) const { return qeltest::SchemaPath(shots, propertyPath); }

  /// A panel of the schemas at frame in the window, showing provider.
  RowsViewP AddPanel(std::vector<boost::shared_ptr<qelmetadata::SchemaDefinition>> const& schemas,
                     RectT<float> const& frame,
                     boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider) {
    // The panel joins the window and gets its frame before it gets values. Pass a null provider
    // when included paths, a delegate or other settings must be in force before the rows with
    // values are built, and call SetProvider afterwards. The views member keeps the panel alive
    // until the fixture ends.
    RowsViewP const view(new RowsView(qelmetadata::MakeSchemaDefinitionRange(schemas)));
    window->ChildPushBack(view);
    view->UI_SetLocalRectF(frame);
    if (provider) view->SetProvider(provider);
    views.push_back(view);
    return view;
  }

  boost::shared_ptr<qelmetadata::MetaDataProvider> Provider(std::string const& body) const {
    return boost::make_shared<qelmetadata::PacketProvider>(qeltest::PacketForSchemas({shots}, body));
  }

  /// Opens the row of path as the user does, with a click on its disclosure triangle.
  void ClickDisclosure(RowsViewP const& view, Path const& path) {
    // An ASSERT here leaves only this helper, not the calling test. The row must already be
    // visible, so an outer array has to be opened before one of its items.
    RowP const row = view->RowForPath(path);
    ASSERT_TRUE(row);
    RectT<float> const rect = view->GetTree()->GetRowRect(row);
    // Each level indents by 16 and the triangle is hit in the middle of its step: level 0 gives x
    // = 8, level 1 gives 24, level 2 gives 40. The y is the middle of the row.
    float const triangleX = static_cast<float>(row->GetLevel()) * 16 + 8;
    window->Click(RootWindow::PointIn(view->GetTree(), PointT<float>(triangleX, rect.y + rect.height / 2)));
  }

  // Draws the whole window once into a surface of the window's own size. Tests call it before they
  // read or use state that has to be settled by a paint, such as whether a link button is shown.
  void Paint() {
    auto const surface = supplier.CreateRecordingSurface(800, 600);
    window->Paint(surface.get());
  }

  // The label width is shared by all panels, so a test that drags the column would otherwise
  // affect others. As the first member it is set up before the constructor's body runs and is
  // destroyed after every other member.
  testsupport::SharedLabelWidthScope sharedWidth{165.0f};
  boost::shared_ptr<qelmetadata::SchemaDefinition> shots;
  // The window gets a pointer to the supplier, so the supplier is declared first and outlives it.
  qelui::pictor::RecordingSupplier supplier;
  qelui::testing::RootWindowP window;
  std::vector<RowsViewP> views;
};

// ---- Views of visible rows ---------------------------------------------------------------------

TEST_F(MetadataViewRowsTest, RowsGetViewsOnlyWhileVisibleAndNewViewsWhenVisibleAgain) {
  // Twenty properties are far more than a 100 high panel can show, which guarantees rows out of
  // view at the end. Only p0 has a value, so its text can be recognised when the row comes back.
  qeltest::SchemaBuilder many("many", "Many");
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) {
    names.push_back("p" + std::to_string(i));
    many.Text(names.back(), "Property " + std::to_string(i));
  }
  auto const schema = many.Register();
  auto const provider = boost::make_shared<qelmetadata::PacketProvider>(
      qeltest::PacketForSchemas({schema}, "<many:p0>zero</many:p0>"));
  RowsViewP const view = AddPanel({schema}, RectT<float>(0, 0, 300, 100), provider);
  Path const first = qeltest::SchemaPath(schema, "p0");
  Path const last = qeltest::SchemaPath(schema, "p19");

  // The header row and the first rows fill the 100 high panel; the last rows are out of view.
  MetadataViewCellP const firstCell(view->CellFor(first));
  // firstCell is an owning pointer on purpose. It keeps the old cell alive after the panel lets go
  // of it, so a new cell cannot get the same address and the later comparison of pointers is
  // meaningful.
  ASSERT_NE(firstCell, nullptr);
  EXPECT_NE(firstCell->GetChild_Value(), nullptr);
  EXPECT_EQ(view->CellFor(last), nullptr);
  std::size_t const controlsBefore = view->ControlCount();

  // Scrolled to the end: the last rows get views, the first ones keep theirs while hidden.
  window->Wheel(PointT<float>(150, 50), 100);
  ASSERT_NE(view->CellFor(last), nullptr);
  EXPECT_EQ(view->CellFor(first), firstCell.get());
  EXPECT_EQ(view->FindRowThatHoldsMetadataViewCell(view->CellFor(last)), view->RowForPath(last));

  // Back at the top: the first row gets a new cell and a new control; the old cell is gone.
  window->Wheel(PointT<float>(150, 50), -100);
  MetadataViewCell* const again = view->CellFor(first);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, firstCell.get());
  EXPECT_EQ(firstCell->UI_GetParentNode(), nullptr);
  EXPECT_GT(view->ControlCount(), controlsBefore);
  // The text shows that the new field was filled from the provider and did not merely start out
  // empty.
  auto* const field = dynamic_cast<UI_TextEdit*>(again->GetChild_Value().get());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetValue(), u"zero");
}

// ---- Label texts -------------------------------------------------------------------------------

TEST_F(MetadataViewRowsTest, LabelsShowArrayIndexesAndItemCounts) {
  std::string const item = "<rdf:li rdf:parseType=\"Resource\"><shot:note>n</shot:note></rdf:li>";
  auto const provider = Provider("<shot:title>t</shot:title>"
                                 "<shot:takes><rdf:Seq>" + item + item + item + "</rdf:Seq></shot:takes>"
                                 "<shot:angles><rdf:Seq>" + item + "</rdf:Seq></shot:angles>");
  RowsViewP const view = AddPanel({shots}, RectT<float>(0, 0, 400, 500), provider);
  // The outer array is opened first, as the row of its third item can be clicked only once it is
  // on show. The second click then brings out the note inside that item.
  ClickDisclosure(view, PathOf("takes"));
  ClickDisclosure(view, PathOf("takes[3]"));
  struct Case {
    char const* path;
    char16_t const* label;
  } const cases[] = {
      {"title", u"Title"},
      {"takes", u"Takes (3 entries)"},
      {"takes[3]", u"Takes [3]"},
      {"takes[3]/shot:note", u"Note"},  // holds "[" but does not end in "]"
      {"angles", u"Angles (1 entries)"},
      {"cuts", u"Cuts"},  // an array without items gets no count
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.path);
    MetadataViewCell* const cell = view->CellFor(PathOf(c.path));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(LabelText(cell), c.label);
  }
}

TEST_F(MetadataViewRowsTest, SelectionModeLabelsAreCheckBoxesWithThePlainLabel) {
  std::string const item = "<rdf:li rdf:parseType=\"Resource\"><shot:note>n</shot:note></rdf:li>";
  auto const provider = Provider("<shot:takes><rdf:Seq>" + item + item + "</rdf:Seq></shot:takes>");
  RowsViewP const view = AddPanel({shots}, RectT<float>(0, 0, 400, 500), provider);
  // Called when the provider is already set, so the takes row that is there by now has to change
  // its label as well, not just the rows opened later.
  view->SetAllowPropertySelection(true);
  ClickDisclosure(view, PathOf("takes"));
  for (char const* path : {"takes", "takes[2]"}) {
    SCOPED_TRACE(path);
    MetadataViewCell* const cell = view->CellFor(PathOf(path));
    ASSERT_NE(cell, nullptr);
    auto* const box = dynamic_cast<UI_Checkbox*>(cell->GetChild_Label().get());
    ASSERT_NE(box, nullptr);
    // Neither the count of takes nor the index of takes[2] appears: with two items the static
    // labels would end in "(2 entries)" and "[2]", but the check boxes of both rows read the same.
    EXPECT_EQ(box->GetLabelText(), u"Takes");
  }
}

TEST_F(MetadataViewRowsTest, EditingAnArrayRefreshesItsItemCount) {
  auto const dc = qelmetadata::NamespaceDefinition(
      qelmetadata::StandardSchemaNamespace(qelmetadata::kStandardSchema_DublinCore));
  Path const subject = qeltest::SchemaPath(dc, "subject");
  auto const provider = boost::make_shared<qelmetadata::PacketProvider>(qeltest::PacketForSchemas(
      {dc}, "<dc:subject><rdf:Bag><rdf:li>sea</rdf:li><rdf:li>sand</rdf:li></rdf:Bag></dc:subject>"));
  RowsViewP const view = AddPanel({dc}, RectT<float>(0, 0, 400, 300), nullptr);
  // Set while the panel has no provider, so the rows with values are built for this one path from
  // the start.
  view->SetIncludedPaths({subject});
  view->SetProvider(provider);
  MetadataViewCell* const cell = view->CellFor(subject);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(LabelText(cell), u"Keywords (2 entries)");

  auto* const field = dynamic_cast<UI_TextEdit*>(cell->GetChild_Value().get());
  ASSERT_NE(field, nullptr);
  window->ClickNode(field);
  field->SelectAll();
  // Replaces the selected text. The semicolons separate the items, so two entries become three,
  // and Return commits the edit.
  window->Type(u"sea; sand; sun");
  window->Key(qelui::ui::kKeyCode_Return);
  // The cell is looked up again instead of using the earlier pointer, so the test holds whether
  // the panel changes the label in place or builds a new cell.
  EXPECT_EQ(LabelText(view->CellFor(subject)), u"Keywords (3 entries)");
}

// ---- The follow-up of an edit ------------------------------------------------------------------

TEST_F(MetadataViewRowsTest, EditRefreshesOnlyEquivalentsOtherInNamespaceAndPropertyPath) {
  auto const other = qeltest::SchemaBuilder("other", "Other").Text("title", "Title").Text("note", "Note").Register();
  Path const a = PathOf("title");
  Path const b = qeltest::SchemaPath(other, "note");   // other schema, other property path
  Path const c = PathOf("note");                       // A's schema
  Path const d = qeltest::SchemaPath(other, "title");  // A's property path
  auto const provider = boost::make_shared<qelmetadata::PacketProvider>(qeltest::PacketForSchemas(
      {shots, other}, "<shot:title>a</shot:title><shot:note>old</shot:note>"
                      "<other:title>old</other:title><other:note>old</other:note>"));
  RowsViewP const view = AddPanel({shots, other}, RectT<float>(0, 0, 400, 500), provider);
  // Both schemas must be open, because the checks below use the cells of all four paths without
  // testing them for null.
  view->SetOpenedSchemaRows({shots, other});
  // The map goes one way, from a to its three equivalents. They differ from a in both parts (b),
  // in the property path only (c) and in the namespace only (d), which covers each case of the
  // refresh rule.
  view->SetEquivalenceMap({{a, boost::make_shared<std::set<Path>>(std::set<Path>{b, c, d})}});

  // Provider notifications are held back, so only the panel's own follow-up reaches the controls.
  std::vector<boost::function<void()>> held;
  // Has to be in place before the values are changed below; otherwise the change itself could
  // refresh the controls, and all three would show the new text whatever the edit does.
  qelmetadata::SetNotificationDispatcher([&held](boost::function<void()> const& task) { held.push_back(task); });
  {
    // The inner block ends the update access before the panel makes its own edit of the same
    // provider.
    qelmetadata::MetaDataUpdateAccess const access(provider);
    auto* const xmp = korvel::xmp::XMPMeta::FromRef(*access);
    for (Path const& p : {b, c, d}) xmp->SetProperty(p.schemaNamespace, p.propertyPath, "new");
  }

  auto* const field = dynamic_cast<UI_TextEdit*>(view->CellFor(a)->GetChild_Value().get());
  ASSERT_NE(field, nullptr);
  window->ClickNode(field);
  field->SelectAll();
  window->Type(u"edited");
  window->Key(qelui::ui::kKeyCode_Return);

  // Reads the text in the control, not the value in the provider. The provider holds "new" for all
  // three by now, so a control that still shows "old" was not refreshed.
  auto const shown = [&](Path const& p) {
    return dynamic_cast<UI_TextEdit*>(view->CellFor(p)->GetChild_Value().get())->GetValue();
  };
  EXPECT_EQ(shown(b), u"new");
  EXPECT_EQ(shown(c), u"old");
  EXPECT_EQ(shown(d), u"old");
  // Drops the held tasks without running them.
  held.clear();
}

TEST_F(MetadataViewRowsTest, ClickingABooleanRefreshesTheCheckBoxOfItsEquivalent) {
  auto const mine = qeltest::SchemaBuilder("mine", "Mine").Boolean("good", "Good").Register();
  auto const theirs = qeltest::SchemaBuilder("theirs", "Theirs").Boolean("keep", "Keep").Register();
  Path const good = qeltest::SchemaPath(mine, "good");
  Path const keep = qeltest::SchemaPath(theirs, "keep");
  auto const provider = boost::make_shared<qelmetadata::PacketProvider>(qeltest::PacketForSchemas(
      {mine, theirs}, "<mine:good>False</mine:good><theirs:keep>False</theirs:keep>"));
  RowsViewP const view = AddPanel({mine, theirs}, RectT<float>(0, 0, 400, 300), provider);
  view->SetOpenedSchemaRows({mine, theirs});
  view->SetEquivalenceMap({{good, boost::make_shared<std::set<Path>>(std::set<Path>{keep})}});
  Paint();

  // Provider notifications are held back, so only the panel's own follow-up reaches the controls.
  std::vector<boost::function<void()>> held;
  qelmetadata::SetNotificationDispatcher([&held](boost::function<void()> const& task) { held.push_back(task); });
  {
    qelmetadata::MetaDataUpdateAccess const access(provider);
    // Writes the equivalent's value behind the panel's back, so control and provider disagree
    // until something refreshes the control.
    korvel::xmp::XMPMeta::FromRef(*access)->SetProperty(keep.schemaNamespace, keep.propertyPath, "True");
  }
  auto const box = [&](Path const& p) {
    return dynamic_cast<UI_Checkbox*>(view->CellFor(p)->GetChild_Value().get());
  };
  ASSERT_NE(box(good), nullptr);
  ASSERT_NE(box(keep), nullptr);
  // Confirms that the held notification has not reached the control; without this the check after
  // the click would prove nothing.
  ASSERT_FALSE(box(keep)->IsChecked());
  window->ClickNode(box(good));
  EXPECT_TRUE(box(good)->IsChecked());
  // The True was already written directly above, so the tick shows that the click made the panel
  // read this value again.
  EXPECT_TRUE(box(keep)->IsChecked());
  held.clear();
}

// ---- Link buttons ------------------------------------------------------------------------------

class MetadataViewLinkTest : public MetadataViewRowsTest {
 protected:
  // The base fixture is complete before this runs, so shots is registered when PathOf needs it.
  // Only title is linkable; note serves as the row without a button.
  MetadataViewLinkTest() : delegate(boost::make_shared<TestLinkDelegate>()) {
    delegate->linkable = {PathOf("title")};
  }
  // The delegate is set before the provider, because views that already exist do not gain buttons
  // from a delegate set later.
  RowsViewP LinkedPanel(float width) {
    RowsViewP const view = AddPanel({shots}, RectT<float>(0, 0, width, 300), nullptr);
    view->SetLinkDelegate(delegate);
    view->SetProvider(Provider("<shot:title>t</shot:title><shot:note>n</shot:note>"));
    return view;
  }
  // Gives null both for a cell without a link child and for a child of another type.
  static UI_PictureButton* LinkOf(MetadataViewCell const* cell) {
    return dynamic_cast<UI_PictureButton*>(cell->GetChild_Link().get());
  }

  boost::shared_ptr<TestLinkDelegate> delegate;
};

TEST_F(MetadataViewLinkTest, LinkableRowGetsAButtonAndEveryValueLeavesItsRoom) {
  RowsViewP const view = LinkedPanel(400);
  MetadataViewCell* const title = view->CellFor(PathOf("title"));
  MetadataViewCell* const note = view->CellFor(PathOf("note"));
  ASSERT_NE(LinkOf(title), nullptr);
  EXPECT_TRUE(LinkOf(title)->UI_IsShown());
  EXPECT_EQ(note->GetChild_Link(), nullptr);
  float const right = note->UI_GetLocalRectF(false).width;
  for (MetadataViewCell const* cell : {title, note}) {
    // The 21 are kept free in the note row too, although it has no button, so all values end at
    // the same x. In a cell 300 wide the value ends at 279 and the button starts at 281, a gap of
    // 2.
    EXPECT_FLOAT_EQ(cell->GetChild_Value()->UI_GetLocalRectF(true).Right(), right - 21);
  }
  EXPECT_FLOAT_EQ(LinkOf(title)->UI_GetLocalRectF(true).x, right - 19);
}

TEST_F(MetadataViewLinkTest, LinkButtonHidesInANarrowPanel) {
  // A cell not wider than its label column plus 21 has no room for the button: in a panel this
  // narrow the column is the narrowest one, 80, in a cell 97 wide.
  MetadataView::SetSharedLabelWidth(165);
  RowsViewP const view = LinkedPanel(130);
  UI_PictureButton* const button = LinkOf(view->CellFor(PathOf("title")));
  ASSERT_NE(button, nullptr);
  Paint();
  // 97 is less than 80 + 21 = 101, so the button does not fit. It still exists as the cell's child
  // and is merely not shown, which is why the pointer is checked separately above.
  EXPECT_FALSE(button->UI_IsShown());
}

TEST_F(MetadataViewLinkTest, ClickTogglesTheLinkAndTheImageFollows) {
  RowsViewP const view = LinkedPanel(400);
  UI_PictureButton* const button = LinkOf(view->CellFor(PathOf("title")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetValue(), 0);
  EXPECT_EQ(button->RequestImage(), GetImageByName(&supplier, "P_IconWell_N"));

  window->ClickNode(button);
  EXPECT_EQ(delegate->changes, (std::vector<std::pair<std::string, bool>>{{"title", true}}));
  // The delegate's linked set is still empty here, so the 1 comes from the click itself and not
  // from asking for the state again.
  EXPECT_EQ(button->GetValue(), 1);
  EXPECT_EQ(button->RequestImage(), GetImageByName(&supplier, "ZR9_LinkVertical_Sm_N"));
  // Needed beside the comparison above, which would also hold if both lookups returned null.
  EXPECT_NE(button->RequestImage(), nullptr);
}

TEST_F(MetadataViewLinkTest, TheHostMayReplaceTheDelegateFromInsideItsCallback) {
  // A delegate that only the view holds, and that hands the view a new one when a link is set.
  struct ReplacingDelegate : TestLinkDelegate {
    void SetPathLinked(Path const& path, bool on) override {
      // From here on nothing but the caller can keep this object alive, and the next statements
      // still use its members. The panel must therefore hold a reference of its own for the length
      // of the call.
      view->SetLinkDelegate(replacement);  // drops the view's reference to this delegate
      changes.emplace_back(path.propertyPath, on);
      *seen = changes.size();
    }
    MetadataView* view = nullptr;
    boost::shared_ptr<TestLinkDelegate> replacement;
    // Points to a variable of the test, since the delegate and its changes list are gone by the
    // time the result is checked.
    std::size_t* seen = nullptr;
  };
  RowsViewP const view = LinkedPanel(400);
  std::size_t seen = 0;
  auto first = boost::make_shared<ReplacingDelegate>();
  first->linkable = delegate->linkable;
  first->view = view.get();
  first->replacement = delegate;
  first->seen = &seen;
  view->SetLinkDelegate(first);
  view->SetProvider(Provider("<shot:title>t</shot:title>"));  // rows built anew with this delegate
  // Leaves the view as the only owner; with this pointer kept, the delegate would survive the
  // replacement and the test would show nothing.
  first.reset();
  UI_PictureButton* const button = LinkOf(view->CellFor(PathOf("title")));
  ASSERT_NE(button, nullptr);
  window->ClickNode(button);
  // The count is written after the replacement, so a 1 shows that the callback ran to its end.
  EXPECT_EQ(seen, 1u);
  EXPECT_TRUE(delegate->changes.empty()) << "the replacement is asked from the next change on";
}

TEST_F(MetadataViewLinkTest, DisabledLinksShowOffWithoutAskingTheLinkState) {
  // Set before the panel is built, so the state is tested as the button is created. Title is in
  // the linked set, yet the value stays 0.
  delegate->enabled = false;
  delegate->linked = {PathOf("title")};
  RowsViewP const view = LinkedPanel(400);
  UI_PictureButton* const button = LinkOf(view->CellFor(PathOf("title")));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->UI_IsDisabled());
  EXPECT_EQ(button->GetValue(), 0);
  EXPECT_EQ(delegate->linkedQuestions, 0);
}

TEST_F(MetadataViewLinkTest, DelegateIsAskedLinkableThenEnabledThenLinkedForEachValueRow) {
  using Calls = std::vector<std::string>;
  RowsViewP const view = AddPanel({shots}, RectT<float>(0, 0, 400, 300), nullptr);
  // Limits the panel to two value rows, so the complete list of calls can be compared exactly.
  view->SetIncludedPaths({PathOf("title"), PathOf("note")});
  view->SetLinkDelegate(delegate);
  // Removes whatever was asked while the delegate was being set; only the building of the rows is
  // to be logged.
  delegate->calls.clear();
  view->SetProvider(Provider("<shot:title>t</shot:title><shot:note>n</shot:note>"));
  // The link state is asked also for a row that gets no button, while links are enabled.
  EXPECT_EQ(delegate->calls,
            (Calls{"linkable title", "enabled", "linked title", "linkable note", "enabled", "linked note"}));

  // A refresh asks only for the rows that have a button: enabled anew, then the state.
  delegate->calls.clear();
  view->UpdateAllLinkButtons();
  EXPECT_EQ(delegate->calls, (Calls{"enabled", "linked title"}));
}

TEST_F(MetadataViewLinkTest, UpdateAllLinkButtonsFollowsTheDelegateWithoutAddingButtons) {
  RowsViewP const view = LinkedPanel(400);
  UI_PictureButton* const button = LinkOf(view->CellFor(PathOf("title")));
  ASSERT_NE(button, nullptr);
  delegate->linked = {PathOf("title")};
  // Note becomes linkable only after its view was built. The refresh updates existing buttons and
  // does not ask again whether a path is linkable.
  delegate->linkable.insert(PathOf("note"));
  view->UpdateAllLinkButtons();
  EXPECT_EQ(button->GetValue(), 1);
  EXPECT_EQ(view->CellFor(PathOf("note"))->GetChild_Link(), nullptr);

  delegate->enabled = false;
  view->UpdateAllLinkButtons();
  // Title is still in the linked set, so the 0 comes from the disabled links alone.
  EXPECT_EQ(button->GetValue(), 0);
  EXPECT_TRUE(button->UI_IsDisabled());
}

TEST_F(MetadataViewLinkTest, DelegateSetAfterTheRowsWereBuiltAddsButtonsOnlyToNewViews) {
  RowsViewP const view = AddPanel({shots}, RectT<float>(0, 0, 400, 300),
                                  Provider("<shot:title>t</shot:title>"));
  view->SetLinkDelegate(delegate);
  EXPECT_EQ(view->CellFor(PathOf("title"))->GetChild_Link(), nullptr);
  // Builds the views anew, and a new view is where the delegate is asked whether the path is
  // linkable.
  view->RefilterMetadataFieldsForRapidFindString();
  EXPECT_NE(LinkOf(view->CellFor(PathOf("title"))), nullptr);
}

// ---- Disabled and read-only paths, panels without values ---------------------------------------

TEST_F(MetadataViewRowsTest, DisabledPathDisablesItsCellAndReadOnlyPathShowsText) {
  RowsViewP const view = AddPanel({shots}, RectT<float>(0, 0, 400, 300), nullptr);
  view->SetDisabledPaths({PathOf("title")});
  view->SetReadOnlyPaths({PathOf("note")});
  view->SetProvider(Provider("<shot:title>t</shot:title><shot:note>n</shot:note>"));

  MetadataViewCell* const title = view->CellFor(PathOf("title"));
  EXPECT_TRUE(title->UI_IsDisabled());
  EXPECT_TRUE(title->GetChild_Label()->UI_IsDisabled());
  ASSERT_NE(title->GetChild_Value(), nullptr);
  window->ClickNode(title->GetChild_Value().get());
  // A click on the value of a disabled cell must not start an edit, so the field stays without
  // focus.
  EXPECT_FALSE(title->GetChild_Value()->UI_HasKeyboardFocus(false));

  MetadataViewCell* const note = view->CellFor(PathOf("note"));
  EXPECT_FALSE(note->UI_IsDisabled());
  // Read-only replaces the edit field with static text but leaves the cell enabled, unlike a
  // disabled path, which keeps its value control.
  auto* const text = dynamic_cast<UI_StaticText*>(note->GetChild_Value().get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetValue(), u"n");
}

TEST_F(MetadataViewRowsTest, PanelWithoutValuesShowsLabelsAcrossTheWholeRow) {
  RowsViewP const view = AddPanel({shots}, RectT<float>(0, 0, 400, 300), nullptr);
  view->SetDisplayPropertyValue(false);
  view->SetProvider(Provider("<shot:title>t</shot:title>"));
  MetadataViewCell* const title = view->CellFor(PathOf("title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetChild_Value(), nullptr);
  EXPECT_FALSE(title->SharesLabelColumn());
  // With no value control there is no column to share, so the label is as wide as the cell.
  EXPECT_FLOAT_EQ(title->GetChild_Label()->UI_GetLocalRectF(true).width, title->UI_GetLocalRectF(false).width);
}

TEST_F(MetadataViewRowsTest, PanelWithoutProviderShowsLabelsOnly) {
  RowsViewP const view = AddPanel({shots}, RectT<float>(0, 0, 400, 300), nullptr);
  MetadataViewCell* const title = view->CellFor(PathOf("title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(LabelText(title), u"Title");
  // Setting the provider is what brings the value controls; the labels come from the schema alone.
  EXPECT_EQ(title->GetChild_Value(), nullptr);
}

// ---- The label column across panels ------------------------------------------------------------

TEST_F(MetadataViewRowsTest, DragInOnePanelMovesTheColumnOfEveryRowOfBothPanels) {
  auto const provider = Provider("<shot:title>t</shot:title><shot:note>n</shot:note>");
  RowsViewP const upper = AddPanel({shots}, RectT<float>(0, 0, 400, 250), provider);
  RowsViewP const lower = AddPanel({shots}, RectT<float>(0, 300, 400, 250), provider);
  Paint();
  MetadataViewCell* const dragged = upper->CellFor(PathOf("title"));
  float const edge = dragged->GetLabelWidth();
  // Grabs the column exactly at its edge and pulls it 30 to the right. With an edge at 150 the
  // column ends at 180 and the values start at 185.
  window->Drag(RootWindow::PointIn(dragged, PointT<float>(edge, 9)),
               RootWindow::PointIn(dragged, PointT<float>(edge + 30, 9)));
  // Painted again so that both panels have taken over the new width before positions are read.
  Paint();

  for (RowsViewP const& view : {upper, lower}) {
    for (char const* path : {"title", "note"}) {
      SCOPED_TRACE(path);
      MetadataViewCell* const cell = view->CellFor(PathOf(path));
      // The value starts 5 right of the edge, at the same window x in every row.
      PointT<float> const start = cell->GetChild_Value()->UI_LocalToGlobalF(PointT<float>(0, 0));
      // Compared in window coordinates, because the cells belong to different panels. Both panels
      // start at x = 0 and have the same width, so one expected x fits all four rows.
      EXPECT_FLOAT_EQ(start.x, RootWindow::PointIn(dragged, PointT<float>(edge + 30 + 5, 0)).x);
    }
  }
}

}  // namespace
}  // namespace qelmetadataui
