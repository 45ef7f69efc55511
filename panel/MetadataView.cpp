// The metadata view's tree model: which rows exist (included paths, array items, the search),
// the memory of opened rows, the scroll position across rebuilds, and the view's size.
//
// Sections: construction; content operations; suspension; rebuild; rows of schemas, paths and
// array items; the row test; size; row lookups. The opened rows are in MetadataViewOpenedRows.cpp.

#include <qelmetadataui/MetadataView.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string_view>
#include <vector>
#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <qelcore/Strings.h>
#include <qelmetadata/MetaDataProvider.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/Providers.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadata/Values.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_ScrollView.h>

#include "binding/MetadataPaths.h"
#include "panel/LeafPathSelection.h"
#include "panel/OpenedPathIndex.h"
#include "panel/PathRules.h"

namespace qelmetadataui {

using qelcore::U16String;
using qelcore::geom::PointT;
using qelcore::geom::RectT;
using qelmetadata::MetaDataReadAccess;
using qelui::controls::UI_ScrollBar;

namespace {

// The tree's set-up values.
constexpr unsigned long kTreeColumnCount = 1;
constexpr float kTreeRowHeight = 18.0f;
constexpr unsigned long kTreeInitFlags = 8;
// Room left beside the column for the vertical scroll bar, and the narrowest column.
constexpr float kColumnScrollBarGap = 3.0f;
constexpr float kMinimumColumnWidth = 1.0f;

// Keeps the tree's vertical scroll position across a rebuild that removes and recreates its rows.
class ScrollPositionKeeper {
 public:
  explicit ScrollPositionKeeper(boost::intrusive_ptr<MetadataView::Tree> keptTree)
      : tree(std::move(keptTree)), offset(0.0f, 0.0f) {
    auto const scrollView = tree->GetScrollView();
    if (!scrollView) return;
    if (UI_ScrollBar* bar = scrollView->GetScrollBarY()) {
      offset.y = bar->GetExtent().first - bar->GetValue().first;
    }
  }
  ~ScrollPositionKeeper() {
    if (auto const scrollView = tree->GetScrollView()) {
      scrollView->OffsetScroll(offset, nullptr, nullptr, true);
    }
  }
  ScrollPositionKeeper(ScrollPositionKeeper const&) = delete;
  ScrollPositionKeeper& operator=(ScrollPositionKeeper const&) = delete;

 private:
  boost::intrusive_ptr<MetadataView::Tree> tree;
  PointT<float> offset;
};

// The provider's XMP for one read of the rebuild: the one the rebuild's own access holds while it
// makes rows (a read access per value would lock and unlock the provider for each), or through a
// new access for a read outside it.
class RebuildRead {
 public:
  RebuildRead(__XMPMeta__ const* const* held, boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider)
      : access(held != nullptr ? boost::shared_ptr<qelmetadata::MetaDataProvider>() : provider),
        xmp(held != nullptr ? const_cast<__XMPMeta__*>(*held) : *access) {}
  __XMPMeta__* operator*() const { return xmp; }

 private:
  MetaDataReadAccess const access;
  __XMPMeta__* const xmp;
};

bool ContainsText(U16String const& folded, U16String const& foldedSearch) {
  return folded.find(foldedSearch) != U16String::npos;
}

// FoldCase of the UTF-16 form of a UTF-8 value, into out. ASCII text, the common case, is folded
// here directly: case folding maps only 'A' to 'Z' among its characters, to 'a' to 'z'.
void FoldValueText(std::string_view text, U16String& out) {
  out.clear();
  out.reserve(text.size());
  for (char const c : text) {
    auto const byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      out = qelcore::utility::FoldCase(qelcore::utility::UTF8to16(text.data(), text.size()));
      return;
    }
    out.push_back(static_cast<char16_t>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte));
  }
}

// Each byte as case folding leaves an ASCII character: 'A' to 'Z' become 'a' to 'z', all others
// stay themselves (bytes above 0x7F are not looked up here).
struct AsciiFolding {
  unsigned char of[256];
  constexpr AsciiFolding() : of() {
    for (int c = 0; c < 256; ++c) {
      of[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
};
constexpr AsciiFolding kAsciiFolding;

bool IsAscii(std::string_view text) {
  // Eight bytes at a time: no byte of ASCII text has its high bit set.
  std::size_t at = 0;
  for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & 0x8080808080808080ull) != 0) return false;
  }
  for (; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) >= 0x80) return false;
  }
  return true;
}

// Whether the case-folded text of a UTF-8 value contains foldedSearch, as ContainsText of the
// value's FoldValueText. When the value is ASCII, the common case, its bytes are folded as they
// are compared, without making the folded text (and an ASCII value's folded text, being ASCII,
// holds no search text that is not); otherwise the folded text is made in buffer.
bool ValueContainsText(std::string_view text, U16String const& foldedSearch,
                       U16String& buffer) {
  if (!IsAscii(text)) {
    FoldValueText(text, buffer);
    return ContainsText(buffer, foldedSearch);
  }
  std::size_t const length = foldedSearch.size();
  if (length == 0) return true;
  if (length > text.size()) return false;
  auto const unit = [&text](std::size_t at) {
    return kAsciiFolding.of[static_cast<unsigned char>(text[at])];
  };
  char16_t const first = foldedSearch[0];
  for (std::size_t start = 0, last = text.size() - length; start <= last; ++start) {
    if (unit(start) != first) continue;
    std::size_t k = 1;
    while (k < length && unit(start + k) == foldedSearch[k]) ++k;
    if (k == length) return true;
  }
  return false;
}

}  // namespace


// --- Construction -------------------------------------------------------------------------------

MetadataView::MetadataView(qelmetadata::SchemaDefinitionRange const& schemas)
    : tree(new Tree(kTreeColumnCount, kTreeRowHeight)) {
  SetupTreeCharacteristics();
  SetDisplaySchemas(schemas);
}

