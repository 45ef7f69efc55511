/*
 * Paints controls in a test window onto a recording surface and checks the logged calls instead of
 * pixels. Each test places controls, calls Paint for a new surface, and then reads positions,
 * clips, visible strings or the number of paths. As every paint has a log of its own, states
 * before and after a change can be compared by count. Paint also checks that each saved drawing
 * state was restored.
 */
#include <gtest/gtest.h>

#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/controls/UI_Popup.h>
#include <qelui/controls/UI_StaticText.h>
#include <qelui/pictor/RecordingSupplier.h>
#include "ControlTestSupport.h"

using namespace qelui;
namespace qt = qelui::testing;
using pictor::RecordingSurface;
using pictor::SurfaceCall;
using qelcore::U16String;

namespace {

struct PaintTest : ::testing::Test {
  // Declared before the window, which is given its address, so it is built first and destroyed
  // last.
  pictor::RecordingSupplier supplier;
  boost::intrusive_ptr<qt::RootWindow> window = qt::RootWindow::Create(300, 200, &supplier);

  boost::intrusive_ptr<RecordingSurface> Paint() {
    boost::intrusive_ptr<RecordingSurface> surface = supplier.CreateRecordingSurface(300, 200);
    window->Paint(surface.get());
    EXPECT_EQ(surface->GetDepth(), 0);  // every save restored
    return surface;
  }
  // Collects the text as shown, after any truncation, and skips strings that are clipped away or
  // drawn while drawing is off.
  static std::vector<U16String> Texts(RecordingSurface const& s) {
    std::vector<U16String> out;
    for (SurfaceCall const& c : s.Calls(SurfaceCall::kDrawString)) {
      if (c.IsVisible()) out.push_back(c.shownText);
    }
    return out;
  }
};

}  // namespace

TEST_F(PaintTest, AChildDrawsInItsOwnCoordinatesClippedToItsFrame) {
  boost::intrusive_ptr<controls::UI_StaticText> text(new controls::UI_StaticText());
  text->SetValue(u"Label");
  testsupport::Place(window.get(), text, ui::RectT<float>(10, 20, 100, 16));
  auto surface = Paint();
  auto strings = surface->Calls(SurfaceCall::kDrawString);
  ASSERT_EQ(strings.size(), 1u);
  SurfaceCall const& s = strings[0];
  EXPECT_EQ(s.text, u"Label");
  // The text starts 2 inside the frame, so x is 10 + 2. The baseline centres the line: at size 11
  // the recording font has ascent 8.25 and descent 2.75, giving 20 + (16 + 5.5) / 2 = 30.75.
  EXPECT_EQ(s.DevicePoint(), ui::PointT<float>(12, 20 + (16 + 8.25f - 2.75f) * 0.5f));
  // The clip is in window coordinates and equals the control's frame.
  EXPECT_EQ(s.clip, ui::RectT<float>(10, 20, 100, 16));
  EXPECT_EQ(s.fontSize, 11.0f);
}

TEST_F(PaintTest, HiddenNodesDrawNothing) {
  boost::intrusive_ptr<controls::UI_StaticText> text(new controls::UI_StaticText());
  text->SetValue(u"Hidden");
  testsupport::Place(window.get(), text, ui::RectT<float>(0, 0, 100, 16));
  text->UI_Show(false);
  EXPECT_TRUE(Texts(*Paint()).empty());
}

TEST_F(PaintTest, ACheckboxShowsItsStateAndLabel) {
  auto box = testsupport::Place(window.get(), boost::intrusive_ptr<controls::UI_Checkbox>(new controls::UI_Checkbox()),
                                ui::RectT<float>(0, 0, 120, 16));
  box->SetText(u"Title");
  auto unchecked = Paint();
  EXPECT_TRUE(unchecked->Calls(SurfaceCall::kStrokePath).size() == 1u);  // the square's frame only
  EXPECT_EQ(Texts(*unchecked), std::vector<U16String>({u"Title"}));
  box->SetValue(controls::kCheckboxValue_Checked);
  EXPECT_EQ(Paint()->Calls(SurfaceCall::kStrokePath).size(), 2u);  // frame and check mark
}

TEST_F(PaintTest, APopupShowsItsChosenItemAndAnArrow) {
  auto popup = testsupport::Place(window.get(), boost::intrusive_ptr<controls::UI_Popup>(new controls::UI_Popup()),
                                  ui::RectT<float>(0, 0, 120, 22));
  popup->AddItem(u"Integer");
  popup->SetValue(0);
  auto surface = Paint();
  EXPECT_EQ(Texts(*surface), std::vector<U16String>({u"Integer"}));
  // The arrow is the only filled path, so a control that also filled its background as a path
  // would fail here.
  EXPECT_EQ(surface->Calls(SurfaceCall::kFillPath).size(), 1u);
}

TEST_F(PaintTest, ATreeDrawsOnlyTheRowsInView) {
  boost::intrusive_ptr<controls::UI_MultiColumnTree> tree(new controls::UI_MultiColumnTree(1, 20));
  window->ChildPushBack(tree);
  for (int i = 0; i < 20; ++i) {
    auto row = tree->CreateAndAppendRow(controls::UI_MultiColumnTree::RowP(), true);
    boost::intrusive_ptr<controls::UI_StaticText> label(new controls::UI_StaticText());
    // Numbers each label so that the drawn text identifies its row.
    label->SetValue(u"row" + qelcore::utility::ASCIIto16(std::to_string(i).c_str()));
    row->GetCellView(0)->ChildPushBack(label);
    label->UI_SetLocalRectF(ui::RectT<float>(0, 0, 80, 20));
  }
  tree->UI_SetLocalRectF(ui::RectT<float>(0, 0, 200, 60));
  // The content moves up by 40, two rows of 20, and the view is 60 high, so exactly rows 2 to 4
  // are in view.
  tree->GetScrollView()->OffsetScroll(ui::PointT<float>(0, -40), nullptr, nullptr, true);
  EXPECT_EQ(Texts(*Paint()), std::vector<U16String>({u"row2", u"row3", u"row4"}));
}
