// The transcript and the script view made smaller by the user, as hosts place them: in a
// three-section container whose splitter is dragged. A view that shows its start keeps showing it;
// a view scrolled elsewhere keeps the middle of what it shows.

#include <string>
#include <vector>
#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <qelmetadataui/TextTranscriptEditorView.h>
#include <qelmetadataui/TriSectionSplitterView.h>
#include <qelmetadataui/YarnelScriptView.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>

#include "ScriptViewFixtures.h"
#include "binding/LibraryResources.h"
#include "support/MetadataFixtures.h"
#include "support/TranscriptFixtures.h"

namespace qelmetadataui {
namespace {

using qelui::controls::UI_ScrollBar;
using qelui::pictor::RecordingSurface;
using qelui::pictor::SurfaceCall;
using qelui::testing::RootWindow;
using qelui::ui::PointT;
using qelui::ui::RectT;
using qelui::ui::UI_SubView;

constexpr float kWidth = 400.0f;
constexpr float kHeight = 600.0f;
constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 600;
/// How far the splitter between the transcript (above) and the script (below) is dragged.
constexpr float kDrag = 80.0f;

/// count lines of one row each, the speakers taking turns.
std::vector<scripttest::Item> ScriptLines(int count) {
  std::vector<scripttest::Item> items;
  for (int i = 0; i < count; ++i) {
    items.push_back(scripttest::Say(i % 2 ? "B" : "A", "line " + std::to_string(i)));
  }
  return items;
}

/// Build: an empty panel on top, a transcript of 22 lines in the middle and a script of 30 rows at the
/// bottom, each section 174 high below its header.
class TimedTextResizeTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateLibraryResourceManager(); }
  void TearDown() override {
    Drop();
    DestroyResourceSingletons();
  }

  void Build() {
    Drop();
    window = RootWindow::Create(kWidth, kHeight, &supplier);
    transcript.reset(new TextTranscriptEditorView(
        qeltest::TranscriptProvider(qeltest::NumberedWords(300))));
    script.reset(new YarnelScriptView(scripttest::DialogueProvider(ScriptLines(30))));
    sections.reset(new TriSectionSplitterView(new UI_SubView(), transcript, script));
    window->ChildPushBack(sections);
    sections->UI_SetLocalRectF(RectT<float>(0, 0, kWidth, kHeight));
    Paint();
  }
  void Drop() {
    sections.reset();
    transcript.reset();
    script.reset();
    window.reset();
  }

  /// Paints the window twice, as the screen does while a view asks for another paint.
  boost::intrusive_ptr<RecordingSurface> Paint() {
    window->Paint(supplier.CreateRecordingSurface(kWindowWidth, kWindowHeight).get());
    auto surface = supplier.CreateRecordingSurface(kWindowWidth, kWindowHeight);
    window->Paint(surface.get());
    return surface;
  }

  /// Drags the splitter between the middle and the bottom section by dy.
  void DragMiddleSplitter(float dy) {
    RectT<float> const middle = sections->GetSectionView(1)->UI_GetLocalRectF(true);
    PointT<float> const from(kWidth / 2, middle.y + middle.height + 3);
    window->Drag(from, PointT<float>(from.x, from.y + dy));
  }

  static UI_ScrollBar& Bar(qelui::ui::UI_Node& view) {
    return static_cast<UI_ScrollBar&>(*view.UI_GetChild(0));
  }

  /// Whether the paint drew text where it can be seen.
  static bool Shows(RecordingSurface const& surface, std::u16string const& text) {
    for (SurfaceCall const& call : surface.VisibleDrawing()) {
      if (call.op == SurfaceCall::kDrawString && call.text == text) return true;
    }
    return false;
  }

  qeltest::ScopedMetadataFramework framework;
  qelui::pictor::RecordingSupplier supplier;
  qelui::testing::RootWindowP window;
  boost::intrusive_ptr<TextTranscriptEditorView> transcript;
  boost::intrusive_ptr<YarnelScriptView> script;
  TriSectionSplitterViewP sections;
};

struct ShrinkCase {
  char const* name;
  bool script;         // which view is made smaller: the script (drag down) or the transcript
  float wheelLines;    // scrolled by this many wheel steps first
  char16_t const* first;  // the text that begins the view
};

TEST_F(TimedTextResizeTest, AViewMadeSmallerKeepsItsStartOrTheMiddleOfWhatItShows) {
  ShrinkCase const cases[] = {
      {"transcript at its start", false, 0, u"w000"},
      {"transcript scrolled", false, 6, u"w000"},
      {"script at its start", true, 0, u"line 0"},
      {"script scrolled", true, 6, u"line 0"},
  };
  for (ShrinkCase const& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    qelui::ui::UI_Node& view =
        c.script ? static_cast<qelui::ui::UI_Node&>(*script) : *transcript;
    if (c.wheelLines != 0) window->Wheel(RootWindow::PointIn(&view), c.wheelLines);
    Paint();
    std::pair<float, float> const before = Bar(view).GetValue();
    ASSERT_EQ(before.first, c.wheelLines * UI_ScrollBar::kLineStep);

    DragMiddleSplitter(c.script ? kDrag : -kDrag);
    float const height = view.UI_GetLocalRectF(true).height;
    ASSERT_NEAR(height, 174 - kDrag, 1e-3f);
    auto const surface = Paint();
    // The span shown is the bar's height less 2.
    float const span = height - 2;
    float const top = c.wheelLines == 0 ? 0 : (before.first + before.second - span) / 2;
    EXPECT_EQ(Bar(view).GetValue(), std::make_pair(top, top + span));
    EXPECT_EQ(Shows(*surface, c.first), c.wheelLines == 0);
  }
}

}  // namespace
}  // namespace qelmetadataui
