/*
 * Runs dialogs, input boxes, alerts and context menus without a person at the screen. A test
 * queues a handler with the modal runner, then starts the modal call; the handler receives a
 * session through which it finds widgets, types, clicks and closes. A run with no handler queued
 * ends as cancelled. Handlers and history are shared static state of the runner, so the fixture
 * clears them before and after each test.
 */
#include <gtest/gtest.h>

#include <qelui/controls/UI_Popup.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/dialogs/MessageBoxes.h>
#include <qelui/dialogs/UI_Dialog.h>
#include "ControlTestSupport.h"

using namespace qelui;
namespace qt = qelui::testing;
using qelcore::U16String;
using dialogs::UI_Dialog;
using qt::ModalRunner;
using qt::ModalSession;

namespace {

struct DialogTest : ::testing::Test {
  boost::intrusive_ptr<qt::RootWindow> window = qt::RootWindow::Create(400, 300);
  void SetUp() override { ModalRunner::Clear(); }
  void TearDown() override { ModalRunner::Clear(); }

  /// A dialog with a name field, a type pop-up and OK and Cancel.
  boost::intrusive_ptr<UI_Dialog> MakeDialog() {
    // The dialog belongs to the test window, which must be the top window again after a run.
    boost::intrusive_ptr<UI_Dialog> dialog(new UI_Dialog(u"Add Property", nullptr, window.get()));
    dialog->UI_SetLocalRectF(ui::RectT<float>(0, 0, 300, 120));
    name.reset(new controls::UI_TextEdit());
    // Handlers look widgets up by this identifier, not by their title, so the strings must match
    // those used in the tests.
    name->UI_SetIdentifier("nameTextEdit");
    type.reset(new controls::UI_Popup());
    type->UI_SetIdentifier("columnTypePopup");
    type->AddItem(u"Integer");
    type->AddItem(u"Boolean");
    ok.reset(new controls::UI_Button(u"OK"));
    ok->UI_SetIdentifier("okButton");
    cancel.reset(new controls::UI_Button(u"Cancel"));
    cancel->UI_SetIdentifier("cancelButton");
    dialog->ChildPushBack(name);
    name->UI_SetLocalRectF(ui::RectT<float>(10, 10, 200, 22));
    dialog->ChildPushBack(type);
    type->UI_SetLocalRectF(ui::RectT<float>(10, 40, 200, 22));
    dialog->ChildPushBack(ok);
    ok->UI_SetLocalRectF(ui::RectT<float>(220, 10, 70, 22));
    dialog->ChildPushBack(cancel);
    cancel->UI_SetLocalRectF(ui::RectT<float>(220, 40, 70, 22));
    // Tells the dialog which button confirms and which cancels. The tests rely on that for the
    // results of their runs.
    dialog->SetButtons(ok, cancel);
    return dialog;
  }
  // Kept by the fixture so that a test can read the widgets' values after the dialog has closed.
  boost::intrusive_ptr<controls::UI_TextEdit> name;
  boost::intrusive_ptr<controls::UI_Popup> type;
  boost::intrusive_ptr<controls::UI_Button> ok, cancel;
};

}  // namespace

TEST_F(DialogTest, AHandlerFindsTheWidgetsTypesChoosesAndClosesWithOK) {
  auto dialog = MakeDialog();
  // Must be queued before RunModal, which returns only after the run is over.
  ModalRunner::Queue([](ModalSession& s) {
    EXPECT_EQ(s.GetKind(), qt::kModal_Dialog);
    EXPECT_EQ(s.GetTitle(), u"Add Property");
    // Asserted because the steps below depend on this widget being there.
    ASSERT_NE(s.Find<controls::UI_TextEdit>("nameTextEdit"), nullptr);
    EXPECT_EQ(s.Find<controls::UI_Button>("nameTextEdit"), nullptr);  // found, but of another class
    EXPECT_TRUE(s.TypeInto("nameTextEdit", u"Rating"));
    // The pop-up's menu is a modal run of its own, with its own handler.
    ModalRunner::Queue([](ModalSession& menu) { menu.ChooseText(u"Boolean"); });
    // The click opens the menu and takes the handler queued just above. Without that one the menu
    // would close with nothing chosen.
    EXPECT_TRUE(s.Click("columnTypePopup"));
    EXPECT_TRUE(s.Click("okButton"));
    // The click on OK ends the run at once, while this handler is still executing.
    EXPECT_FALSE(s.IsOpen());
  });
  EXPECT_EQ(dialog->RunModal(), dialogs::kDialogResult_OK);
  EXPECT_EQ(name->GetValue(), u"Rating");
  // Items count from 0 in the order they were added, so "Boolean" is 1.
  EXPECT_EQ(type->GetValue(), 1);
  // Both handlers, the dialog's and the menu's, must have been used up.
  EXPECT_EQ(ModalRunner::PendingHandlers(), 0u);
}

TEST_F(DialogTest, WithoutAHandlerTheRunCancelsAndEventsGoBackToTheWindow) {
  auto dialog = MakeDialog();
  EXPECT_EQ(dialog->RunModal(), dialogs::kDialogResult_Cancel);
  // The result stays readable on the dialog's window after the run.
  EXPECT_EQ(dialog->GetWindow()->GetResult(), dialogs::kDialogResult_Cancel);
  EXPECT_EQ(ui::UI_NodeManager::Get()->GetTopWindow(), window.get());
}

