#pragma once
// The metadata panel: the XMP metadata of one provider as a one-column tree. With several display
// schemas each schema that has something to show gets a header row with its properties below;
// structures and arrays nest their fields and items under their own rows. Rows are created bare
// by a rebuild; a row's views (label, value control, link button) are built when the tree reports
// the row visible.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#include <boost/intrusive_ptr.hpp>
#include <boost/logic/tribool.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Geometry.h>
#include <qelcore/Strings.h>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>
#include <qelmetadata/Ranges.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadata/Values.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/ui/Messages.h>
#include <qelui/ui/UI_Node.h>
#include <qelui/ui/UI_NodeManager.h>
#include <qelmetadataui/Export.h>

struct __XMPMeta__;
namespace qelmetadata {
class MetaDataProvider;
}
namespace qelui {
namespace controls {
class UI_Checkbox;
class UI_PictureButton;
}  // namespace controls
}  // namespace qelui

namespace qelmetadataui {

struct Control;
class FocusMover;
class MetadataViewCell;
class MetadataView_LinkDelegate;

class QELMETADATAUI_API MetadataView : public qelui::ui::UI_SubView {
 public:
  using Path = qelmetadata::Path;
  using PathSet = std::set<qelmetadata::Path>;
  using SchemaP = boost::shared_ptr<qelmetadata::SchemaDefinition>;
  using SchemaSet = std::set<SchemaP>;
  using ProviderP = boost::shared_ptr<qelmetadata::MetaDataProvider>;
  using Tree = qelui::controls::UI_MultiColumnTree;
  using Row = qelui::controls::UI_MultiColumnTreeRow;
  using RowP = boost::intrusive_ptr<Row>;
  using EquivalenceMap = std::map<Path, boost::shared_ptr<PathSet>>;
  using SchemaRowMap = std::map<RowP, SchemaP>;
  using PathRowMap = std::map<RowP, Path>;

  /// The rows to open after a rebuild: schema header rows by schema, other rows by path.
  struct OpenedRowData {
    SchemaSet openedSchemas;
    PathSet openedPaths;
  };

  /// Holds rebuilds back from construction to destruction; any number of rebuild requests in
  /// between give one rebuild at the end. A flag, not a count: the end of any instance resumes.
  class QELMETADATAUI_API SuspendTreeRebuild {
   public:
    explicit SuspendTreeRebuild(MetadataView* view);
    ~SuspendTreeRebuild();
    SuspendTreeRebuild(SuspendTreeRebuild const&) = delete;
    SuspendTreeRebuild& operator=(SuspendTreeRebuild const& other);

   private:
    MetadataView* view;
  };

  /// A panel showing schemas (in range order) with all their displayable leaves included, and no
  /// provider yet.
  explicit MetadataView(
      qelmetadata::SchemaDefinitionRange const& schemas = qelmetadata::CommonSchemaDefinitions());
  ~MetadataView() override;

  void UI_Draw(qelui::pictor::Pictor* pictor) const override;
  /// Gives the tree the view's whole rectangle and its column the width left beside the scroll
  /// bar (at least 1).
  void UI_SizeChanged(qelui::ui::RectT<float> const& bounds) override;

  // Content. Operations marked "rebuilds" remove every row and create the rows anew; the others
  // only store what they are given, read when row views are next built or a value changes.