MetadataView::~MetadataView() {
  // The filter registration refers to this view; it goes first, before any other field.
  keyboardFilter.reset();
}

void MetadataView::SetupTreeCharacteristics() {
  tree->Init(qelcore::utility::Flags<unsigned long>(kTreeInitFlags));
  tree->SetSupportUserSelectableRows(false);
  tree->SetDrawGridLines(true, false);
  tree->SetIndicateFocus(false);
  tree->UI_Show(true);
  ChildPushBack(tree);
  // The tree lives inside this view and goes with it, so the callbacks may hold the raw pointer.
  tree->SetRowVisibilityChangedCallback(boost::make_shared<boost::function<void(RowP)>>(
      [this](RowP row) { OnRowVisibilityChanged(row); }));
  tree->SetRowDisclosureChangedCallback(boost::make_shared<boost::function<void(RowP, bool)>>(
      [this](RowP row, bool opened) { OnRowDisclosureChanged(row, opened); }));
}

void MetadataView::UI_Draw(qelui::pictor::Pictor* pictor) const { UI_Node::UI_Draw(pictor); }

// --- Content operations -------------------------------------------------------------------------

void MetadataView::SetProvider(ProviderP const& newProvider) {
  provider = newProvider;
  PopulateTreeValues();
}

void MetadataView::ShowMetadataForFilePath(U16String const& filePath) {
  if (filePath.empty()) return;
  SetProvider(boost::make_shared<qelmetadata::FileProvider>(filePath));
}

void MetadataView::SetDisplaySchemas(qelmetadata::SchemaDefinitionRange const& schemas) {
  includedCountByPath.clear();
  includedCountBySchema.clear();
  foldedLabels.clear();
  schemaFacts.clear();
  displaySchemas.clear();
  CopyRange(schemas, std::back_inserter(displaySchemas));
  IncludeAllPathsInCurrentSchemas();
  PopulateTreeValues();
}

void MetadataView::EnsureSchemaIsPresent(SchemaP const& schema) {
  for (SchemaP const& shown : displaySchemas) {
    if (shown == schema) return;
  }
  displaySchemas.push_back(schema);
}

void MetadataView::SetIncludedPaths(PathSet const& paths) {
  includedCountByPath.clear();
  includedCountBySchema.clear();
  includedPaths = paths;
  RemoveUndisplayablePaths(includedPaths);
  IncludedPathsChanged();
  PopulateTreeValues();
}

void MetadataView::GetIncludedPaths(PathSet& paths) const { paths = includedPaths; }
void MetadataView::SetSelectedPaths(PathSet const& paths) { selectedPaths = paths; }
void MetadataView::GetSelectedPaths(PathSet& paths) const { paths = selectedPaths; }
void MetadataView::SetForcedOnPaths(PathSet const& paths) { forcedOnPaths = paths; }
void MetadataView::GetForcedOnPaths(PathSet& paths) const { paths = forcedOnPaths; }
void MetadataView::SetDisabledPaths(PathSet const& paths) { disabledPaths = paths; }
void MetadataView::GetDisabledPaths(PathSet& paths) const { paths = disabledPaths; }
void MetadataView::SetReadOnlyPaths(PathSet const& paths) { readOnlyPaths = paths; }
void MetadataView::GetReadOnlyPaths(PathSet& paths) const { paths = readOnlyPaths; }
void MetadataView::SetEquivalenceMap(EquivalenceMap const& map) { equivalenceMap = map; }
void MetadataView::GetEquivalenceMap(EquivalenceMap& map) const { map = equivalenceMap; }

void MetadataView::SetOpenedSchemaRows(SchemaSet const& schemas) {
  StopFollowingTree();
  openedRows.openedSchemas = schemas;
  PopulateTreeValues();
}

MetadataView::SchemaSet MetadataView::GetOpenedSchemaRows() const {
  return openedRows.openedSchemas;
}

void MetadataView::SetRapidFindString(U16String const& text) {
  U16String folded = qelcore::utility::FoldCase(text);
  if (folded == rapidFindString) return;
  rapidFindString = std::move(folded);
  PopulateTreeValues();
}

void MetadataView::RefilterMetadataFieldsForRapidFindString() { PopulateTreeValues(); }

void MetadataView::SetAllowPropertySelection(bool allow) {
  allowPropertySelection = allow;
  PopulateTreeValues();
}

bool MetadataView::GetAllowPropertySelection() const { return allowPropertySelection; }
void MetadataView::SetDisplayPropertyValue(bool display) { displayPropertyValue = display; }
bool MetadataView::GetDisplayPropertyValue() const { return displayPropertyValue; }

bool MetadataView::UserIsSearchingForRows() const { return !rapidFindString.empty(); }

// --- Suspension ---------------------------------------------------------------------------------

MetadataView::SuspendTreeRebuild::SuspendTreeRebuild(MetadataView* suspended) : view(suspended) {
  view->suspendRebuild = true;
}

MetadataView::SuspendTreeRebuild::~SuspendTreeRebuild() {
  view->suspendRebuild = false;
  if (view->rebuildPending) {
    view->PopulateTreeValues();
    view->rebuildPending = false;
  }
}

MetadataView::SuspendTreeRebuild& MetadataView::SuspendTreeRebuild::operator=(
    SuspendTreeRebuild const& other) {
  view = other.view;
  return *this;
}

// --- Rebuild ------------------------------------------------------------------------------------