TEST_F(DialogTest, EscapeAndCancelCloseAsCancelled) {
  auto dialog = MakeDialog();
  ModalRunner::Queue([](ModalSession& s) { s.Key(ui::kKeyCode_Escape); });
  EXPECT_EQ(dialog->RunModal(), dialogs::kDialogResult_Cancel);
  // The same dialog is run a second time; closing it does not use it up.
  ModalRunner::Queue([](ModalSession& s) { s.ClickCancel(); });
  EXPECT_EQ(dialog->RunModal(), dialogs::kDialogResult_Cancel);
}

TEST_F(DialogTest, ContentSizeStaysWithinMinimumAndMaximum) {
  auto dialog = MakeDialog();
  dialogs::OS_Dialog* w = dialog->GetWindow();
  w->SetMinimumSize(ui::PointT<float>(300, 400));
  w->SetMaximumSize(ui::PointT<float>(300, 10000));
  // The width 500 is cut to the maximum of 300 and the height 200 is raised to the minimum of 400.
  w->SetContentSize(ui::PointT<float>(500, 200));
  EXPECT_EQ(w->GetContentSize(), ui::PointT<float>(300, 400));
}

TEST_F(DialogTest, AnInputBoxGivesTheTypedTextOnlyWhenConfirmed) {
  U16String text = u"start";
  ModalRunner::Queue([](ModalSession& s) {
    EXPECT_EQ(s.GetKind(), qt::kModal_InputBox);
    EXPECT_EQ(s.GetMessage(), u"Name:");
    // Replaces the initial "start" instead of adding to it, as the result below shows.
    s.TypeInto("inputTextEdit", u"MySchema");
    s.ClickOK();
  });
  EXPECT_TRUE(dialogs::SimpleInputBox(nullptr, u"New Schema", u"Name:", text, true, window.get(), true, 0, 0));
  EXPECT_EQ(text, u"MySchema");
  // No handler is left, so this call is cancelled, and the text passed by reference has to keep
  // its earlier value.
  EXPECT_FALSE(dialogs::SimpleInputBox(nullptr, u"New Schema", u"Name:", text, true, window.get(), true, 0, 0));
  EXPECT_EQ(text, u"MySchema");
}

TEST_F(DialogTest, ConfirmationAndStopAlertsAreRecorded) {
  ModalRunner::Queue([](ModalSession& s) { s.ClickOK(); });
  EXPECT_TRUE(dialogs::SimpleConfirmationBox(nullptr, u"Delete", u"Delete it?", window.get(), u"Delete", nullptr));
  EXPECT_FALSE(dialogs::SimpleConfirmationBox(nullptr, u"Delete", u"Delete it?", window.get(), u"Delete", nullptr));
  dialogs::ShowStop(nullptr, u"Missing Property Name", u"The property must have a name.", window.get());
  // Runs without a handler are recorded too: the confirmed box, the cancelled box and the stop
  // alert, which is therefore at index 2.
  ASSERT_EQ(ModalRunner::History().size(), 3u);
  EXPECT_EQ(ModalRunner::History()[2].kind, qt::kModal_StopAlert);
  EXPECT_EQ(ModalRunner::History()[2].title, u"Missing Property Name");
  EXPECT_FALSE(ModalRunner::History()[2].handled);
}

TEST_F(DialogTest, AContextMenuGivesTheChosenEnabledCommand) {
  auto menu = dialogs::CreateOSMenu();
  menu->AppendItem(u"Cut", 8);
  menu->AppendSeparator();
  menu->AppendItem(u"Copy All", 11);
  menu->EnableItem(8, false);
  // Choosing a disabled item is refused, so the menu ends without a choice and returns 0.
  ModalRunner::Queue([](ModalSession& s) { EXPECT_FALSE(s.Choose(8)); });
  EXPECT_EQ(dialogs::UI_DoContextMenu(menu, window.get(), ui::PointT<float>(5, 5)), 0);
  ModalRunner::Queue([](ModalSession& s) { EXPECT_TRUE(s.ChooseText(u"Copy All")); });
  // The return value is the command number given to AppendItem, not the item's position.
  EXPECT_EQ(dialogs::UI_DoContextMenu(menu, window.get(), ui::PointT<float>(5, 5)), 11);
  // With no handler the result is again 0, so 0 is not usable as a command number.
  EXPECT_EQ(dialogs::UI_DoContextMenu(menu, window.get(), ui::PointT<float>(5, 5)), 0);
}

TEST_F(DialogTest, AMenuRunForANodeThatNothingHoldsYetLeavesItAlive) {
  struct MenuInConstructor : ui::UI_SubView {
    // While the constructor runs, no intrusive_ptr holds the object yet and its count is still 0.
    // If the menu run took a reference and dropped it in the usual way, the count would return to
    // 0 and delete the object in the middle of its construction.
    MenuInConstructor() { dialogs::UI_DoContextMenu(dialogs::CreateOSMenu(), this, ui::PointT<float>(0, 0)); }
  };
  boost::intrusive_ptr<MenuInConstructor> view(new MenuInConstructor());
  // The single reference is the one held by view, so the menu run left none behind.
  EXPECT_EQ(view->RefCount(), 1u);
}