  /// The metadata shown; rebuilds.
  void SetProvider(ProviderP const& provider);
  /// Shows the metadata of a file (a new file provider on the path); an empty path keeps the
  /// current provider.
  void ShowMetadataForFilePath(qelcore::U16String const& filePath);
  /// The schemas shown, in this order, with all their displayable leaves included; rebuilds.
  void SetDisplaySchemas(qelmetadata::SchemaDefinitionRange const& schemas);
  /// Appends a schema unless that definition object is already shown; rows and included paths
  /// stay as they are until the next rebuild or SetIncludedPaths.
  void EnsureSchemaIsPresent(SchemaP const& schema);
  /// The leaf paths that may be shown; undisplayable ones are dropped. Setting rebuilds.
  void SetIncludedPaths(PathSet const& paths);
  void GetIncludedPaths(PathSet& paths) const;
  /// The check-box selection.
  void SetSelectedPaths(PathSet const& paths);
  void GetSelectedPaths(PathSet& paths) const;
  /// Paths that stay selected.
  void SetForcedOnPaths(PathSet const& paths);
  void GetForcedOnPaths(PathSet& paths) const;
  /// Paths whose rows are shown disabled.
  void SetDisabledPaths(PathSet const& paths);
  void GetDisabledPaths(PathSet& paths) const;
  /// Paths whose values are shown read-only.
  void SetReadOnlyPaths(PathSet const& paths);
  void GetReadOnlyPaths(PathSet& paths) const;
  /// For a path, the paths that follow its changes.
  void SetEquivalenceMap(EquivalenceMap const& map);
  void GetEquivalenceMap(EquivalenceMap& map) const;
  /// The schemas whose header rows are open after a rebuild; setting rebuilds.
  void SetOpenedSchemaRows(SchemaSet const& schemas);
  SchemaSet GetOpenedSchemaRows() const;
  /// The search text (compared case-folded); a changed text rebuilds. While searching every row
  /// is open and only matching rows are shown.
  void SetRapidFindString(qelcore::U16String const& text);
  /// Rebuilds with the current search text.
  void RefilterMetadataFieldsForRapidFindString();
  /// Row labels as check boxes; setting rebuilds.
  void SetAllowPropertySelection(bool allow);
  bool GetAllowPropertySelection() const;
  /// Whether property rows show value controls and link buttons; applies to row views built
  /// afterwards.
  void SetDisplayPropertyValue(bool display);
  bool GetDisplayPropertyValue() const;

  // Link buttons.
  /// Stores the delegate; rows already built keep their buttons until built again.
  void SetLinkDelegate(boost::shared_ptr<MetadataView_LinkDelegate> const& delegate);
  /// Brings the link buttons of the visible rows up to date from the delegate.
  void UpdateAllLinkButtons();

  // Keyboard focus traversal.
  /// The host's object that takes focus out of the panel at either end (not owned).
  void SetFocusMover(FocusMover* mover);
  /// The nodes before and after the panel in the host's focus order (not owned); with either
  /// set, the panel watches their Tab keys.
  void SetFocusOrder(qelui::ui::UI_Node* previous, qelui::ui::UI_Node* next);
  /// Gives focus to the neighbour in the direction; false without one or without a filter.
  bool MoveOutToNextNodeFocusOrder(bool forward);
  /// Moves focus one focusable row on from the row that holds from.
  void HackAdvanceFocus(bool forward, qelui::ui::UI_Node* from);

  // The label column edge, in tree coordinates, shared by every panel of the process.
  static float GetSharedLabelWidth();
  static void SetSharedLabelWidth(float width);

 protected:
  using EntryP = boost::shared_ptr<qelmetadata::EntryDefinition>;