void MetadataView::PopulateTreeValues() {
  if (suspendRebuild) {
    rebuildPending = true;
    return;
  }
  controls.clear();
  if (factsSearchText != rapidFindString) {
    factsSearchText = rapidFindString;
    ++searchGeneration;
  }
  ScrollPositionKeeper keeper(tree);
  // The tree's new rows start open: laid out between the two steps, it would report the rows at
  // the top of the fully opened tree visible (and their views would be built) before the
  // reopening closes most of them. One outer scope makes it lay out and report once, at the end.
  Tree::ScDeferLayoutForOpenAndCloseRow const whole(tree.get());
  {
    Tree::ScDeferLayoutForOpenAndCloseRow const defer(tree.get());
    tree->RemoveAllRows();
    builtRows.clear();
    childPathsByEntry.clear();
    schemaRows.clear();
    KeepPathRowEntries();
    // While searching every row opens: no path is looked up.
    OpenedPathIndex const opened(UserIsSearchingForRows() ? nullptr : &openedRows.openedPaths);
    struct IndexInUse {
      OpenedPathIndex const*& index;
      ~IndexInUse() { index = nullptr; }
    } const inUse{openedPathIndex = &opened};
    // One read access while the rows are made, for the item counts and the search's values.
    MetaDataReadAccess const reading(provider);
    __XMPMeta__ const* const readXMP = *reading;
    struct ReadInUse {
      __XMPMeta__ const* const*& xmp;
      ~ReadInUse() { xmp = nullptr; }
    } const readInUse{rebuildXMP = &readXMP};
    // The new rows' entries join pathRows once they are all made, also when making them throws.
    struct PendingRows {
      MetadataView& view;
      ~PendingRows() { view.PlacePendingPathRows(); }
    } const pendingRows{*this};
    if (displaySchemas.size() == 1) {
      // A single schema needs no header: its properties are the top-level rows.
      AppendSchemaChildPaths(displaySchemas.front(), RowP(), false);
    } else {
      for (SchemaP const& schema : displaySchemas) AppendSchemaToPropertiesTree(schema);
    }
    // Entries the new rows did not take go now. The vector keeps its room for the next rebuild
    // up to a bound: after a rebuild of very many rows it would otherwise stay as large as the
    // largest rebuild for the view's life.
    spareRowEntries.clear();
    constexpr std::size_t kKeptSpareRoom = std::size_t(1) << 16;
    if (spareRowEntries.capacity() > kKeptSpareRoom) {
      std::vector<PathRowMap::node_type>().swap(spareRowEntries);
    }
  }
  {
    Tree::ScDeferLayoutForOpenAndCloseRow const defer(tree.get());
    // No copy of openedRows is needed: inside the scope the tree reports nothing, so nothing
    // records a disclosure before the walk ends.
    OpenRows(openedRows);
  }
  builtRows.clear();
}

// --- Rows of schemas, paths and array items -----------------------------------------------------

namespace {

// A property path of one step without a prefix: a name the framework reads whole (no '/', '[' or
// ':' in it, not starting as a qualifier does).
bool IsOneStepName(U8String const& name) {
  if (name.empty() || name[0] == '?' || name[0] == '@') return false;
  for (char const c : name) {
    if (c == ':' || c == '/' || c == '[') return false;
  }
  return true;
}

bool PropertyNamesAreUnique(qelmetadata::SchemaDefinition const& schema, std::vector<std::string_view>& table) {
  // Asked of every schema at every rebuild: an open-addressing table of the names, twice as
  // large as needed, in the caller's vector (which keeps its room from one schema to the next),
  // with no string copies. A slot without text is free: a name's view always has one.
  std::size_t size = 16;
  while (size < 2 * schema.properties.size()) size *= 2;
  table.assign(size, std::string_view());
  auto const& properties = schema.properties;
  for (std::size_t position = 0; position < properties.size(); ++position) {
    // The definitions lie apart in memory: the names a few on are brought near meanwhile.
    if (position + 4 < properties.size() && properties[position + 4]) {
      __builtin_prefetch(&properties[position + 4]->name);
    }
    auto const& property = properties[position];
    if (!property) continue;
    std::string_view const name = property->name;
    for (std::size_t slot = std::hash<std::string_view>()(name) & (size - 1);; slot = (slot + 1) & (size - 1)) {
      if (table[slot].data() == nullptr) {
        table[slot] = name;
        break;
      }
      if (table[slot] == name) return false;
    }
  }
  return true;
}

}  // namespace

void MetadataView::AppendSchemaToPropertiesTree(SchemaP const& schema) {
  auto cached = includedCountBySchema.find(schema);
  if (cached == includedCountBySchema.end()) {
    auto const count = static_cast<std::int64_t>(CountSelectedSchemaLeaves(includedPaths, schema));
    cached = includedCountBySchema.emplace(schema, count).first;
  }
  // No search test: while searching, every schema with an included leaf keeps its header.
  if (cached->second == 0) return;
  auto const made = schemaRows.emplace(tree->CreateAndAppendRow(RowP(), true), schema).first;
  NoteBuiltRow(made->first, nullptr, &made->second);
  AppendSchemaChildPaths(schema, made->first, false);
}

void MetadataView::KeepPathRowEntries() {
  // pathRows is emptied; its entries, each with a path whose strings have room for the paths of
  // rows like it, are kept for the rows that follow. They are handed out (from the back) in the
  // order their rows were made: a rebuild that makes the last one's rows again gives each row the
  // entry that held its path, whose strings take the copy without growing. Their rows go as the
  // entries are taken out.
  std::size_t const count = pathRows.size();
  bool const ranked = pathRowRanks.size() == count;
  spareRowEntries.clear();
  spareRowEntries.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    PathRowMap::node_type entry = pathRows.extract(pathRows.begin());
    entry.key() = RowP();
    spareRowEntries[ranked ? count - 1 - pathRowRanks[i] : i] = std::move(entry);
  }
  pathRowRanks.clear();
}

