// The user-interface framework's multi-column tree alone, at the scale of a long speech track shown
// with every row open: a top row of N parents (5,000 and 45,000), each with 12 children, so 13 N + 1
// rows, in a tree 600 high. Counters, each for one iteration, in milliseconds:
//   BM_TreeRebuild     removeMs  RemoveAllRows of the rows made before (their owner still holds them)
//                      makeMs    making the new rows (inside a deferral scope)
//                      layoutMs  the layout at the scope's end
//                      releaseMs the owner letting go of the rows removed before
//   BM_TreeResize      a size change of the tree (a full layout that moves no row)
//   BM_TreeOpenEveryRow  opening every closed row in one walk inside a deferral scope, with its layout
//   BM_TreeTeardown    destroying the tree with its rows
// The end of the run puts the large figures beside the small ones.

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/testing/RootWindow.h>

namespace {

using Clock = std::chrono::steady_clock;
using Tree = qelui::controls::UI_MultiColumnTree;
using RowP = Tree::RowP;

constexpr int kChildrenPerParent = 12;
constexpr float kWidth = 400.0f;
constexpr float kHeight = 600.0f;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Makes the rows under one top row; with held, the caller keeps a reference to each (as the
/// metadata panel keeps its rows in maps).
void MakeRows(Tree& tree, int parents, std::vector<RowP>* held) {
  RowP const top = tree.CreateAndAppendRow(RowP(), true);
  if (held != nullptr) held->push_back(top);
  for (int p = 0; p < parents; ++p) {
    RowP const parent = tree.CreateAndAppendRow(top, true);
    if (held != nullptr) held->push_back(parent);
    for (int c = 0; c < kChildrenPerParent; ++c) {
      RowP const child = tree.CreateAndAppendRow(parent, true);
      if (held != nullptr) held->push_back(child);
    }
  }
}

struct Window {
  Window() : window(qelui::testing::RootWindow::Create(kWidth, kHeight)), tree(new Tree(1, 18.0f)) {
    window->ChildPushBack(tree);
    tree->UI_SetLocalRectF(qelui::ui::RectT<float>(0, 0, kWidth, kHeight));
  }
  qelui::testing::RootWindowP window;
  boost::intrusive_ptr<Tree> tree;
};

std::map<std::string, std::map<int, double>> figures;

void Note(benchmark::State& state, char const* name, double ms) {
  double const iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters[name] = ms / iterations;
  figures[name][static_cast<int>(state.range(0))] = ms / iterations;
}

void BM_TreeRebuild(benchmark::State& state) {
  int const parents = static_cast<int>(state.range(0));
  Window w;
  std::vector<RowP> held;
  {
    Tree::ScDeferLayoutForOpenAndCloseRow const defer(w.tree);
    MakeRows(*w.tree, parents, &held);
  }
  double removing = 0, making = 0, layingOut = 0, releasing = 0;
  for (auto _ : state) {
    std::vector<RowP> before;
    before.swap(held);
    Clock::time_point made;
    {
      Tree::ScDeferLayoutForOpenAndCloseRow const defer(w.tree);
      auto const start = Clock::now();
      w.tree->RemoveAllRows();
      removing += MsSince(start);
      auto const removed = Clock::now();
      MakeRows(*w.tree, parents, &held);
      made = Clock::now();
      making += std::chrono::duration<double, std::milli>(made - removed).count();
    }
    layingOut += MsSince(made);
    auto const releaseStart = Clock::now();
    before.clear();
    releasing += MsSince(releaseStart);
  }
  Note(state, "removeMs", removing);
  Note(state, "makeMs", making);
  Note(state, "layoutMs", layingOut);
  Note(state, "releaseMs", releasing);
  state.counters["rows"] = static_cast<double>(held.size());
}

void BM_TreeResize(benchmark::State& state) {
  Window w;
  {
    Tree::ScDeferLayoutForOpenAndCloseRow const defer(w.tree);
    MakeRows(*w.tree, static_cast<int>(state.range(0)), nullptr);
  }
  double resizing = 0;
  float height = kHeight;
  for (auto _ : state) {
    height = height == kHeight ? kHeight - 1 : kHeight;
    auto const start = Clock::now();
    w.tree->UI_SetLocalRectF(qelui::ui::RectT<float>(0, 0, kWidth, height));
    resizing += MsSince(start);
  }
  Note(state, "resizeMs", resizing);
}

void BM_TreeOpenEveryRow(benchmark::State& state) {
  Window w;
  {
    Tree::ScDeferLayoutForOpenAndCloseRow const defer(w.tree);
    MakeRows(*w.tree, static_cast<int>(state.range(0)), nullptr);
  }
  double opening = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Tree::ScDeferLayoutForOpenAndCloseRow const defer(w.tree);
      RowP const top = w.tree->GetTopLevelRow(0);
      for (std::size_t i = 0; i < top->CountChildRows(); ++i) w.tree->CloseRow(top->GetChildRow(i));
      w.tree->CloseRow(top);
    }
    state.ResumeTiming();
    auto const start = Clock::now();
    {
      Tree::ScDeferLayoutForOpenAndCloseRow const defer(w.tree);
      auto const& rows = w.tree->GetOpenedRows();
      for (auto it = rows.begin(); it != rows.end(); ++it) {
        if ((*it)->CountChildRows() > 0 && !w.tree->IsRowOpen(*it)) w.tree->OpenRow(*it);
      }
    }
    opening += MsSince(start);
  }
  Note(state, "openMs", opening);
}

void BM_TreeTeardown(benchmark::State& state) {
  double tearingDown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<Window>();
    {
      Tree::ScDeferLayoutForOpenAndCloseRow const defer(w->tree);
      MakeRows(*w->tree, static_cast<int>(state.range(0)), nullptr);
    }
    state.ResumeTiming();
    auto const start = Clock::now();
    w.reset();
    tearingDown += MsSince(start);
  }
  Note(state, "teardownMs", tearingDown);
}

}  // namespace

BENCHMARK(BM_TreeRebuild)->Arg(5000)->Arg(45000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeResize)->Arg(5000)->Arg(45000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeOpenEveryRow)->Arg(5000)->Arg(45000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeTeardown)->Arg(5000)->Arg(45000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%-32s %14s %14s\n", "", "5,000 parents", "45,000 parents");
  for (auto const& figure : figures) {
    auto const small = figure.second.find(5000);
    auto const large = figure.second.find(45000);
    std::printf("%-32s %11.2f ms %11.2f ms\n", figure.first.c_str(),
                small != figure.second.end() ? small->second : 0.0,
                large != figure.second.end() ? large->second : 0.0);
  }
  return 0;
}