  // Tree model.
  void PopulateTreeValues();
  void AppendSchemaToPropertiesTree(SchemaP const& schema);
  void AppendSchemaChildPaths(SchemaP const& schema, RowP const& parent, bool forced);
  void AppendPathToTree(Path const& path, RowP const& parent, bool forced);
  void AppendChildPaths(Path const& path, RowP const& parent, bool forced);
  void AppendArrayToTree(Path const& arrayPath, RowP const& parent, int count);
  bool ShouldAppendPathToTree(Path const& path, bool forced);
  struct PropertyFacts;
  /// The same for a path whose entry definition (possibly empty) and leaf state are known: a
  /// rebuild looks both up once per path.
  bool ShouldAppendPathToTree(Path const& path, bool forced,
                              boost::shared_ptr<qelmetadata::EntryDefinition> const& entry,
                              bool leaf, PropertyFacts* facts = nullptr);
  /// AppendPathToTree for a path of the rebuild's own: the new row's entry in pathRows takes it
  /// over; without a row it is left as it was.
  void AppendOwnPathToTree(Path&& path, RowP const& parent, bool forced);
  /// The same for a path whose entry definition (possibly empty) is known; facts, when given, are
  /// those kept for the path's property (a one-step path of the schema walk, whose entry it is,
  /// and whose name and property namespace are still to be written).
  void AppendOwnPathToTree(Path&& path, RowP const& parent, bool forced, EntryP const& entry,
                           PropertyFacts* facts = nullptr);
  /// AppendOwnPathToTree for an entry that may have child paths (a structure or an array).
  void AppendOwnStructuredPathToTree(Path&& path, RowP const& parent, bool forced,
                                     EntryP const& entry, PropertyFacts* facts);
  /// Whether the entry's label, case-folded, contains the search text; the folded labels are kept.
  bool EntryLabelMatchesSearch(boost::shared_ptr<qelmetadata::EntryDefinition> const& entry);
  void IncludeAllPathsInCurrentSchemas();
  void AppendSchemaPropertiesToIncludedPaths(SchemaP const& schema);
  bool UserIsSearchingForRows() const;
  void SetupTreeCharacteristics();

  // Opened rows.
  void OpenRows(OpenedRowData const& data);
  void GetOpenedRows(OpenedRowData& data) const;
  void SetOpenedRows(OpenedRowData const& data);
  void OnRowDisclosureChanged(RowP row, bool opened);
  /// Paths and schemas that more than one displayed open row shows, with how many such rows
  /// beyond the first: closing one of them keeps the path or schema recorded.
  struct RepeatedOpenedRows {
    std::map<Path, int> paths;
    std::map<SchemaP, int> schemas;
  };
  /// What a record of the tree's opened rows (GetOpenedRows) holds for one displayed open row,
  /// added to data when the row opens or shows, taken from it when it closes or hides.
  void RecordOpenedRow(RowP const& row, bool open, OpenedRowData& data,
                       RepeatedOpenedRows& repeated) const;
  /// Brings openedRows up to date after the user opened or closed row: the row and the open rows
  /// that it showed or hid, instead of a walk over every displayed row.
  void RecordDisclosure(RowP const& row);
  /// Keeps the tree's record aside before openedRows is set to something else.
  void StopFollowingTree();
  /// The record of every displayed open row, by a walk over them all.
  void RecordWholeTree(OpenedRowData& data, RepeatedOpenedRows& repeated) const;
  /// A row the rebuild made, with its entry in pathRows or schemaRows (the other null).
  struct BuiltRow {
    RowP const* row;
    Path const* path;
    SchemaP const* schema;
    bool open;  // whether the reopening leaves it open
    std::size_t openedPlace;  // of a path row opened as remembered: its key's place in openedPaths
  };
  void NoteBuiltRow(RowP const& row, Path const* path, SchemaP const* schema);
  /// OpenRows with openedRows over the rows the rebuild made, in the order it made them.
  void OpenBuiltRows(bool searching);
  /// openedRows' paths for a look-up by hash, while the rebuild makes its rows.
  struct OpenedPathIndex;

  // Row lookups.
  bool FindPathForRow(RowP row, Path& path) const;
  /// The first row of rows (in row-pointer order) showing the path (namespace and property path).
  static RowP FindRowForPath(PathRowMap const& rows, Path const& path);
  /// A debugging hook; it has no effect.
  void DumpRow(RowP row, char const* context) const;

