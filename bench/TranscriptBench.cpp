// The speech-transcript view over long tracks: a sidecar in a temporary folder whose speech track
// holds 5,000 or 45,000 words (about five hours at the larger size), nine speakers taking turns of
// 4 to 60 words, about one word in ten with two alternatives. The view is read through a file
// provider and painted in a 500 x 400 window, as a host does.
//
// Cases, each at both sizes (the last three words of a name are case, supplier and size):
//   parse              XMP toolkit parse of the sidecar's bytes alone
//   load               a file provider over the sidecar and the view over it (read, parse, find
//                      the speech track), no paint
//   paint top|middle|end
//                      one repaint at that scroll position, the view unchanged
//   select end         a click on a word near the end (another word each time) and the repaint
//   tab end            Tab to the next match of a search term, or Shift+Tab back, near the end,
//                      and the repaint
//   commit top|middle|end
//                      the selected word's text typed over (Ctrl+A, then the new text, then Return,
//                      so the edit is written to the sidecar) and the repaint
//   commit middle unsaved
//                      the same with XMP writing switched off: the commit path (word model,
//                      temporal save, reload rule) and the repaint without writing the sidecar
//   search end         a search term that matches no word set (two such terms in turn) while the
//                      view shows the end; the repaint that follows is not timed (it costs what
//                      "paint end" does: nothing scrolls)
// The paints and interactions run with the recording supplier and with cairo.
//
// Each row reports the median of its iterations (counter medianMs); at the end a table shows each
// 45,000-word median beside its 5,000-word one and their ratio, and load against parse.

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <boost/make_shared.hpp>
#include <korvelxmp/XMPMeta.h>
#include <qelcore/Strings.h>
#include <qelmetadata/Framework.h>
#include <qelmetadata/Providers.h>
#include <qelmetadataui/TextTranscriptEditorView.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/pictor/CairoSupplier.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

#include "support/MetadataFixtures.h"
#include "support/TranscriptFixtures.h"

namespace {

using Clock = std::chrono::steady_clock;
using qelcore::U16String;
using qelmediatypes::TickTime;
using qelmetadataui::TextTranscriptEditorView;
using qelui::ui::PointT;
using qelui::ui::RectT;

constexpr int kSmallWords = 5000;
constexpr int kLargeWords = 45000;
constexpr float kWidth = 500.0f;
constexpr float kHeight = 400.0f;
/// A term that no word contains, and a second one to change to.
constexpr char16_t const* kNoMatchTerms[2] = {u"zqxv", u"zqxw"};
/// A word of the vocabulary that the search steps between (about one word in forty).
constexpr char16_t const* kMatchTerm = u"harbour";

// --- The track --------------------------------------------------------------------------------

char const* const kVocabulary[] = {
    "the",     "a",      "and",    "of",     "to",      "we",       "it",      "was",
    "that",    "on",     "in",     "boat",   "morning", "water",    "crossed", "ferry",
    "harbour", "light",  "north",  "later",  "people",  "never",    "quite",   "remember",
    "Tuesday", "engine", "rope",   "weather","pier",    "lighthouse","captain","tide",
    "just",    "so",     "really", "said",   "told",    "because",  "then",    "there",
    "Anna",    "market", "island", "winter", "summer",  "evening",  "fog",     "storm",
    "nets",    "fish",   "coffee", "bread",  "school",  "church",   "road",    "bridge",
    "um",      "yes",    "no",     "well",   "maybe",   "always",   "before",  "after",
};
constexpr int kVocabularySize = sizeof(kVocabulary) / sizeof(kVocabulary[0]);

char const* const kSpeakers[] = {"Anna Berg", "Bruno Keel", "Carla Dunn", "Dev Oshiro",
                                 "Elif Sandt", "Femi Ward", "Greta Holm", "Hugo Lind",
                                 "Ines Morrow"};
constexpr int kSpeakerCount = sizeof(kSpeakers) / sizeof(kSpeakers[0]);

/// A small deterministic generator, so every run lays out the same transcript.
struct Lcg {
  unsigned long long state = 0x2545F4914F6CDD1DULL;
  int Next(int bound) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<unsigned long long>(bound));
  }
};