MetadataView::Path& MetadataView::NextRowPath() {
  if (spareRowEntries.empty()) {
    PathRowMap made;
    made.emplace(RowP(), Path());
    spareRowEntries.push_back(made.extract(made.begin()));
  }
  // The entries after this one are those of rows made one after another in the last rebuild,
  // far apart in memory: the next paths are brought near while this one is tested, the entry two
  // on and the texts of the entry one on (whose strings were brought near at the call before).
  std::size_t const count = spareRowEntries.size();
  if (count >= 3 && !spareRowEntries[count - 3].empty()) {
    Path const& ahead = spareRowEntries[count - 3].mapped();
    __builtin_prefetch(&ahead.schemaNamespace);
    __builtin_prefetch(&ahead.propertyPath);
    __builtin_prefetch(&ahead.propertyName);
    __builtin_prefetch(&ahead.propertyNamespace);
  }
  if (count >= 2 && !spareRowEntries[count - 2].empty()) {
    Path const& next = spareRowEntries[count - 2].mapped();
    __builtin_prefetch(next.schemaNamespace.data());
    __builtin_prefetch(next.propertyPath.data());
    __builtin_prefetch(next.propertyName.data());
    __builtin_prefetch(next.propertyNamespace.data());
  }
  return spareRowEntries.back().mapped();
}

MetadataView::NewPathRow MetadataView::InsertPathRow(RowP&& row, Path&& path) {
  // The row is moved into its entry: its reference count is not touched on the way.
  PathRowMap::node_type entry;
  if (!spareRowEntries.empty() && &spareRowEntries.back().mapped() == &path) {
    // Made in the entry itself (NextRowPath): the path stays where it is.
    entry = std::move(spareRowEntries.back());
    spareRowEntries.pop_back();
    entry.key() = std::move(row);
  } else if (spareRowEntries.empty()) {
    // A new entry, made in a map of its own and taken out of it.
    PathRowMap made;
    made.emplace(std::move(row), std::move(path));
    entry = made.extract(made.begin());
  } else {
    entry = std::move(spareRowEntries.back());
    spareRowEntries.pop_back();
    entry.key() = std::move(row);
    // Copied, not moved: the strings of the entry keep their room, and so do those of a path the
    // caller fills again for the next row.
    entry.mapped() = path;
  }
  // The entry joins pathRows when the rows are made (PlacePendingPathRows); its path stays where
  // it is, in the entry.
  pendingRowEntries.push_back(std::move(entry));
  PathRowMap::node_type& pending = pendingRowEntries.back();
  return NewPathRow{pending.key(), pending.mapped()};
}

namespace {

// Sorts items by their unsigned key, a byte at a time from the lowest (a stable counting pass per
// byte), passing over the bytes every key shares: for rows' addresses, which share their high
// bytes, a few passes over the items instead of a comparison sort's many comparisons.
template <class Item, class Key>
void SortByKeyBytes(std::vector<Item>& items, Key const& keyOf) {
  using KeyType = decltype(keyOf(items.front()));
  if (items.size() < 2) return;
  KeyType const first = keyOf(items.front());
  KeyType varying = 0;
  for (Item const& item : items) varying |= keyOf(item) ^ first;
  std::vector<Item> sorted(items.size());
  for (unsigned shift = 0; shift < 8 * sizeof(KeyType); shift += 8) {
    if (((varying >> shift) & 0xff) == 0) continue;
    std::array<std::size_t, 256> start{};
    for (Item const& item : items) ++start[(keyOf(item) >> shift) & 0xff];
    std::size_t position = 0;
    for (std::size_t& slot : start) {
      std::size_t const here = slot;
      slot = position;
      position += here;
    }
    for (Item const& item : items) sorted[start[(keyOf(item) >> shift) & 0xff]++] = item;
    items.swap(sorted);
  }
}

}  // namespace

void MetadataView::PlacePendingPathRows() {
  // In the order of their rows, each entry goes in at the end of the map without a search down
  // it: inserted one by one as their rows were made, at scattered row addresses, each would walk
  // the whole depth of a long map. Each entry's place among the rows made is kept for the next
  // KeepPathRowEntries.
  std::vector<std::pair<std::uintptr_t, std::size_t>> order;
  order.reserve(pendingRowEntries.size());
  for (std::size_t i = 0; i < pendingRowEntries.size(); ++i) {
    order.emplace_back(reinterpret_cast<std::uintptr_t>(pendingRowEntries[i].key().get()), i);
  }
  SortByKeyBytes(order, [](std::pair<std::uintptr_t, std::size_t> const& entry) { return entry.first; });
  bool const ranked = pathRows.empty();
  pathRowRanks.clear();
  for (auto const& entry : order) {
    pathRows.insert(pathRows.end(), std::move(pendingRowEntries[entry.second]));
    if (ranked) pathRowRanks.push_back(entry.second);
  }
  pendingRowEntries.clear();
}

void MetadataView::PrefetchPropertyAhead(
    std::vector<boost::shared_ptr<qelmetadata::PropertyDefinition>> const& properties,
    SchemaFacts const* facts, std::size_t position) {
  // Each property's test reads its definition (the lines of its label, name, kind and read-only
  // flag), its label's text and the kept copy of it: objects of their own, far apart in memory.
  // They are brought near ahead of the test, the definition two properties ahead (its address
  // is in the vector) and the label texts one ahead (their addresses are in the definition and
  // the facts, brought near one property before).
  if (position + 2 < properties.size()) {
    if (auto const* ahead = properties[position + 2].get()) {
      __builtin_prefetch(&ahead->label);
      __builtin_prefetch(&ahead->name);
      __builtin_prefetch(&ahead->primitiveType);
      __builtin_prefetch(&ahead->readOnly);
    }
  }
  if (position + 1 < properties.size()) {
    if (auto const* next = properties[position + 1].get()) __builtin_prefetch(next->label.data());
    if (facts && position + 1 < facts->properties.size()) {
      __builtin_prefetch(facts->properties[position + 1].label.label.data());
    }
  }
}

