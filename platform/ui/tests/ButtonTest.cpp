/*
 * Checks how three button controls notify, toggle, measure and draw their text. The first two
 * tests click buttons placed in a root window, the third measures a button without any window, and
 * the last paints to a recording surface and reads back the string drawn.
 */
#include <gtest/gtest.h>

#include <qelui/controls/UI_Button.h>
#include <qelui/pictor/RecordingSupplier.h>
#include "ControlTestSupport.h"

using namespace qelui;
namespace qt = qelui::testing;
using qelcore::U16String;
using controls::UI_Button;
using controls::UI_HotTextButton;
using controls::UI_PictureButton;

TEST(Button, APushButtonNotifiesOnReleaseInsideAndKeepsItsValue) {
  auto window = qt::RootWindow::Create(200, 100);
  auto button = testsupport::Place(window.get(), boost::intrusive_ptr<UI_Button>(new UI_Button(u"OK")),
                                   ui::RectT<float>(10, 10, 80, 22));
  testsupport::Counter changed;
  button->NotifyWhenChanged(changed.Notifier());
  window->ClickNode(button.get());
  EXPECT_EQ(changed.calls, 1);
  EXPECT_EQ(button->GetValue(), 0);
  window->Press(window->PointIn(button.get()));
  // The button covers x 10 to 90 and y 10 to 32, so this point misses it while still lying inside
  // the 200 by 100 window.
  window->Release(ui::PointT<float>(150, 80));  // released outside: no push
  EXPECT_EQ(changed.calls, 1);
}

TEST(Button, AButtonThatIsNotSpringLoadedToggles) {
  auto window = qt::RootWindow::Create(200, 100);
  boost::intrusive_ptr<UI_PictureButton> button =
      testsupport::Place(window.get(), boost::intrusive_ptr<UI_PictureButton>(new UI_PictureButton()),
                         ui::RectT<float>(0, 0, 20, 20));
  button->SetSpringLoaded(false);
  std::vector<unsigned long> states;
  button->SetImageSupplyFunction(ui::PictureSupplyNotifier(new boost::function<void(ui::MessageT<ui::UI_Node const>*)>(
      [&](ui::MessageT<ui::UI_Node const>* m) {
        states.push_back(dynamic_cast<ui::UI_PictureSupplyMessage*>(m)->GetStateFlags().Value());
      })));
  window->ClickNode(button.get());
  EXPECT_EQ(button->GetValue(), 1);
  button->RequestImage();
  window->ClickNode(button.get());
  EXPECT_EQ(button->GetValue(), 0);
  button->RequestImage();
  // One entry per RequestImage, pressed and then not; the exact match also shows that the clicks
  // alone asked for no image.
  EXPECT_EQ(states, std::vector<unsigned long>({1, 0}));
}

TEST(Button, AHotTextButtonRecommendsItsTextWidth) {
  boost::intrusive_ptr<UI_HotTextButton> button(new UI_HotTextButton());
  button->SetText(u"Add");
  EXPECT_EQ(button->UI_GetRecommendedSize(nullptr).x, 4.0f);  // no supplier: only the padding
  EXPECT_FALSE(button->UI_WantsKeyboardFocus());
}

TEST(Button, AHotTextButtonShowsItsWholeTextAtItsRecommendedWidthRoundedDown) {
  pictor::RecordingSupplier supplier;
  auto window = qt::RootWindow::Create(200, 100, &supplier);
  boost::intrusive_ptr<UI_HotTextButton> button(new UI_HotTextButton());
  button->SetText(u"abc");  // 3 units of 5.5 and 2 of padding each side: 20.5
  ASSERT_EQ(button->UI_GetRecommendedSize(&supplier).x, 20.5f);
  struct Case {
    float width;
    char16_t const* shown;
  };
  // 20 is 20.5 rounded down, and 16.5 is the bare text with no room for padding; both still show
  // all of it. At 12 the 16.5 of text cannot fit, so it is cut with an ellipsis.
  Case const cases[] = {{20.5f, u"abc"}, {20, u"abc"}, {16.5f, u"abc"}, {12, u"a\u2026"}};
  for (Case const& c : cases) {
    testsupport::Place(window.get(), button, ui::RectT<float>(0, 0, c.width, 20));
    auto const surface = window->PaintToNewSurface();
    auto const* recording = dynamic_cast<pictor::RecordingSurface const*>(surface.get());
    ASSERT_NE(recording, nullptr);
    auto const strings = recording->Calls(pictor::SurfaceCall::kDrawString);
    // Must hold before strings[0] is read.
    ASSERT_EQ(strings.size(), 1u) << c.width;
    EXPECT_EQ(strings[0].shownText, c.shown) << c.width;
    // The same button is placed again in the next pass, so it has to leave the window first.
    window->ChildRemove(button.get());
  }
}
