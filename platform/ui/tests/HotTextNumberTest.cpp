/*
 * Checks a number control that is changed by dragging, by typing in place or from code. The
 * fixture places it in a test window and counts change notifications. A completed user action
 * reports once, however many mouse moves or keys it took.
 */
#include <gtest/gtest.h>

#include <qelui/controls/UI_HotTextNumber.h>
#include "ControlTestSupport.h"

using namespace qelui;
namespace qt = qelui::testing;
using qelcore::U16String;
using controls::UI_HotTextNumber;

namespace {
struct HotTextNumberTest : ::testing::Test {
  boost::intrusive_ptr<qt::RootWindow> window = qt::RootWindow::Create(300, 100);
  boost::intrusive_ptr<UI_HotTextNumber> number =
      testsupport::Place(window.get(), boost::intrusive_ptr<UI_HotTextNumber>(new UI_HotTextNumber()),
                         ui::RectT<float>(10, 10, 80, 18));
  testsupport::Counter changed;
  void SetUp() override { number->NotifyWhenChanged(changed.Notifier()); }
};
}  // namespace

TEST_F(HotTextNumberTest, ADragChangesTheValueByItsIncrementAndNotifiesOnceAtTheEnd) {
  number->SetIncrement(0.5);
  number->SetValue(10);
  // Ten pixels to the right at 0.5 each add 5, so 10 becomes 15. The move is made in five steps,
  // yet only its end may notify.
  window->Drag(ui::PointT<float>(20, 15), ui::PointT<float>(30, 15), 5);
  EXPECT_DOUBLE_EQ(number->GetValue(), 15.0);
  EXPECT_EQ(changed.calls, 1);
}

TEST_F(HotTextNumberTest, TheValueStaysWithinItsBounds) {
  number->SetMinValue(0);
  number->SetMaxValue(5);
  // A value out of range is moved to the nearest bound, not refused: 9 becomes 5 and -1 becomes 0.
  number->SetValue(9);
  EXPECT_DOUBLE_EQ(number->GetValue(), 5.0);
  number->SetValue(-1);
  EXPECT_DOUBLE_EQ(number->GetValue(), 0.0);
}

TEST_F(HotTextNumberTest, AClickEditsInPlaceAndReturnCommits) {
  number->SetDecimalPlaces(2);
  number->SetValue(1.5);
  EXPECT_EQ(number->GetDisplayText(), u"1.50");
  window->ClickNode(number.get());
  ASSERT_TRUE(number->IsEditing());
  // Removes the four characters of "1.50" before the new number is typed.
  for (int i = 0; i < 4; ++i) window->Key(ui::kKeyCode_Backspace);
  window->Type(u"2.25");
  window->Key(ui::kKeyCode_Return);
  EXPECT_FALSE(number->IsEditing());
  EXPECT_DOUBLE_EQ(number->GetValue(), 2.25);
  // The one call comes from Return; neither SetValue nor the single keys are counted.
  EXPECT_EQ(changed.calls, 1);
}