void MetadataView::AppendSchemaChildPaths(SchemaP const& schema, RowP const& parent, bool forced) {
  if (!schema) return;
  // The schema's child paths, as ChildPaths gives them (for each property, in order, the path
  // CreatePathFromSchemaProperty makes), made here one at a time in the path of the entry the next
  // row takes (NextRowPath): a property that gets no row costs no allocation and leaves the path
  // for the next, and one that does keeps it there, in its row's entry in pathRows.
  //
  // The entry of such a path is the property itself when the schema is the one registered for its
  // namespace, the property is the first of its name and the name is one step without a prefix:
  // the framework finds a one-step path's entry by name among the registered schema's properties.
  // Only for other properties (and in a schema with repeated names) is it looked up.
  //
  // Whether the names are all different is known from the last walk: it records each property's
  // name in the facts, and while a property has the name recorded at its position, the properties
  // up to it have the names they had, all different, each still the first of its name. From the
  // first property whose name is not the one recorded, the names are counted again.
  bool const registered = qelmetadata::NamespaceDefinition(schema->schemaNamespace) == schema;
  SchemaFacts* facts = nullptr;
  if (registered) {
    SchemaFacts& kept = schemaFacts[schema.get()];
    if (kept.schema != schema || kept.schemaNamespace != schema->schemaNamespace) {
      kept = SchemaFacts();
      kept.schema = schema;
      kept.schemaNamespace = schema->schemaNamespace;
    }
    kept.properties.resize(schema->properties.size());
    facts = &kept;
  }
  bool namesAsRecorded = facts != nullptr && facts->namesDifferent;
  bool ownEntries =
      registered && (namesAsRecorded || PropertyNamesAreUnique(*schema, propertyNameTable));
  auto const& properties = schema->properties;
  for (std::size_t position = 0; position < properties.size(); ++position) {
    PrefetchPropertyAhead(properties, facts, position);
    auto const& property = properties[position];
    PropertyFacts* const kept = facts != nullptr ? &facts->properties[position] : nullptr;
    if (!property) {
      // No name here: one gone takes no difference away from the others.
      if (kept != nullptr) kept->named = false;
      continue;
    }
    if (namesAsRecorded && (!kept->named || kept->walkedName != property->name)) {
      namesAsRecorded = false;
      ownEntries = PropertyNamesAreUnique(*schema, propertyNameTable);
    }
    if (kept != nullptr && !namesAsRecorded) {
      kept->walkedName = property->name;
      kept->named = true;
      kept->oneStep = IsOneStepName(property->name);
    }
    Path& candidate = NextRowPath();
    candidate.readOnly = property->readOnly;
    // The namespaces are the same for every property, and most often those the entry holds
    // already (it held this property's path in the last rebuild): copied only where they differ.
    if (candidate.schemaNamespace != schema->schemaNamespace) {
      candidate.schemaNamespace = schema->schemaNamespace;
    }
    candidate.propertyPath = property->name;
    if (ownEntries && kept->oneStep) {
      // The facts hold the property as an entry, so that no reference is counted per test. The
      // path's name and property namespace are written when it is to have a row: most paths
      // are tested and left for the next property.
      if (kept->entry != property) kept->entry = property;
      AppendOwnPathToTree(std::move(candidate), parent, forced, kept->entry, kept);
    } else {
      candidate.propertyName = property->name;
      if (candidate.propertyNamespace != schema->schemaNamespace) {
        candidate.propertyNamespace = schema->schemaNamespace;
      }
      AppendOwnPathToTree(std::move(candidate), parent, forced);
    }
  }
  if (facts != nullptr) facts->namesDifferent = ownEntries;
}

void MetadataView::AppendChildPaths(Path const& path, RowP const& parent, bool forced) {
  qelmetadata::PathRange const children = qelmetadata::ChildPaths(path);
  for (auto it = children.first, last = children.second; it != last; ++it) {
    AppendOwnPathToTree(*it, parent, forced);
  }
}

void MetadataView::AppendPathToTree(Path const& path, RowP const& parent, bool forced) {
  AppendOwnPathToTree(Path(path), parent, forced);
}

void MetadataView::AppendOwnPathToTree(Path&& path, RowP const& parent, bool forced) {
  // The entry is looked up once and serves the row test, the leaf test and the array test.
  EntryP const entry = qelmetadata::PathEntryDefinition(path);
  AppendOwnPathToTree(std::move(path), parent, forced, entry);
}

namespace {

// to = from, written only when they differ: a path made in a row's entry is most often the one
// the entry held in the rebuild before.
void AssignIfDifferent(U8String& to, U8String const& from) {
  if (to != from) to = from;
}

// The rest of a schema walk's one-step property path, written once the path is to have a row or
// child paths: its name is its property path, and its property's namespace is the schema's.
void CompleteSchemaPropertyPath(qelmetadata::Path& path) {
  AssignIfDifferent(path.propertyName, path.propertyPath);
  AssignIfDifferent(path.propertyNamespace, path.schemaNamespace);
}

// path = first, with first's property path from position firstPrefixLength on put after prefix:
// the same field of another item, or the same child of another item's field.
void AssignFollowing(qelmetadata::Path& path, qelmetadata::Path const& first, U8String const& prefix,
                     std::size_t firstPrefixLength) {
  path.readOnly = first.readOnly;
  AssignIfDifferent(path.schemaNamespace, first.schemaNamespace);
  std::size_t const tail = first.propertyPath.size() - firstPrefixLength;
  if (path.propertyPath.size() != prefix.size() + tail ||
      path.propertyPath.compare(0, prefix.size(), prefix) != 0 ||
      path.propertyPath.compare(prefix.size(), tail, first.propertyPath, firstPrefixLength, tail) != 0) {
    path.propertyPath = prefix;
    path.propertyPath.append(first.propertyPath, firstPrefixLength, U8String::npos);
  }
  AssignIfDifferent(path.propertyName, first.propertyName);
  AssignIfDifferent(path.propertyNamespace, first.propertyNamespace);
}

// path = the array path's item at index, as CreatePathFromArrayItem makes it ("items" and 7 give
// "items[7]"), writing only what differs: the entry most often held this very item's path in the
// rebuild before.
void AssignItemPath(qelmetadata::Path& path, qelmetadata::Path const& arrayPath, int index) {
  path.readOnly = arrayPath.readOnly;
  AssignIfDifferent(path.schemaNamespace, arrayPath.schemaNamespace);
  AssignIfDifferent(path.propertyName, arrayPath.propertyName);
  AssignIfDifferent(path.propertyNamespace, arrayPath.propertyNamespace);
  char step[16];
  step[0] = '[';
  char* const end = std::to_chars(step + 1, step + sizeof step - 1, index).ptr;
  *end = ']';
  std::string_view const item(step, static_cast<std::size_t>(end + 1 - step));
  U8String const& array = arrayPath.propertyPath;
  if (path.propertyPath.size() != array.size() + item.size() ||
      path.propertyPath.compare(0, array.size(), array) != 0 ||
      path.propertyPath.compare(array.size(), item.size(), item) != 0) {
    path.propertyPath = array;
    path.propertyPath.append(item);
  }
}

// Whether two property paths differ at most in their item indices ("a[3]/b:c" and "a[12]/b:c").
bool DifferOnlyInIndices(U8String const& a, U8String const& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] != b[j]) return false;
    ++i;
    ++j;
    if (a[i - 1] != '[') continue;
    std::size_t const indexA = i;
    std::size_t const indexB = j;
    while (i < a.size() && a[i] >= '0' && a[i] <= '9') ++i;
    while (j < b.size() && b[j] >= '0' && b[j] <= '9') ++j;
    if ((i == indexA) != (j == indexB)) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace

bool MetadataView::ChildPathsLikeBefore(Path const& path, EntryP const& entry,
                                        boost::shared_ptr<std::vector<Path> const>& children,
                                        boost::shared_ptr<std::vector<EntryP> const>& entries,
                                        std::size_t& prefixLength) {
  // The child paths of a structure or array depend on its definition and its path only: those of
  // a path that differs from one asked before only in item indices (the same field of another
  // item) are that one's with its own path in front, and have the same entries.
  auto const found = childPathsByEntry.find(entry.get());
  if (found == childPathsByEntry.end()) return false;
  KnownChildPaths const& known = found->second;
  if (!known.followParent || known.parent.schemaNamespace != path.schemaNamespace ||
      !DifferOnlyInIndices(known.parent.propertyPath, path.propertyPath)) {
    return false;
  }
  children = known.children;
  entries = known.entries;
  prefixLength = known.parent.propertyPath.size();
  return true;
}

void MetadataView::AppendOwnPathToTree(Path&& path, RowP const& parent, bool forced,
                                       EntryP const& entry, PropertyFacts* facts) {
  if (MayHaveChildPaths(entry)) {
    if (facts != nullptr) CompleteSchemaPropertyPath(path);
    AppendOwnStructuredPathToTree(std::move(path), parent, forced, entry, facts);
    return;
  }
  // A leaf, the common case: no child paths to ask for or make.
  if (!ShouldAppendPathToTree(path, forced, entry, true, facts)) return;
  if (facts != nullptr) CompleteSchemaPropertyPath(path);
  NewPathRow const made = InsertPathRow(tree->CreateAndAppendRow(parent, true), std::move(path));
  NoteBuiltRow(made.row, &made.path, nullptr);
}

void MetadataView::AppendOwnStructuredPathToTree(Path&& path, RowP const& parent, bool forced,
                                                 EntryP const& entry, PropertyFacts* facts) {
  // The child paths: those the framework gives, or (followed) those known for the entry, whose
  // paths are made one at a time as their rows are, with this path in front.
  std::vector<Path> children;
  boost::shared_ptr<std::vector<Path> const> followed;
  boost::shared_ptr<std::vector<EntryP> const> followedEntries;
  std::size_t followedPrefix = 0;
  bool leaf = true;
  if (MayHaveChildPaths(entry)) {
    if (ChildPathsLikeBefore(path, entry, followed, followedEntries, followedPrefix)) {
      leaf = followed->empty();
    } else {
      qelmetadata::PathRange const range = qelmetadata::ChildPaths(path);
      for (auto it = range.first, last = range.second; it != last; ++it) children.push_back(*it);
      KnownChildPaths& known = childPathsByEntry[entry.get()];
      known.entry = entry;
      known.parent = path;
      known.children = boost::make_shared<std::vector<Path> const>(children);
      known.entries.reset();  // looked up when a row of this entry first has its children made
      known.followParent = true;
      for (Path const& child : children) {
        if (child.propertyPath.compare(0, path.propertyPath.size(), path.propertyPath) != 0) {
          known.followParent = false;
        }
      }
      leaf = children.empty();
    }
  }
  if (!ShouldAppendPathToTree(path, forced, entry, leaf, facts)) return;
  NewPathRow const made = InsertPathRow(tree->CreateAndAppendRow(parent, true), std::move(path));
  RowP const& row = made.row;
  Path const& stored = made.path;
  NoteBuiltRow(row, &stored, nullptr);
  // Only arrays are counted: the XMP holds no items at any other path.
  if (MayHaveChildPaths(entry) &&
      *entry->primitiveType == qelmetadata::kPrimitiveType_StructureArray) {
    RebuildRead const access(rebuildXMP, provider);
    int const count = qelmetadata::CountArrayItemsForPath(*access, stored);
    if (count >= 1) {
      AppendArrayToTree(stored, row, count);
      return;
    }
  }
  if (leaf) return;
  if (followed && followedEntries && followedEntries->size() == followed->size()) {
    for (std::size_t k = 0; k < followed->size(); ++k) {
      Path& child = NextRowPath();
      AssignFollowing(child, (*followed)[k], stored.propertyPath, followedPrefix);
      AppendOwnPathToTree(std::move(child), row, forced, (*followedEntries)[k]);
    }
    return;
  }
  if (followed) {
    // The entries are not known yet: looked up from this path's own child paths.
    children.resize(followed->size());
    for (std::size_t k = 0; k < children.size(); ++k) {
      AssignFollowing(children[k], (*followed)[k], stored.propertyPath, followedPrefix);
    }
  }
  std::vector<EntryP> childEntries;
  for (Path const& child : children) childEntries.push_back(qelmetadata::PathEntryDefinition(child));
  KnownChildPaths& known = childPathsByEntry[entry.get()];
  if (known.children && known.children->size() == children.size()) {
    known.entries = boost::make_shared<std::vector<EntryP> const>(childEntries);
  }
  for (std::size_t k = 0; k < children.size(); ++k) {
    AppendOwnPathToTree(std::move(children[k]), row, forced, childEntries[k]);
  }
}

