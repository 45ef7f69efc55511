/*
 * Runs dialogs without a user: a click is queued first, where the case has one, RunModal then
 * plays it, and GetDialogResult must agree with the code RunModal returned.
 */
#include "binding/DialogResult.h"

#include <gtest/gtest.h>

#include <qelui/testing/ModalRunner.h>

using namespace qelmetadataui;
using qelui::testing::ModalRunner;
using qelui::testing::ModalSession;

namespace {

class DialogResultTest : public ::testing::Test {
 protected:
  // The queue is shared by all tests, so it is emptied before and after each one; a leftover
  // action could otherwise drive the next dialog.
  void SetUp() override { ModalRunner::Clear(); }
  void TearDown() override { ModalRunner::Clear(); }
};

}  // namespace

TEST_F(DialogResultTest, IsTheCodeTheDialogClosedWith) {
  struct Case {
    char const* action;
    int expected;
  };
  // With nothing queued the run still ends, with 2, the same code as a cancel.
  Case const cases[] = {{"ok", 1}, {"cancel", 2}, {"none", 2}};
  for (auto const& c : cases) {
    qelui::dialogs::UI_DialogP dialog(new qelui::dialogs::UI_Dialog(u"Settings"));
    std::string const action = c.action;
    if (action != "none") {
      ModalRunner::Queue([action](ModalSession& session) {
        if (action == "ok") {
          session.ClickOK();
        } else {
          session.ClickCancel();
        }
      });
    }
    int const returned = dialog->RunModal();
    EXPECT_EQ(GetDialogResult(*dialog), c.expected) << c.action;
    EXPECT_EQ(GetDialogResult(*dialog), returned) << c.action;
  }
}

TEST_F(DialogResultTest, DialogThatHasNotRunHasNoResult) {
  qelui::dialogs::UI_DialogP dialog(new qelui::dialogs::UI_Dialog());
  // RunModal has not been called, so the result is still the initial one.
  EXPECT_EQ(GetDialogResult(*dialog), qelui::dialogs::kDialogResult_None);
}
