/*
 * Checks a checkbox that sits in a test window and is worked by simulated clicks and keys. User
 * actions change the value and notify; changes made by code stay silent. Besides checked and
 * unchecked there is an unknown state, which a click resolves to checked.
 */
#include <gtest/gtest.h>

#include <qelui/controls/UI_Checkbox.h>
#include "ControlTestSupport.h"

using namespace qelui;
namespace qt = qelui::testing;
using qelcore::U16String;
using controls::UI_Checkbox;

namespace {
// The window is declared first because the checkbox is placed into it during member
// initialisation.
struct CheckboxTest : ::testing::Test {
  boost::intrusive_ptr<qt::RootWindow> window = qt::RootWindow::Create(200, 100);
  boost::intrusive_ptr<UI_Checkbox> box =
      testsupport::Place(window.get(), boost::intrusive_ptr<UI_Checkbox>(new UI_Checkbox()), ui::RectT<float>(10, 10, 120, 16));
};
}  // namespace

TEST_F(CheckboxTest, AClickTogglesAndNotifiesWithTheNewValue) {
  // Starts at -1, which neither state of the box uses, so a missing notification cannot pass for a
  // value.
  long seen = -1;
  int calls = 0;
  box->NotifyWhenChanged(ui::MessageNotifier(new boost::function<void(ui::MessageT<ui::UI_Node>*)>(
      [&](ui::MessageT<ui::UI_Node>* m) {
        ++calls;
        // The cast is to a reference, so a message of another type throws and fails the test.
        seen = dynamic_cast<ui::UI_ButtonChangedMessage&>(*m).GetValue();
      })));
  window->ClickNode(box.get());
  EXPECT_EQ(box->GetValue(), controls::kCheckboxValue_Checked);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, 1);
  window->ClickNode(box.get());
  EXPECT_EQ(box->GetValue(), controls::kCheckboxValue_Unchecked);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(calls, 2);
}

TEST_F(CheckboxTest, TheMixedStateIsTheUnknownStateAndAClickChecksIt) {
  box->SetValueUnknown();
  EXPECT_TRUE(box->IsValueUnknown());
  // Unknown does not count as checked, so callers have to ask for it separately.
  EXPECT_FALSE(box->IsChecked());
  window->ClickNode(box.get());
  EXPECT_FALSE(box->IsValueUnknown());
  EXPECT_TRUE(box->IsChecked());
}

TEST_F(CheckboxTest, SettingTheValueFromCodeNotifiesNobody) {
  testsupport::Counter counter;
  box->NotifyWhenChanged(counter.Notifier());
  box->SetValue(controls::kCheckboxValue_Checked);
  box->SetValueUnknown();
  // The three calls pass through checked, unknown and unchecked, and none of these changes may
  // reach the counter.
  box->SetValue(0);
  EXPECT_EQ(counter.calls, 0);
  EXPECT_EQ(box->GetValue(), controls::kCheckboxValue_Unchecked);
}

TEST_F(CheckboxTest, ADisabledCheckboxIgnoresClicksAndSpaceTogglesWithFocus) {
  box->UI_SetEnabled(false);
  window->ClickNode(box.get());
  EXPECT_FALSE(box->IsChecked());
  box->UI_SetEnabled(true);
  // Keys go to the node with the focus, so without it the space key would prove nothing.
  ASSERT_TRUE(box->UI_GainKeyboardFocus());
  window->Key(ui::kKeyCode_Space);
  EXPECT_TRUE(box->IsChecked());
}
