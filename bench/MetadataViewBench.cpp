// Rebuild time of the metadata panel's tree over a provider of 20 schemas and 5,000 leaves (five
// arrays of 200 two-field items among them), plain and while searching, each against creating the
// same number of bare rows in the tree directly. Counters:
//   rows      rows the rebuild created
//   ratio     rebuild time / time to create that many bare rows (target: at most 3)
//   rebuildMs, bareMs  the two times of one iteration, in milliseconds
//   visible   rows the tree reports visible after the rebuild
//   withViews rows whose cell view holds views (built only for rows that became visible)
//
// Opening and closing one marker row of a speech track shown in the panel (every common schema,
// the dynamic media schema, its tracks, the speech track and its markers open, scrolled to the
// middle marker), at 5,000 and 45,000 markers. Counters:
//   markers   markers in the track
//   displayed rows the tree displays with the marker row closed
//   openMs, closeMs  one click on the marker row's disclosure triangle, opening and closing it
//
// Rebuilding that panel with every row open, as the demo host shows it (every row with children
// opened by the user, then a rebuild), at 5,000 and 45,000 markers; the end of the run puts the
// large figure beside the small one. Counters:
//   rows      rows the rebuild created
//   rebuildMs one rebuild
//   usPerRow  rebuildMs per thousand rows, in microseconds per row

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include <korvelxmp/XMPNamespaces.h>
#include <qelcore/Strings.h>
#include <qelmetadata/Framework.h>
#include <qelmetadata/Providers.h>
#include <qelmetadata/Ranges.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadataui/MetadataView.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>

#include "support/SchemaBuilder.h"
#include "support/TranscriptFixtures.h"

namespace {

using Clock = std::chrono::steady_clock;
using SchemaP = qelmetadataui::MetadataView::SchemaP;

constexpr int kSchemaCount = 20;
constexpr int kSchemasWithArray = 5;
constexpr int kArrayItems = 200;
// 5 arrays x 200 items x 2 fields = 2,000 leaves; 3,000 text properties make up the rest.
constexpr int kTextPropertiesPerSchema = 150;
constexpr float kPanelWidth = 400.0f;
constexpr float kPanelHeight = 600.0f;

class BenchView : public qelmetadataui::MetadataView {
 public:
  explicit BenchView(qelmetadata::SchemaDefinitionRange const& schemas) : MetadataView(schemas) {}
  Tree* GetTree() const { return tree.get(); }
  std::size_t RowCount() const { return schemaRows.size() + pathRows.size(); }
  /// The row showing a property path of any schema; empty when none does.
  RowP RowForPath(std::string const& propertyPath) const {
    for (auto const& entry : pathRows) {
      if (entry.second.propertyPath == propertyPath) return entry.first;
    }
    return RowP();
  }
  // Not inlined, so that profilers can tell the rebuild from the rest of an iteration.
  __attribute__((noinline)) void Rebuild() { PopulateTreeValues(); }
};

struct Fixture {
  Fixture() {
    qelmetadata::Initialize();
    std::string body;
    for (int s = 0; s < kSchemaCount; ++s) {
      std::string const prefix = "bench" + std::to_string(s);
      qeltest::SchemaBuilder builder(prefix, "Bench schema " + std::to_string(s));
      for (int p = 0; p < kTextPropertiesPerSchema; ++p) {
        std::string const name = "property" + std::to_string(p);
        builder.Text(name, "Property " + std::to_string(p));
        body += "<" + prefix + ":" + name + ">value " + std::to_string(s) + "-" +
                std::to_string(p) + "</" + prefix + ":" + name + ">\n";
      }
      if (s < kSchemasWithArray) {
        builder.StructureArray("items", "Notes list", {{"number", "Number"}, {"note", "Note"}});
        body += "<" + prefix + ":items><rdf:Seq>\n";
        for (int i = 1; i <= kArrayItems; ++i) {
          body += "<rdf:li rdf:parseType=\"Resource\"><" + prefix + ":number>" + std::to_string(i) +
                  "</" + prefix + ":number><" + prefix + ":note>remark " + std::to_string(i) +
                  "</" + prefix + ":note></rdf:li>\n";
        }
        body += "</rdf:Seq></" + prefix + ":items>\n";
      }
      schemas.push_back(builder.Register());
    }
    provider = boost::make_shared<qelmetadata::PacketProvider>(qeltest::PacketForSchemas(schemas, body));
    window = qelui::testing::RootWindow::Create(kPanelWidth, kPanelHeight, &supplier);
    view.reset(new BenchView(qelmetadata::MakeSchemaDefinitionRange(schemas)));
    window->ChildPushBack(view);
    view->UI_SetLocalRectF(qelui::ui::RectT<float>(0, 0, kPanelWidth, kPanelHeight));
    view->SetProvider(provider);
    view->SetOpenedSchemaRows(qelmetadataui::MetadataView::SchemaSet(schemas.begin(), schemas.end()));

    bareTree.reset(new qelmetadataui::MetadataView::Tree(1, 18.0f));
    window->ChildPushBack(bareTree);
    bareTree->UI_SetLocalRectF(qelui::ui::RectT<float>(0, 0, kPanelWidth, kPanelHeight));
  }
  ~Fixture() {
    view.reset();
    bareTree.reset();
    window.reset();
    provider.reset();
    schemas.clear();
    qelmetadata::Terminate();
  }