void MetadataView::AppendArrayToTree(Path const& arrayPath, RowP const& parent, int count) {
  // An item exists whenever its array's row does; its fields skip the included test. The walk
  // through an item step does not depend on the index, so every item has the fields of the first
  // one: the same entries, and paths that differ only in the item step ("items[1]/ns:f" and
  // "items[7]/ns:f"). The first item's fields are asked for and looked up once; the others' are
  // made from them.
  std::vector<Path> firstItemFields;
  std::vector<EntryP> fieldEntries;
  std::size_t firstItemLength = 0;
  bool fieldsFollowFirstItem = false;
  // The items' own paths likewise: the array's path with the item step after it, made here for
  // every item after the first when the first one has that form.
  bool itemsFollowArray = false;
  if (count > 0) tree->ReserveChildRows(parent, static_cast<std::size_t>(count));
  for (int index = 1; index <= count; ++index) {
    Path& itemCandidate = NextRowPath();
    if (itemsFollowArray) {
      AssignItemPath(itemCandidate, arrayPath, index);
    } else {
      itemCandidate = qelmetadata::CreatePathFromArrayItem(arrayPath, index);
    }
    NewPathRow const made =
        InsertPathRow(tree->CreateAndAppendRow(parent, true), std::move(itemCandidate));
    RowP const& row = made.row;
    Path const& item = made.path;
    NoteBuiltRow(row, &item, nullptr);
    if (index == 1) {
      itemsFollowArray = item.readOnly == arrayPath.readOnly &&
                         item.schemaNamespace == arrayPath.schemaNamespace &&
                         item.propertyName == arrayPath.propertyName &&
                         item.propertyNamespace == arrayPath.propertyNamespace &&
                         item.propertyPath == arrayPath.propertyPath + "[1]";
    }
    if (index > 1 && fieldsFollowFirstItem) {
      for (std::size_t position = 0; position < firstItemFields.size(); ++position) {
        // Made like the schema walk's paths, in the next row's entry.
        Path& candidate = NextRowPath();
        AssignFollowing(candidate, firstItemFields[position], item.propertyPath, firstItemLength);
        AppendOwnPathToTree(std::move(candidate), row, true, fieldEntries[position]);
      }
      continue;
    }
    qelmetadata::PathRange const children = qelmetadata::ChildPaths(item);
    std::size_t position = 0;
    for (auto it = children.first, last = children.second; it != last; ++it, ++position) {
      Path child = *it;
      if (position == fieldEntries.size()) {
        fieldEntries.push_back(qelmetadata::PathEntryDefinition(child));
      }
      if (index == 1) firstItemFields.push_back(child);
      AppendOwnPathToTree(std::move(child), row, true, fieldEntries[position]);
    }
    if (index == 1) {
      // Made fields need each of the first item's field paths to begin with the item's own.
      firstItemLength = item.propertyPath.size();
      fieldsFollowFirstItem = true;
      for (Path const& field : firstItemFields) {
        if (field.propertyPath.compare(0, firstItemLength, item.propertyPath) != 0) {
          fieldsFollowFirstItem = false;
        }
      }
    }
  }
}

// --- The row test -------------------------------------------------------------------------------

bool MetadataView::ShouldAppendPathToTree(Path const& path, bool forced) {
  // Outside a rebuild the search text may have changed since the last one (while rebuilds were
  // suspended): the kept label matches count from the text as it is now.
  if (factsSearchText != rapidFindString) {
    factsSearchText = rapidFindString;
    ++searchGeneration;
  }
  auto const entry = qelmetadata::PathEntryDefinition(path);
  bool const leaf = IsLeafPath(path, entry);
  return ShouldAppendPathToTree(path, forced, entry, leaf);
}

bool MetadataView::ShouldAppendPathToTree(
    Path const& path, bool forced, boost::shared_ptr<qelmetadata::EntryDefinition> const& entry,
    bool leaf, PropertyFacts* facts) {
  // IsDisplayablePath, decided here from the entry in hand where it takes no more than its kind:
  // apart from the tone curve only choices and simple arrays can be undisplayable.
  boost::optional<qelmetadata::PrimitiveType> const kind =
      entry ? entry->primitiveType : boost::none;
  bool const kindNeedsItemTest = kind && (*kind == qelmetadata::kPrimitiveType_OpenChoice ||
                                          *kind == qelmetadata::kPrimitiveType_ClosedChoice ||
                                          *kind == qelmetadata::kPrimitiveType_SimpleArray);
  if (kindNeedsItemTest ? !IsDisplayablePath(path) : IsToneCurvePath(path)) return false;
  if (!leaf) {
    // Kept once for all the paths that differ only in item numbers (the same field of every
    // item): counting builds every descendant leaf's path.
    Path const& key = LeafCountKey(path, includedCountKey) ? includedCountKey : path;
    auto cached = includedCountByPath.find(key);
    if (cached == includedCountByPath.end()) {
      auto const count = static_cast<std::int64_t>(CountSelectedPathLeaves(includedPaths, key));
      cached = includedCountByPath.emplace(key, count).first;
    }
    if (cached->second <= 0) return false;
  } else if (!forced && !(facts ? IsIncludedProperty(path, *facts) : IsIncludedPath(path))) {
    return false;
  }
  if (!UserIsSearchingForRows()) return true;

  // Structures and arrays match by their own label only; leaves also by their value's text.
  if (!entry) return false;
  if (facts ? PropertyLabelMatchesSearch(entry, *facts) : EntryLabelMatchesSearch(entry)) {
    return true;
  }
  if (!leaf) return false;
  // Inside a rebuild the rebuild's read access serves, with no scope of its own per value. The
  // text read may be the object's own, so it is searched while the access lasts.
  std::string_view text;
  if (rebuildXMP != nullptr) {
    __XMPMeta__* const xmp = const_cast<__XMPMeta__*>(*rebuildXMP);
    return searchValues.GetValueText(xmp, path, valueTextBuffer, text, nullptr) &&
           ValueContainsText(text, rapidFindString, foldedValueBuffer);
  }
  RebuildRead const access(rebuildXMP, provider);
  return searchValues.GetValueText(*access, path, valueTextBuffer, text, nullptr) &&
         ValueContainsText(text, rapidFindString, foldedValueBuffer);
}