  // Row views.
  void OnRowVisibilityChanged(RowP row);
  void CreateViewForRow_Schema(RowP row, SchemaP const& schema);
  void CreateViewForRow_Path(RowP row, Path const& path);
  void CreateViewForRow_PathLabel(RowP row, boost::intrusive_ptr<MetadataViewCell> cell,
                                  Path const& path,
                                  boost::shared_ptr<qelmetadata::EntryDefinition> const& entry);
  void CreateViewForRow_PathValue(RowP row, boost::intrusive_ptr<MetadataViewCell> cell,
                                  Path const& path, bool hasLinkDelegate,
                                  boost::shared_ptr<qelmetadata::EntryDefinition> const& entry);
  void CreateViewForRow_PathLinkButton(RowP row, boost::intrusive_ptr<MetadataViewCell> cell,
                                       Path const& path, bool linkable, bool linked, bool enabled,
                                       boost::shared_ptr<qelmetadata::EntryDefinition> const& entry);
  qelcore::U16String CreateLabelText(Path const& path) const;
  void UpdatePathLabel(Path const& path);
  void ControlCallBackFunction(qelui::ui::MessageT<qelui::ui::UI_Node>* message, Path const& path);
  void PictureButtonChanged(qelui::controls::UI_PictureButton* button, Path path);
  void GetPictureButtonImage(qelui::ui::UI_PictureSupplyMessage* message);
  MetadataViewCell* MetadataCellForRow(RowP row) const;
  RowP FindRowThatHoldsMetadataViewCell(MetadataViewCell const* cell) const;

  // Check-box selection.
  boost::intrusive_ptr<qelui::controls::UI_Checkbox> CheckboxForRow(RowP const& row) const;
  void OnSchemaCheckbox(qelui::ui::UI_ButtonChangedMessage* message, Row* row,
                        SchemaP const& schema);
  void OnPathCheckbox(qelui::ui::UI_ButtonChangedMessage* message, Row* row, Path const& path);
  void ToggleSchemaRow(SchemaP const& schema, RowP const& row);
  void TogglePathRow(Path const& path, RowP const& row);
  void SetRecursiveCheckboxState(RowP row, bool checked);
  void UpdateCheckboxInRow(RowP row);
  void UpdateAncestorCheckboxes(RowP row);
  /// The boxes of the shown rows of the top-level property that holds row.
  void UpdateCheckboxesOfProperty(RowP const& row);
  void UpdateEquivalentCheckBoxes(Row* row, Path const& path, boost::logic::tribool state);

  // Keyboard focus traversal.
  bool UI_DoPreKeyboardEvent(qelui::ui::UI_Node* target,
                             qelui::ui::KeyboardEvent const& event) override;
  bool UI_DoKeyboardEvent(qelui::ui::UI_Node* target,
                          qelui::ui::KeyboardEvent const& event) override;
  RowP NextFocusableRow(bool forward, RowP current);
  bool IsFocusableRow(RowP row);
  /// Whether the row's value control, built or still to be built, can hold the keyboard focus.
  bool CanValueTakeFocus(RowP const& row, Path const& path) const;