std::vector<qeltest::TranscriptWord> MakeWords(int count) {
  std::vector<qeltest::TranscriptWord> words;
  words.reserve(static_cast<std::size_t>(count));
  Lcg random;
  int speaker = 0;
  int turnLeft = 0;
  long time = 0;
  for (int i = 0; i < count; ++i) {
    if (turnLeft == 0) {
      speaker = (speaker + 1 + random.Next(kSpeakerCount - 1)) % kSpeakerCount;
      turnLeft = 4 + random.Next(57);
    }
    --turnLeft;
    qeltest::TranscriptWord word;
    word.text = kVocabulary[random.Next(kVocabularySize)];
    word.speaker = kSpeakers[speaker];
    word.startMs = time;
    word.durationMs = 250 + random.Next(200);
    time += word.durationMs + random.Next(40);
    word.probability = std::to_string(40 + random.Next(60));
    if (random.Next(10) == 0) {
      word.primary = kVocabulary[random.Next(kVocabularySize)];
      word.secondary = word.text + "s";
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string MakeSidecar(int count) { return qeltest::XMPPacket(qeltest::SpeechTrackBody(MakeWords(count))); }

std::string const& Sidecar(int count) {
  static std::map<int, std::string> sidecars;
  auto found = sidecars.find(count);
  if (found == sidecars.end()) found = sidecars.emplace(count, MakeSidecar(count)).first;
  return found->second;
}

// --- The view in a window ---------------------------------------------------------------------

enum class SupplierKind { kRecording, kCairo };

char const* SupplierName(SupplierKind kind) {
  return kind == SupplierKind::kRecording ? "recording" : "cairo";
}

/// A sidecar of count words in a fresh temporary folder, the view over a file provider on it in a
/// window painted with one supplier.
class ViewFixture {
 public:
  ViewFixture(int count, SupplierKind kind) : count_(count), kind_(kind) {
    path_ = folder_.WriteFile("clip.xmp", Sidecar(count));
    qelui::pictor::SupplierInterface const* supplier =
        kind == SupplierKind::kRecording ? static_cast<qelui::pictor::SupplierInterface const*>(&recording_)
                                         : &cairo_;
    window_ = qelui::testing::RootWindow::Create(kWidth, kHeight, supplier);
    provider_ = boost::make_shared<qelmetadata::FileProvider>(folder_.FilePath16("clip.xmp"));
    view_.reset(new TextTranscriptEditorView(provider_));
    window_->ChildPushBack(view_);
    view_->UI_SetLocalRectF(RectT<float>(0, 0, kWidth, kHeight));
    if (kind == SupplierKind::kRecording) {
      recordingSurface_ = recording_.CreateRecordingSurface(static_cast<int>(kWidth), static_cast<int>(kHeight));
    } else {
      cairoSurface_ = cairo_.CreateCairoSurface(static_cast<int>(kWidth), static_cast<int>(kHeight));
    }
    Paint();
  }
  ~ViewFixture() {
    view_.reset();
    window_.reset();
    provider_.reset();
  }

  int Count() const { return count_; }
  SupplierKind Kind() const { return kind_; }
  TextTranscriptEditorView& View() { return *view_; }
  qelui::testing::RootWindow& Window() { return *window_; }

  void Paint() {
    if (recordingSurface_) {
      recordingSurface_->ClearLog();
      window_->Paint(recordingSurface_.get());
    } else {
      window_->Paint(cairoSurface_.get());
    }
  }

  qelui::controls::UI_ScrollBar& ScrollBar() {
    return dynamic_cast<qelui::controls::UI_ScrollBar&>(*view_->ChildGet(0));
  }
  qelui::controls::UI_TextEdit& Editor() {
    return dynamic_cast<qelui::controls::UI_TextEdit&>(*view_->ChildGet(1));
  }

  /// Scrolls to a place in the whole range (0 the top, 0.5 the middle, 1 the end) and paints.
  void ScrollTo(double place) {
    Paint();  // settles a pending anchor first
    qelui::controls::UI_ScrollBar& bar = ScrollBar();
    std::pair<float, float> const extent = bar.GetExtent();
    std::pair<float, float> const shown = bar.GetValue();
    float const span = shown.second - shown.first;
    float const start =
        static_cast<float>(extent.first + (extent.second - extent.first - span) * place);
    bar.SetValue(std::make_pair(start, start + span));
    Paint();
  }

 private:
  int count_;
  SupplierKind kind_;
  qeltest::TemporaryFolder folder_;
  std::string path_;
  qelui::pictor::RecordingSupplier recording_;
  qelui::pictor::CairoSupplier cairo_;
  boost::intrusive_ptr<qelui::pictor::RecordingSurface> recordingSurface_;
  boost::intrusive_ptr<qelui::pictor::CairoSurface> cairoSurface_;
  qelui::testing::RootWindowP window_;
  boost::shared_ptr<qelmetadata::FileProvider> provider_;
  boost::intrusive_ptr<TextTranscriptEditorView> view_;
};

/// The fixture of the running cases; the cases of one size and supplier are registered together,
/// so each fixture is built once.
std::unique_ptr<ViewFixture> theFixture;

ViewFixture& Fixture(int count, SupplierKind kind) {
  if (!theFixture || theFixture->Count() != count || theFixture->Kind() != kind) {
    theFixture.reset();
    theFixture.reset(new ViewFixture(count, kind));
  }
  return *theFixture;
}

// --- Timing -----------------------------------------------------------------------------------

/// Runs step (given the iteration number) once per iteration, timing only what it times itself
/// through the given clock, and reports the median.
void Measure(benchmark::State& state, std::function<void(int, std::function<void()> const&)> const& step) {
  std::vector<double> samples;
  int iteration = 0;
  for (auto _ : state) {
    double seconds = 0.0;
    Clock::time_point started;
    bool timing = false;
    auto toggle = [&] {
      if (timing) {
        seconds += std::chrono::duration<double>(Clock::now() - started).count();
      } else {
        started = Clock::now();
      }
      timing = !timing;
    };
    step(iteration++, toggle);
    if (timing) toggle();
    state.SetIterationTime(seconds);
    samples.push_back(seconds);
  }
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  std::size_t const n = samples.size();
  double const median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
  state.counters["medianMs"] = median * 1000.0;
}

// --- Cases ------------------------------------------------------------------------------------

void Parse(benchmark::State& state, int count) {
  std::string const& packet = Sidecar(count);
  Measure(state, [&packet](int, std::function<void()> const& clock) {
    clock();
    korvel::xmp::XMPMetaPtr meta = korvel::xmp::XMPMeta::Parse(packet);
    clock();
    benchmark::DoNotOptimize(meta.get());
  });
}

void Load(benchmark::State& state, int count) {
  qeltest::TemporaryFolder folder;
  folder.WriteFile("clip.xmp", Sidecar(count));
  std::u16string const path = folder.FilePath16("clip.xmp");
  Measure(state, [&path](int, std::function<void()> const& clock) {
    clock();
    auto provider = boost::make_shared<qelmetadata::FileProvider>(path);
    boost::intrusive_ptr<TextTranscriptEditorView> view(new TextTranscriptEditorView(provider));
    clock();
    benchmark::DoNotOptimize(view.get());
  });
}

void Paint(benchmark::State& state, int count, SupplierKind kind, double place) {
  ViewFixture& f = Fixture(count, kind);
  f.ScrollTo(place);
  Measure(state, [&f](int, std::function<void()> const& clock) {
    clock();
    f.Paint();
    clock();
  });
}

void SelectNearEnd(benchmark::State& state, int count, SupplierKind kind) {
  ViewFixture& f = Fixture(count, kind);
  f.ScrollTo(1.0);
  // Two points on different lines, each over some word; clicking them in turn selects another
  // word at every click.
  PointT<float> const points[2] = {PointT<float>(20, kHeight * 0.3f), PointT<float>(20, kHeight * 0.6f)};
  f.Window().Click(points[0]);
  f.Paint();
  qelmetadataui::WordInfo const* word = f.View().SelectedWord();
  TickTime const firstStart = word != nullptr ? word->start : qelmediatypes::kTime_Invalid;
  f.Window().Click(points[1]);
  f.Paint();
  word = f.View().SelectedWord();
  if (firstStart == qelmediatypes::kTime_Invalid || word == nullptr || word->start == firstStart) {
    state.SkipWithError("the click points are not over two words");
    return;
  }
  Measure(state, [&f, &points](int i, std::function<void()> const& clock) {
    clock();
    f.Window().Click(points[i % 2]);
    f.Paint();
    clock();
  });
}

void TabNearEnd(benchmark::State& state, int count, SupplierKind kind) {
  ViewFixture& f = Fixture(count, kind);
  f.View().SetCurrentSearchTerm(kMatchTerm);
  f.View().SelectPreviousSearchOccurrence();  // the last match
  f.View().UI_GainKeyboardFocus();
  f.Paint();
  f.Window().Tab(true);  // the match before it
  f.Paint();
  if (f.View().SelectedWord() == nullptr) {
    state.SkipWithError("no two matches to step between");
  } else {
    Measure(state, [&f](int i, std::function<void()> const& clock) {
      clock();
      f.Window().Tab(i % 2 == 1);
      f.Paint();
      clock();
    });
  }
  f.View().SetCurrentSearchTerm(U16String());
}

/// With stored false, XMP writing is switched off while the case runs: the edit goes through the
/// word model, the temporal save and the view's reload as always, but the file provider keeps it
/// unsaved instead of writing the sidecar, which shows the commit path apart from the sidecar's
/// writing.
void Commit(benchmark::State& state, int count, SupplierKind kind, double place, bool stored = true) {
  ViewFixture& f = Fixture(count, kind);
  f.ScrollTo(place);
  f.Window().Click(PointT<float>(20, kHeight * 0.5f));
  f.Paint();
  if (f.View().SelectedWord() == nullptr) {
    state.SkipWithError("no word under the click point");
    return;
  }
  f.Window().Key(qelui::ui::kKeyCode_Return);  // opens the inline editor
  f.Paint();
  U16String const texts[2] = {u"quay", u"jetty"};
  qelmetadata::SetXMPWritingEnabled(stored);
  Measure(state, [&f, &texts](int i, std::function<void()> const& clock) {
    clock();
    f.Editor().SelectAll();
    f.Window().Type(texts[i % 2]);
    f.Window().Key(qelui::ui::kKeyCode_Return);
    f.Paint();
    clock();
  });
  qelmetadata::SetXMPWritingEnabled(true);
  f.Window().Key(qelui::ui::kKeyCode_Escape);
}

void SearchWithoutMatch(benchmark::State& state, int count, SupplierKind kind) {
  ViewFixture& f = Fixture(count, kind);
  f.ScrollTo(1.0);
  Measure(state, [&f](int i, std::function<void()> const& clock) {
    clock();
    f.View().SetCurrentSearchTerm(kNoMatchTerms[i % 2]);
    clock();
    f.Paint();  // the view stays where it was; its paint is that of "paint end"
  });
  f.View().SetCurrentSearchTerm(U16String());
}

// --- Registration and the closing table ---------------------------------------------------------

/// Case names in the order the table lists them.
std::vector<std::string>& CaseOrder() {
  static std::vector<std::string> order;
  return order;
}

void Register(std::string const& name, int count, std::function<void(benchmark::State&)> const& run) {
  if (std::find(CaseOrder().begin(), CaseOrder().end(), name) == CaseOrder().end()) {
    CaseOrder().push_back(name);
  }
  benchmark::RegisterBenchmark((name + "/" + std::to_string(count)).c_str(),
                               [run](benchmark::State& state) { run(state); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->MinTime(1.0);
}

void RegisterAll() {
  struct Place {
    char const* name;
    double place;
  };
  Place const places[] = {{"top", 0.0}, {"middle", 0.5}, {"end", 1.0}};
  for (int count : {kSmallWords, kLargeWords}) {
    Register("parse", count, [count](benchmark::State& s) { Parse(s, count); });
    Register("load", count, [count](benchmark::State& s) { Load(s, count); });
    for (SupplierKind kind : {SupplierKind::kRecording, SupplierKind::kCairo}) {
      std::string const supplier = SupplierName(kind);
      for (Place const& p : places) {
        double const place = p.place;
        Register(std::string("paint ") + p.name + " " + supplier, count,
                 [count, kind, place](benchmark::State& s) { Paint(s, count, kind, place); });
      }
      Register("select end " + supplier, count,
               [count, kind](benchmark::State& s) { SelectNearEnd(s, count, kind); });
      Register("tab end " + supplier, count,
               [count, kind](benchmark::State& s) { TabNearEnd(s, count, kind); });
      for (Place const& p : places) {
        double const place = p.place;
        Register(std::string("commit ") + p.name + " " + supplier, count,
                 [count, kind, place](benchmark::State& s) { Commit(s, count, kind, place); });
      }
      if (kind == SupplierKind::kRecording) {
        Register("commit middle unsaved recording", count, [count, kind](benchmark::State& s) {
          Commit(s, count, kind, 0.5, false);
        });
      }
      Register("search end " + supplier, count,
               [count, kind](benchmark::State& s) { SearchWithoutMatch(s, count, kind); });
    }
  }
}

/// Prints as usual, keeps each row's median, and closes with the table of both sizes.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(std::vector<Run> const& runs) override {
    for (Run const& run : runs) {
      auto const median = run.counters.find("medianMs");
      if (run.iterations > 0 && median != run.counters.end()) {
        // "<case>/<words>/min_time:.../manual_time": the case and size.
        std::string name = run.benchmark_name();
        name.erase(std::min(name.find("/min_time"), name.find("/manual_time")));
        medians_[name] = median->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nmedians in ms          %12s %12s %8s\n", "5,000 words", "45,000 words", "ratio");
    for (std::string const& name : CaseOrder()) {
      double const small = Median(name, kSmallWords);
      double const large = Median(name, kLargeWords);
      if (small < 0 && large < 0) continue;
      std::printf("%-22s %12s %12s %8s\n", name.c_str(), Figure(small).c_str(), Figure(large).c_str(),
                  small > 0 && large >= 0 ? Figure(large / small).c_str() : "-");
    }
    for (int count : {kSmallWords, kLargeWords}) {
      double const parse = Median("parse", count);
      double const load = Median("load", count);
      if (parse > 0 && load >= 0) {
        std::printf("load / parse at %d words: %.2f (goal: at most 2)\n", count, load / parse);
      }
    }
  }

 private:
  double Median(std::string const& name, int count) const {
    auto const found = medians_.find(name + "/" + std::to_string(count));
    return found == medians_.end() ? -1.0 : found->second;
  }
  static std::string Figure(double value) {
    if (value < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.2f" : "%.1f", value);
    return text;
  }

  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  qelmetadata::Initialize();
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  benchmark::Shutdown();
  theFixture.reset();
  qelmetadata::Terminate();
  return 0;
}
