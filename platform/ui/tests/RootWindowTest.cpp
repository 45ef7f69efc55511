/*
 * Exercises the test window that stands in for a real one: it turns drags, Tab and typed text into
 * events, paints to a surface, and resets shared state when created. A Recorder placed in the
 * window logs what reaches it, so the tests compare whole event sequences. Focus, pending tasks
 * and the top window live in the single UI_NodeManager, which is why a new window has to clear
 * them.
 */
#include <gtest/gtest.h>

#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/pictor/Theme.h>
#include <qelui/testing/RootWindow.h>

using namespace qelui;
namespace qt = qelui::testing;

namespace {

/// Records every mouse and key event it receives.
struct Recorder : ui::UI_SubView {
  bool UI_DoMouseEvent(ui::UI_Node*, ui::MouseEvent const& e) override {
    // Logs "action@x,y" with the coordinates cut to whole numbers, so a sequence can be compared
    // as plain strings.
    mouse.push_back(std::to_string(int(e.GetAction())) + "@" + std::to_string(int(e.GetPosition().x)) + "," +
                    std::to_string(int(e.GetPosition().y)));
    return true;
  }
  bool UI_DoKeyboardEvent(ui::UI_Node*, ui::KeyboardEvent const& e) override {
    // Releases are skipped, otherwise a key could add its character twice.
    if (e.IsActionKeyDown()) typed.push_back(e.GetChar());
    return true;
  }
  bool UI_WantsKeyboardFocus() const override { return true; }
  std::vector<std::string> mouse;
  std::u16string typed;
};

}  // namespace

TEST(RootWindow, ADragIsAPressMotionAndReleaseInTheTargetsCoordinates) {
  auto window = qt::RootWindow::Create(200, 100);
  boost::intrusive_ptr<Recorder> view(new Recorder());
  window->ChildPushBack(view);
  view->UI_SetLocalRectF(ui::RectT<float>(10, 10, 100, 50));
  window->Drag(ui::PointT<float>(20, 20), ui::PointT<float>(40, 30), 2);
  // The view starts at 10,10, so the press at 20,20 arrives as 10,10. Two steps divide the way of
  // 20,10 into moves of 10,5, giving 20,15 and 30,20, and the release repeats the last position.
  EXPECT_EQ(view->mouse, std::vector<std::string>({"1@10,10", "3@20,15", "3@30,20", "2@30,20"}));
}

TEST(RootWindow, TypedTextReachesTheFocusedNodeAsCharacters) {
  auto window = qt::RootWindow::Create(200, 100);
  boost::intrusive_ptr<Recorder> view(new Recorder());
  window->ChildPushBack(view);
  // The Recorder accepts keyboard focus and is the only child, so one Tab lands on it.
  window->Tab();
  window->Type(u"Hé!");
  EXPECT_EQ(view->typed, u"Hé!");
}

TEST(RootWindow, PaintingFillsTheWindowBackgroundFirst) {
  pictor::RecordingSupplier supplier;
  auto window = qt::RootWindow::Create(64, 32, &supplier);
  auto surface = window->PaintToNewSurface();
  ASSERT_TRUE(surface);
  auto recording = supplier.LastSurface();
  ASSERT_EQ(recording->GetWidth(), 64);
  auto fills = recording->Calls(pictor::SurfaceCall::kFillRect);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].rect, ui::RectT<float>(0, 0, 64, 32));
  EXPECT_EQ(fills[0].color, pictor::GetColor(pictor::kTheme_WindowBackground));
}

TEST(RootWindow, ANewWindowStartsWithoutFocusCaptureOrTasks) {
  auto first = qt::RootWindow::Create(10, 10);
  boost::intrusive_ptr<Recorder> view(new Recorder());
  first->ChildPushBack(view);
  view->UI_GainKeyboardFocus();
  ui::UI_NodeManager::Get()->PostPendingTask([] {});
  // The first window is still alive here, holding the focus and with a task queued, so the cleared
  // state must come from Create and not from a destructor.
  auto second = qt::RootWindow::Create(10, 10);
  EXPECT_EQ(ui::UI_NodeManager::Get()->GetKeyboardFocus(), nullptr);
  EXPECT_FALSE(ui::UI_NodeManager::Get()->HasPendingTasks());
  EXPECT_EQ(ui::UI_NodeManager::Get()->GetTopWindow(), second.get());
}