  // Fields.
  /// The search text, case-folded; non-empty while the user searches.
  qelcore::U16String rapidFindString;
  boost::intrusive_ptr<Tree> tree;
  SchemaRowMap schemaRows;
  PathRowMap pathRows;
  ProviderP provider;
  /// Every value control built since the last rebuild; dropping one disconnects it.
  std::vector<boost::shared_ptr<Control>> controls;
  std::vector<SchemaP> displaySchemas;
  PathSet includedPaths;
  PathSet selectedPaths;
  PathSet forcedOnPaths;
  PathSet disabledPaths;
  PathSet readOnlyPaths;
  EquivalenceMap equivalenceMap;
  boost::shared_ptr<MetadataView_LinkDelegate> linkDelegate;
  FocusMover* focusMover = nullptr;
  qelui::ui::UI_Node* focusPrevious = nullptr;
  qelui::ui::UI_Node* focusNext = nullptr;
  std::unique_ptr<qelui::ui::UI_NodeManager::AddAndRemoveKeyboardEventFilterNode> keyboardFilter;
  OpenedRowData openedRows;
  /// Whether openedRows is the record of the tree's opened rows, kept up to date at each
  /// disclosure change; set by the first change after a rebuild or after openedRows was set.
  bool openedRowsFollowTree = false;
  RepeatedOpenedRows openedRowsRepeated;
  /// Otherwise the tree's record is kept here: made by the reopening walk of each rebuild outside
  /// a search, updated by nothing else, and taken over by openedRows at the next disclosure change.
  OpenedRowData treeOpenedRows;
  RepeatedOpenedRows treeOpenedRowsRepeated;
  /// False when the tree changed since without its record: after a rebuild while searching.
  bool treeOpenedRowsKnown = false;
  /// Set when the record's paths are openedRows' paths as they stand (the reopening found each of
  /// them open and displayed with its own path, and no other): treeOpenedRows.openedPaths is then
  /// left empty.
  bool treeOpenedPathsAreRemembered = false;
  bool allowPropertySelection = false;
  bool displayPropertyValue = true;
  bool suspendRebuild = false;
  bool rebuildPending = false;
  /// For a structure or array path, how many of its descendant leaves are included.
  std::map<Path, std::int64_t> includedCountByPath;
  /// Reused by the row test for the key of includedCountByPath (LeafCountKey).
  Path includedCountKey;
  /// For a schema, how many of its descendant leaves are included.
  std::map<SchemaP, std::int64_t> includedCountBySchema;
  /// The case-folded label of each entry definition a search has tested, by definition object,
  /// with the label it was folded from. Emptied when the display schemas change.
  /// Whether a label, case-folded, contains the search text, with what that was found from: the
  /// label (compared at every test, so that one changed in place is folded again) and the
  /// generation of the search text (searchGeneration).
  struct LabelMatch {
    bool known = false;
    qelcore::U16String label;  // the label folded is made from
    qelcore::U16String folded;
    std::size_t searchGeneration = 0;  // 0: not known
    bool matches = false;
  };
  bool LabelMatchesSearch(qelcore::U16String const& label, LabelMatch& kept) const;
  struct FoldedLabel {
    boost::shared_ptr<qelmetadata::EntryDefinition> entry;  // keeps the key's object alive
    LabelMatch match;
  };
  std::unordered_map<qelmetadata::EntryDefinition const*, FoldedLabel> foldedLabels;
  /// Reused by the search for each value's text and its folded text.
  qelcore::U8String valueTextBuffer;
  qelcore::U16String foldedValueBuffer;
  /// The search's reads of the values, one schema's properties after another.
  qelmetadata::ValueReader searchValues;
  /// The property paths of includedPaths by schema namespace (the keys of the set's ordering),
  /// for the rebuild's leaf test; built on first use after includedPaths changes. The rebuild asks
  /// for the paths of one schema after another, so the last namespace's paths are kept at hand.
  std::unordered_map<qelcore::U8String, std::unordered_set<qelcore::U8String>> includedPathIndex;
  std::size_t includedPathIndexSize = 0;  // paths in the index
  bool includedPathIndexBuilt = false;
  qelcore::U8String lastIncludedNamespace;
  std::unordered_set<qelcore::U8String> const* lastIncludedPaths = nullptr;
  bool IsIncludedPath(Path const& path);
  /// Builds includedPathIndex when includedPaths changed since; each build is a new generation.
  void EnsureIncludedPathIndex();
  std::size_t includedPathGeneration = 0;
  void IncludedPathsChanged();
  /// What the row test found for one property of a schema walk: whether its path is included
  /// and whether its label matches the search text, each with what it was found from. The facts
  /// of a schema's properties lie side by side, in the schema's order, where the sets and maps
  /// behind them would be a scattered look-up per property and rebuild.
  struct PropertyFacts {
    qelcore::U8String name;              // the property path the included state is for
    std::size_t includedGeneration = 0;  // of includedPathIndex; 0: not known
    bool included = false;
    LabelMatch label;
    EntryP entry;  // the property at this position when last tested
    qelcore::U8String walkedName;  // the property's name when last walked
    bool named = false;            // walkedName is recorded (the position held a property)
    bool oneStep = false;          // walkedName is one step without a prefix
  };
  struct SchemaFacts {
    SchemaP schema;  // keeps the key's object alive
    qelcore::U8String schemaNamespace;
    std::vector<PropertyFacts> properties;  // by position in the schema's properties
    bool namesDifferent = false;  // the last walk recorded every name, and they were all different
  };
  /// By schema definition object; emptied when the display schemas change.
  std::unordered_map<qelmetadata::SchemaDefinition const*, SchemaFacts> schemaFacts;
  /// The search text the facts' searchGeneration counts from.
  qelcore::U16String factsSearchText;
  std::size_t searchGeneration = 1;
  bool IsIncludedProperty(Path const& path, PropertyFacts& facts);
  bool PropertyLabelMatchesSearch(EntryP const& entry, PropertyFacts& facts);
  /// Brings near what the schema walk's test of the properties after position reads.
  static void PrefetchPropertyAhead(
      std::vector<boost::shared_ptr<qelmetadata::PropertyDefinition>> const& properties,
      SchemaFacts const* facts, std::size_t position);
  /// Set while a path follows an equivalent's check-box change: the follow-up does not go on to
  /// that path's own equivalents.
  bool followingEquivalent = false;
  /// The rows of the rebuild in progress, in the order they were made; the reopening walk reads
  /// each row's path or schema here. Emptied when the rebuild ends.
  std::vector<BuiltRow> builtRows;
  OpenedPathIndex const* openedPathIndex = nullptr;
  /// While a rebuild makes its rows, the XMP its read access holds.
  __XMPMeta__ const* const* rebuildXMP = nullptr;
  /// During a rebuild, the entries of pathRows from before it, without their rows, for the new
  /// rows to take.
  std::vector<PathRowMap::node_type> spareRowEntries;
  /// For each entry of pathRows, in the map's order, the place of its row among the rows the last
  /// rebuild made (kept while pathRows holds just those entries).
  std::vector<std::size_t> pathRowRanks;
  /// Empties pathRows into spareRowEntries.
  void KeepPathRowEntries();
  /// A new row's entry, to join pathRows at PlacePendingPathRows: a spare one when there is one.
  struct NewPathRow {
    RowP const& row;
    Path const& path;
  };
  NewPathRow InsertPathRow(RowP&& row, Path&& path);
  /// The path of the entry the next new row takes, to make the row's path in: given to
  /// InsertPathRow it stays where it is; one that gets no row is left for the next.
  Path& NextRowPath();
  /// For the entry of a structure or array, the child paths (with their entries) of the last path
  /// of that entry a rebuild asked for, while the rebuild makes its rows.
  struct KnownChildPaths {
    EntryP entry;  // keeps the key's object alive
    Path parent;
    // Shared with the rows being made below a path that follows them, whose walk may make the
    // entry's paths known anew.
    boost::shared_ptr<std::vector<Path> const> children;
    boost::shared_ptr<std::vector<EntryP> const> entries;  // null until looked up
    bool followParent = false;  // every child's path begins with the parent's
  };
  std::unordered_map<qelmetadata::EntryDefinition const*, KnownChildPaths> childPathsByEntry;
  /// Whether the child paths of path are those known for its entry with path's property path in
  /// place of the first prefixLength characters of theirs; then children and entries are the
  /// known ones.
  bool ChildPathsLikeBefore(Path const& path, EntryP const& entry,
                            boost::shared_ptr<std::vector<Path> const>& children,
                            boost::shared_ptr<std::vector<EntryP> const>& entries,
                            std::size_t& prefixLength);
  /// The entries of the rows made since the last call, waiting to join pathRows.
  std::vector<PathRowMap::node_type> pendingRowEntries;
  void PlacePendingPathRows();
  /// Room for the table a rebuild makes of each schema's property names.
  std::vector<std::string_view> propertyNameTable;

  static float SharedLabelWidth;
};

using MetadataViewP = boost::intrusive_ptr<MetadataView>;

}  // namespace qelmetadataui
