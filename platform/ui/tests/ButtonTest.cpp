/*
 * Drives buttons through a test window with simulated clicks and checks their value, their change
 * notifications and the size they recommend. A control is placed in the window first, because
 * clicks reach it by its position there. The tests cover the two kinds of button behaviour: one
 * springs back after a push, the other keeps its new state.
 */
#include <gtest/gtest.h>

#include <qelui/controls/UI_Button.h>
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
  // A push is reported through the notification alone; the value is back at 0 afterwards.
  EXPECT_EQ(button->GetValue(), 0);
  window->Press(window->PointIn(button.get()));
  window->Release(ui::PointT<float>(150, 80));  // released outside: no push
  EXPECT_EQ(changed.calls, 1);
}

TEST(Button, AButtonThatIsNotSpringLoadedToggles) {
  auto window = qt::RootWindow::Create(200, 100);
  boost::intrusive_ptr<UI_PictureButton> button =
      testsupport::Place(window.get(), boost::intrusive_ptr<UI_PictureButton>(new UI_PictureButton()),
                         ui::RectT<float>(0, 0, 20, 20));
  button->SetSpringLoaded(false);
  // Collects the state flags passed to the picture supply function, one entry for each time a
  // picture is asked for.
  std::vector<unsigned long> states;
  button->SetImageSupplyFunction(ui::PictureSupplyNotifier(new boost::function<void(ui::MessageT<ui::UI_Node const>*)>(
      [&](ui::MessageT<ui::UI_Node const>* m) {
        states.push_back(dynamic_cast<ui::UI_PictureSupplyMessage*>(m)->GetStateFlags().Value());
      })));
  window->ClickNode(button.get());
  EXPECT_EQ(button->GetValue(), 1);
  // Asks for the picture explicitly, so the flags are recorded while the button is on. The second
  // request records them after it is off again.
  button->RequestImage();
  window->ClickNode(button.get());
  EXPECT_EQ(button->GetValue(), 0);
  button->RequestImage();
  // Exactly two entries: the clicks and the placement must not have called the supply function
  // themselves.
  EXPECT_EQ(states, std::vector<unsigned long>({1, 0}));
}

TEST(Button, AHotTextButtonRecommendsItsTextWidth) {
  boost::intrusive_ptr<UI_HotTextButton> button(new UI_HotTextButton());
  button->SetText(u"Add");
  EXPECT_EQ(button->UI_GetRecommendedSize(nullptr).x, 4.0f);  // no supplier: only the padding
  EXPECT_FALSE(button->UI_WantsKeyboardFocus());
}