  __attribute__((noinline)) double CreateBareRows(std::size_t count) {
    auto const start = Clock::now();
    {
      qelmetadataui::MetadataView::Tree::ScDeferLayoutForOpenAndCloseRow defer(bareTree.get());
      bareTree->RemoveAllRows();
      for (std::size_t i = 0; i < count; ++i) bareTree->CreateAndAppendRow(qelmetadataui::MetadataView::RowP(), true);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  qelui::pictor::RecordingSupplier supplier;
  std::vector<SchemaP> schemas;
  boost::shared_ptr<qelmetadata::PacketProvider> provider;
  qelui::testing::RootWindowP window;
  boost::intrusive_ptr<BenchView> view;
  boost::intrusive_ptr<qelmetadataui::MetadataView::Tree> bareTree;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void ReportRows(benchmark::State& state, Fixture& f, double rebuildSeconds, double bareSeconds) {
  auto* tree = f.view->GetTree();
  std::size_t visible = 0;
  std::size_t withViews = 0;
  for (auto const& row : tree->GetOpenedRows()) {
    if (tree->IsRowVisible(row)) ++visible;
    auto const cell = row->GetCellView(0);
    if (cell && cell->ChildCount() > 0) ++withViews;
  }
  state.counters["rows"] = static_cast<double>(f.view->RowCount());
  state.counters["ratio"] = bareSeconds > 0 ? rebuildSeconds / bareSeconds : 0;
  double const iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["rebuildMs"] = rebuildSeconds * 1000.0 / iterations;
  state.counters["bareMs"] = bareSeconds * 1000.0 / iterations;
  state.counters["visible"] = static_cast<double>(visible);
  state.counters["withViews"] = static_cast<double>(withViews);
}

void Run(benchmark::State& state, qelcore::U16String const& search) {
  Fixture& f = TheFixture();
  f.view->SetRapidFindString(search);
  double rebuild = 0;
  double bare = 0;
  for (auto _ : state) {
    auto const start = Clock::now();
    f.view->Rebuild();
    rebuild += std::chrono::duration<double>(Clock::now() - start).count();
    bare += f.CreateBareRows(f.view->RowCount());
  }
  ReportRows(state, f, rebuild, bare);
  f.view->SetRapidFindString(qelcore::U16String());
}

void BM_Rebuild(benchmark::State& state) { Run(state, qelcore::U16String()); }
void BM_RebuildWhileSearching(benchmark::State& state) { Run(state, u"note"); }

}  // namespace

// The default panel over a speech track of a given number of markers, opened down to the markers.
struct MarkerPanel {
  explicit MarkerPanel(int markers) {
    qelmetadata::Initialize();
    provider = qeltest::TranscriptProvider(qeltest::NumberedWords(markers));
    window = qelui::testing::RootWindow::Create(kPanelWidth, kPanelHeight, &supplier);
    view.reset(new BenchView(qelmetadata::CommonSchemaDefinitions()));
    window->ChildPushBack(view);
    view->UI_SetLocalRectF(qelui::ui::RectT<float>(0, 0, kPanelWidth, kPanelHeight));
    view->SetProvider(provider);
    auto const media = qelmetadata::NamespaceDefinition(korvel::xmp::ns::kXMPDynamicMedia);
    view->SetOpenedSchemaRows(qelmetadataui::MetadataView::SchemaSet{media});
    auto* tree = view->GetTree();
    for (char const* path : {"Tracks", "Tracks[1]", "Tracks[1]/xmpDM:markers"}) {
      tree->ToggleRowByUser(view->RowForPath(path));
    }
    marker = view->RowForPath("Tracks[1]/xmpDM:markers[" + std::to_string(markers / 2) + "]");
    tree->ScrollRowIntoView(marker);
  }
  ~MarkerPanel() {
    marker.reset();
    view.reset();
    window.reset();
    provider.reset();
    qelmetadata::Terminate();
  }

  qelui::pictor::RecordingSupplier supplier;
  boost::shared_ptr<qelmetadata::PacketProvider> provider;
  qelui::testing::RootWindowP window;
  boost::intrusive_ptr<BenchView> view;
  qelmetadataui::MetadataView::RowP marker;
};

void BM_MarkerDisclosure(benchmark::State& state) {
  MarkerPanel panel(static_cast<int>(state.range(0)));
  auto* tree = panel.view->GetTree();
  double opening = 0;
  double closing = 0;
  for (auto _ : state) {
    auto const start = Clock::now();
    tree->ToggleRowByUser(panel.marker);
    auto const opened = Clock::now();
    tree->ToggleRowByUser(panel.marker);
    closing += std::chrono::duration<double>(Clock::now() - opened).count();
    opening += std::chrono::duration<double>(opened - start).count();
  }
  double const iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["markers"] = static_cast<double>(state.range(0));
  state.counters["displayed"] = static_cast<double>(tree->GetOpenedRows().size());
  state.counters["openMs"] = opening * 1000.0 / iterations;
  state.counters["closeMs"] = closing * 1000.0 / iterations;
}

namespace {

// Milliseconds of one rebuild with every row open, by number of markers.
std::map<int, double> everyRowOpenRebuildMs;

void BM_RebuildEveryRowOpen(benchmark::State& state) {
  int const markers = static_cast<int>(state.range(0));
  MarkerPanel panel(markers);
  auto* tree = panel.view->GetTree();
  {
    // As a user opening each row in turn; one layout at the end.
    qelmetadataui::MetadataView::Tree::ScDeferLayoutForOpenAndCloseRow const once(tree);
    auto const& rows = tree->GetOpenedRows();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
      if ((*it)->CountChildRows() > 0 && !tree->IsRowOpen(*it)) tree->ToggleRowByUser(*it);
    }
  }
  double rebuilding = 0;
  for (auto _ : state) {
    auto const start = Clock::now();
    panel.view->Rebuild();
    rebuilding += std::chrono::duration<double>(Clock::now() - start).count();
  }
  double const iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  double const ms = rebuilding * 1000.0 / iterations;
  double const rows = static_cast<double>(panel.view->RowCount());
  everyRowOpenRebuildMs[markers] = ms;
  state.counters["markers"] = markers;
  state.counters["rows"] = rows;
  state.counters["rebuildMs"] = ms;
  state.counters["usPerRow"] = rows > 0 ? ms * 1000.0 / rows : 0;
}

}  // namespace

BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildWhileSearching)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerDisclosure)->Arg(5000)->Arg(45000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildEveryRowOpen)->Arg(5000)->Arg(45000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto const small = everyRowOpenRebuildMs.find(5000);
  auto const large = everyRowOpenRebuildMs.find(45000);
  if (small != everyRowOpenRebuildMs.end() && large != everyRowOpenRebuildMs.end()) {
    std::printf("\nrebuild with every row open   5,000 markers %8.1f ms   45,000 markers %8.1f ms   "
                "ratio %.1f\n",
                small->second, large->second, small->second > 0 ? large->second / small->second : 0);
  }
  return 0;
}