bool MetadataView::EntryLabelMatchesSearch(
    boost::shared_ptr<qelmetadata::EntryDefinition> const& entry) {
  FoldedLabel& cached = foldedLabels[entry.get()];
  if (!cached.entry) cached.entry = entry;
  return LabelMatchesSearch(entry->label, cached.match);
}

bool MetadataView::PropertyLabelMatchesSearch(EntryP const& entry, PropertyFacts& facts) {
  return LabelMatchesSearch(entry->label, facts.label);
}

namespace {

// Whether two texts are the same, compared as bytes: the string's own comparison goes one code
// unit at a time, and this one runs for every label the search tests.
bool SameText(U16String const& a, U16String const& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

}  // namespace

bool MetadataView::LabelMatchesSearch(U16String const& label, LabelMatch& kept) const {
  // A label changed in place since it was folded is folded again.
  if (!kept.known || !SameText(kept.label, label)) {
    kept.label = label;
    kept.folded = qelcore::utility::FoldCase(label);
    kept.known = true;
    kept.searchGeneration = 0;
  }
  if (kept.searchGeneration != searchGeneration) {
    kept.matches = ContainsText(kept.folded, rapidFindString);
    kept.searchGeneration = searchGeneration;
  }
  return kept.matches;
}

void MetadataView::EnsureIncludedPathIndex() {
  // The size check also catches a change of includedPaths that did not come through here.
  if (includedPathIndexBuilt && includedPathIndexSize == includedPaths.size()) return;
  IncludedPathsChanged();
  for (Path const& included : includedPaths) {
    includedPathIndex[included.schemaNamespace].insert(included.propertyPath);
  }
  includedPathIndexSize = includedPaths.size();
  includedPathIndexBuilt = true;
  ++includedPathGeneration;
}

bool MetadataView::IsIncludedProperty(Path const& path, PropertyFacts& facts) {
  // The facts are kept for the schema's namespace (SchemaFacts): the path's property path is all
  // that can differ.
  EnsureIncludedPathIndex();
  if (facts.includedGeneration != includedPathGeneration || facts.name != path.propertyPath) {
    facts.included = IsIncludedPath(path);
    facts.name = path.propertyPath;
    facts.includedGeneration = includedPathGeneration;
  }
  return facts.included;
}

bool MetadataView::IsIncludedPath(Path const& path) {
  EnsureIncludedPathIndex();
  if (lastIncludedPaths == nullptr || path.schemaNamespace != lastIncludedNamespace) {
    auto const found = includedPathIndex.find(path.schemaNamespace);
    if (found == includedPathIndex.end()) return false;
    lastIncludedNamespace = path.schemaNamespace;
    lastIncludedPaths = &found->second;
  }
  return lastIncludedPaths->count(path.propertyPath) != 0;
}

void MetadataView::IncludedPathsChanged() {
  includedPathIndex.clear();
  includedPathIndexSize = 0;
  includedPathIndexBuilt = false;
  lastIncludedPaths = nullptr;
}

void MetadataView::IncludeAllPathsInCurrentSchemas() {
  includedPaths.clear();
  for (SchemaP const& schema : displaySchemas) AppendSchemaPropertiesToIncludedPaths(schema);
  RemoveUndisplayablePaths(includedPaths);
  IncludedPathsChanged();
}

void MetadataView::AppendSchemaPropertiesToIncludedPaths(SchemaP const& schema) {
  SelectAllSchemaLeaves(includedPaths, schema);
  IncludedPathsChanged();
}

// --- Size ---------------------------------------------------------------------------------------

void MetadataView::UI_SizeChanged(RectT<float> const&) {
  RectT<float> const bounds = UI_GetLocalRectF(false);
  float const width = bounds.width - UI_ScrollBar::GetDefaultSize() - kColumnScrollBarGap;
  tree->SetColumnWidth(0, width > kMinimumColumnWidth ? width : kMinimumColumnWidth);
  tree->UI_SetLocalRectF(bounds);
}

// --- Row lookups --------------------------------------------------------------------------------

bool MetadataView::FindPathForRow(RowP row, Path& path) const {
  auto const found = pathRows.find(row);
  if (found == pathRows.end()) return false;
  path = found->second;
  return true;
}

MetadataView::RowP MetadataView::FindRowForPath(PathRowMap const& rows, Path const& path) {
  for (auto const& entry : rows) {
    if (entry.second.schemaNamespace == path.schemaNamespace &&
        entry.second.propertyPath == path.propertyPath) {
      return entry.first;
    }
  }
  return RowP();
}

void MetadataView::DumpRow(RowP row, char const*) const {
  // Looked up so that a debugger stopped here sees what the row shows.
  auto const schema = schemaRows.find(row);
  auto const path = pathRows.find(row);
  static_cast<void>(schema);
  static_cast<void>(path);
}

}  // namespace qelmetadataui
