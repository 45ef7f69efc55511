/*
 * Checks how a popup's value changes through its menu, its setters and the keyboard, and which of
 * these notify. Menus run modally, so a test queues a handler for the session before it clicks;
 * the click returns once the menu is closed. The value is an item index, or -1 when no item is
 * chosen.
 */
#include <gtest/gtest.h>

#include <qelui/controls/UI_Popup.h>
#include "ControlTestSupport.h"

using namespace qelui;
namespace qt = qelui::testing;
using qelcore::U16String;
using controls::UI_Popup;

namespace {
struct PopupTest : ::testing::Test {
  boost::intrusive_ptr<qt::RootWindow> window = qt::RootWindow::Create(300, 100);
  boost::intrusive_ptr<UI_Popup> popup =
      testsupport::Place(window.get(), boost::intrusive_ptr<UI_Popup>(new UI_Popup(0, false)), ui::RectT<float>(10, 10, 160, 22));
  testsupport::Counter changed;
  void SetUp() override {
    // The runner's queue and history are static, so they are cleared before and after each test to
    // keep handlers from leaking into the next.
    qt::ModalRunner::Clear();
    popup->AddItem(u"Integer");
    popup->AddItem(u"Real");
    popup->AddItem(u"Text");
    popup->NotifyWhenChanged(changed.Notifier());
  }
  void TearDown() override { qt::ModalRunner::Clear(); }
};
}  // namespace

TEST_F(PopupTest, AClickOpensTheItemMenuAndTheChoiceNotifies) {
  std::vector<U16String> offered;
  qt::ModalRunner::Queue([&](qt::ModalSession& s) {
    EXPECT_EQ(s.GetKind(), qt::kModal_PopupMenu);
    for (auto const& item : s.GetMenu()->GetItems()) offered.push_back(item.text);
    EXPECT_TRUE(s.ChooseText(u"Real"));
  });
  window->ClickNode(popup.get());
  EXPECT_EQ(offered, std::vector<U16String>({u"Integer", u"Real", u"Text"}));
  EXPECT_EQ(popup->GetValue(), 1);
  EXPECT_EQ(popup->GetValueString(), u"Real");
  EXPECT_EQ(changed.calls, 1);
}

TEST_F(PopupTest, WithoutAHandlerTheMenuCancelsAndNothingChanges) {
  popup->SetValue(2);
  window->ClickNode(popup.get());
  EXPECT_EQ(popup->GetValue(), 2);
  EXPECT_EQ(changed.calls, 0);
  // The menu did open, and the history records that nobody handled it.
  ASSERT_EQ(qt::ModalRunner::History().size(), 1u);
  EXPECT_FALSE(qt::ModalRunner::History()[0].handled);
}

TEST_F(PopupTest, ADisabledItemCannotBeChosen) {
  popup->DisableItem(0, true);
  // Choose counts from 1 and DisableItem from 0, so both refer to "Integer".
  qt::ModalRunner::Queue([](qt::ModalSession& s) { EXPECT_FALSE(s.Choose(1)); });
  window->ClickNode(popup.get());
  EXPECT_EQ(popup->GetValue(), -1);
  EXPECT_EQ(changed.calls, 0);
}

TEST_F(PopupTest, SetValueStringChoosesTheItemWithThatTextOrNone) {
  popup->SetValueString(u"Text", true);
  EXPECT_EQ(popup->GetValue(), 2);
  // Text that matches no item is kept as the value string while the index becomes -1. An index
  // past the three items also gives -1. None of these setters notifies.
  popup->SetValueString(u"typed", true);
  EXPECT_EQ(popup->GetValue(), -1);
  EXPECT_EQ(popup->GetValueString(), u"typed");
  popup->SetValue(7);
  EXPECT_EQ(popup->GetValue(), -1);
  EXPECT_EQ(changed.calls, 0);
}

TEST_F(PopupTest, ArrowKeysStepThroughEnabledItems) {
  popup->SetValue(0);
  popup->DisableItem(1, true);
  popup->UI_GainKeyboardFocus();
  window->Key(ui::kKeyCode_Down);
  // One key press goes from 0 to 2 because item 1 is disabled, and it notifies once.
  EXPECT_EQ(popup->GetValue(), 2);
  EXPECT_EQ(changed.calls, 1);
}

TEST_F(PopupTest, AnEditablePopupTakesTypedTextAsNoItem) {
  popup->SetPopupType(controls::kPopupType_Editable);
  popup->SetValue(0);
  popup->UI_GainKeyboardFocus();
  window->Type(u"x");
  // The first typed character already detaches the text from its item. It is appended to
  // "Integer", and the change is announced only on Return.
  EXPECT_EQ(popup->GetValue(), -1);
  EXPECT_EQ(popup->GetValueString(), u"Integerx");
  EXPECT_EQ(changed.calls, 0);
  window->Key(ui::kKeyCode_Return);
  EXPECT_EQ(changed.calls, 1);
}
