/*
 * Runs small layout scripts through UI_Vix and checks the widgets, frames, focus and results that
 * come out. TestDialog feeds script text to ParseVixScript, which returns after the dialog's modal
 * run has ended, so whatever must happen while the dialog is open is queued with ModalRunner
 * beforehand. During a successful run the base calls SetupView and Destruction, and the tests read
 * what these noted afterwards, together with the view. The queue belongs to ModalRunner rather
 * than to a test, so the fixture clears it around each one.
 */
#include <gtest/gtest.h>

#include <qelui/controls/UI_ArrangementView.h>
#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/controls/UI_Popup.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_StaticText.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/testing/ModalRunner.h>
#include <qelui/testing/RootWindow.h>
#include <qelvix/UI_Vix.h>

using namespace qelui;
using qelcore::U16String;
using qelcore::geom::PointT;
using qelcore::geom::RectT;
using qelui::testing::ModalRunner;
using qelui::testing::ModalSession;
using qelvix::UI_Vix;

namespace {

// A dialog that hands its buttons to the view and notes what the base asked of it.
class TestDialog : public UI_Vix {
 public:
  // The name selects the layout to build: the default matches the scripts that say "layout Test",
  // and a script without a layout of that name is an error.
  explicit TestDialog(U16String const& name = u"Test", ui::UI_Node* parent = nullptr)
      : UI_Vix(name, nullptr, parent) {}
  void SetupView() override {
    ++setups;
    // Taken here because a queued handler may resize the window later in the same run. The layout
    // is expected to be finished by this point.
    sizeAtSetup = GetView()->GetWindow()->GetContentSize();
    // A layout without these identifiers, such as the side by side one, gives null pointers, which
    // are handed to the view as they are.
    auto ok = boost::dynamic_pointer_cast<controls::UI_Button>(GetUINodePtr("okButton", true));
    auto cancel =
        boost::dynamic_pointer_cast<controls::UI_Button>(GetUINodePtr("cancelButton", true));
    GetView()->SetButtons(ok, cancel);
  }
  // Notes whether the view had already closed when the call came. The flag starts out false, so it
  // also stays false if the call never comes.
  void Destruction() override { destructionAfterRun = !GetView()->IsOpen(); }
  bool Run(std::string const& script) {
    std::stringstream stream(script);
    return ParseVixScript(stream);
  }
  int setups = 0;
  PointT<float> sizeAtSetup;
  bool destructionAfterRun = false;
};

// The search goes through nested nodes, and the rectangle is relative to the node's parent: "side"
// is at y 0 inside "root", which itself is at y 10. A missing node fails the test without stopping
// it and gives a default rectangle, so no null pointer is followed.
RectT<float> Frame(UI_Vix const& vix, char const* id) {
  auto node = vix.GetUINodePtr(id, true);
  EXPECT_TRUE(node) << id;
  return node ? node->UI_GetLocalRectF(true) : RectT<float>();
}

struct UI_VixTest : ::testing::Test {
  // A handler left in the queue by another test would otherwise answer this test's dialog.
  void SetUp() override { ModalRunner::Clear(); }
  void TearDown() override { ModalRunner::Clear(); }
  boost::intrusive_ptr<qelui::testing::RootWindow> window =
      qelui::testing::RootWindow::Create(800, 600);
};

// A tree that grows with the dialog beside a column of buttons, aligned right.
char const* const kSideBySide =
    "layout Test {\n"
    "  view qel_dialog(identifier: 'Test', name: '$$$/test/Title=Side by Side', spacing: 10,\n"
    "                  canResize: 'true', resizeChildren: '@RESIZE@') {\n"
    "    qel_arrangement(identifier: 'root', arrangementType: 'row', horizontalSpacing: 5) {\n"
    "      qel_multi_column_tree(identifier: 'tree', minWidth: 286, minHeight: 200,\n"
    "                            bindRight: 'true', bindBottom: 'true');\n"
    "      qel_arrangement(identifier: 'side', arrangementType: 'column', verticalSpacing: 4,\n"
    "                      horizontalAlignment: 'right') {\n"
    "        qel_button(identifier: 'wide', minWidth: 60);\n"
    "        qel_button(identifier: 'narrow', minWidth: 30);\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "}\n";

std::string SideBySide(bool resize) {
  std::string s = kSideBySide;
  // The 8 is the length of the marker "@RESIZE@" and has to change with it. If the marker were
  // gone from the script, find would give npos and replace would throw.
  s.replace(s.find("@RESIZE@"), 8, resize ? "true" : "false");
  return s;
}

}  // namespace

TEST_F(UI_VixTest, LaysOutMinimumSizesSpacingMarginsAndAlignment) {
  TestDialog vix;
  ASSERT_TRUE(vix.Run(SideBySide(true))) << vix.GetScriptError();
  // The title is the part of the name after the "="; the "$$$/test/Title" before it is not shown.
  EXPECT_EQ(vix.GetView()->GetWindow()->GetTitle(), u"Side by Side");
  EXPECT_EQ(vix.GetUINodePtr("Test", true), vix.GetView());
  // The frames below are worked out with this width, so the test stops here if the default differs
  // rather than reporting many wrong rectangles.
  ASSERT_EQ(controls::UI_ScrollBar::GetDefaultSize(), 14.0f);
  // Tree 286 x 200 beside its 14 wide scroll bar, spacing 5, buttons 60 wide and 22 high, 4 apart;
  // 10 around the dialog.
  EXPECT_EQ(vix.sizeAtSetup, PointT<float>(385, 220));
  // The width is 10 + 300 + 5 + 60 + 10 = 385 and the height 10 + 200 + 10 = 220. The size first
  // laid out is also the smallest the window may take.
  EXPECT_EQ(vix.GetView()->GetWindow()->GetMinimumSize(), PointT<float>(385, 220));
  EXPECT_EQ(Frame(vix, "root"), RectT<float>(10, 10, 365, 200));
  EXPECT_EQ(Frame(vix, "tree"), RectT<float>(0, 0, 300, 200));
  // Starts at 300 + 5 = 305 and is 22 + 4 + 22 = 48 high: the column keeps its own height although
  // the row is 200 high.
  EXPECT_EQ(Frame(vix, "side"), RectT<float>(305, 0, 60, 48));
  EXPECT_EQ(Frame(vix, "wide"), RectT<float>(0, 0, 60, 22));
  // Right alignment puts the left edge at 60 - 30 = 30, and the button above with the gap puts the
  // top at 22 + 4 = 26.
  EXPECT_EQ(Frame(vix, "narrow"), RectT<float>(30, 26, 30, 22));
  EXPECT_EQ(vix.setups, 1);
  EXPECT_TRUE(vix.destructionAfterRun);
}

TEST_F(UI_VixTest, BoundControlsGrowWithTheDialogOnlyWhenItResizesItsChildren) {
  for (bool resize : {true, false}) {
    // The handler resizes the open dialog, as a person dragging its corner would.
    ModalRunner::Queue([](ModalSession& s) {
      // This is 100 more each way than the 385 x 220 laid out, so a bound control should gain
      // exactly 100 in both directions.
      s.GetDialog()->GetWindow()->SetContentSize(PointT<float>(485, 320));
    });
    TestDialog vix;
    ASSERT_TRUE(vix.Run(SideBySide(resize)));
    // The window takes the new size in both cases; resizeChildren decides only whether the content
    // follows it.
    EXPECT_EQ(vix.GetView()->GetWindow()->GetContentSize(), PointT<float>(485, 320));
    if (resize) {
      EXPECT_EQ(Frame(vix, "root"), RectT<float>(10, 10, 465, 300));
      EXPECT_EQ(Frame(vix, "tree"), RectT<float>(0, 0, 400, 300));
      // The unbound column keeps its 60 x 48 and is only pushed right by the tree's growth, from
      // 305 to 405.
      EXPECT_EQ(Frame(vix, "side"), RectT<float>(405, 0, 60, 48));
    } else {
      EXPECT_EQ(Frame(vix, "root"), RectT<float>(10, 10, 365, 200));
      EXPECT_EQ(Frame(vix, "tree"), RectT<float>(0, 0, 300, 200));
    }
  }
}

TEST_F(UI_VixTest, AFixedSizeDialogKeepsItsLaidOutSize) {
  TestDialog vix;
  ASSERT_TRUE(
      vix.Run("layout Test { view qel_dialog { qel_button(identifier: 'b', minWidth: 50); } }"));
  EXPECT_FALSE(vix.CanResize());
  // With no spacing given, 10 is still kept on each side: 50 + 20 = 70 wide, and the button's 22 +
  // 20 = 42 high.
  EXPECT_EQ(vix.GetView()->GetWindow()->GetMaximumSize(), PointT<float>(70, 42));
  // Asks for far more than the maximum; the window has to hold to its limit even when code, not a
  // person, sets the size.
  vix.GetView()->GetWindow()->SetContentSize(PointT<float>(500, 500));
  EXPECT_EQ(vix.GetView()->GetWindow()->GetContentSize(), PointT<float>(70, 42));
}

TEST_F(UI_VixTest, LabelledFieldsAndTheOkCancelColumnMakeTheirWidgets) {
  TestDialog vix;
  ASSERT_TRUE(
      vix.Run("layout Test { view qel_dialog(spacing: 0) {\n"
              "  row(horizontal: align_fill) {\n"
              "    column(horizontal: align_fill) {\n"
              "      qel_text_edit(identifier: 'name', minWidth: 200, label: '$$$/t/Name=Name:');\n"
              "      qel_popup(identifier: 'type', minWidth: 200, label: 'Type:');\n"
              "    }\n"
              "    column { qel_ok_cancel_column(minWidth: 80, minHeight: 20); }\n"
              "  }\n"
              "} }"));
  auto name = boost::dynamic_pointer_cast<controls::UI_TextEdit>(vix.GetUINodePtr("name", true));
  auto type = boost::dynamic_pointer_cast<controls::UI_Popup>(vix.GetUINodePtr("type", true));
  auto ok = boost::dynamic_pointer_cast<controls::UI_Button>(vix.GetUINodePtr("okButton", true));
  auto cancel =
      boost::dynamic_pointer_cast<controls::UI_Button>(vix.GetUINodePtr("cancelButton", true));
  ASSERT_TRUE(name && type && ok && cancel);
  // The script gives no texts or identifiers for these two buttons; both come with the single
  // column element.
  EXPECT_EQ(ok->GetText(), u"OK");
  EXPECT_EQ(cancel->GetText(), u"Cancel");
  // Each label is a static text before its field, 60 wide; fields and buttons keep their minimums.
  auto label = dynamic_cast<controls::UI_StaticText*>(name->UI_GetParentNode()->UI_GetChild(0));
  // The label is found by position, as the first child of the field's parent, so this fails if the
  // field comes first or has no label.
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetValue(), u"Name:");
  // The field starts after the 60 wide label and a gap of 6, so at 66, even though the dialog's
  // own spacing is 0.
  EXPECT_EQ(name->UI_GetLocalRectF(true), RectT<float>(66, 0, 200, 22));
  EXPECT_EQ(type->UI_GetLocalRectF(false).width, 200);
  EXPECT_EQ(ok->UI_GetLocalRectF(true), RectT<float>(0, 0, 80, 22));
  // Each button is 22 high although the script asks for a minimum of 20, and the gap is 6, so the
  // second starts at 28.
  EXPECT_EQ(cancel->UI_GetLocalRectF(true), RectT<float>(0, 28, 80, 22));
  // Only the dialog's direct children are found without nesting.
  EXPECT_FALSE(vix.GetUINodePtr("name", false));
  EXPECT_FALSE(vix.GetUINodePtr("absent", true));
}

TEST_F(UI_VixTest, RunsModallyThroughTheQueuedHandler) {
  bool focused = false;
  // Must be queued before Run, which opens the dialog and calls this while it is open. Capturing
  // by reference is sound because the call comes before the test function returns.
  ModalRunner::Queue([&](ModalSession& s) {
    EXPECT_EQ(s.GetKind(), qelui::testing::kModal_Dialog);
    EXPECT_EQ(s.GetTitle(), u"Search");
    // Focus is read here, before any typing, so that it shows what setAsFocused did and not an
    // effect of TypeInto.
    focused = ui::UI_NodeManager::Get()->GetKeyboardFocus() == s.FindWidget("find");
    EXPECT_TRUE(s.TypeInto("find", u"abc"));
    s.ClickOK();
  });
  TestDialog vix(u"Search", window.get());
  // The wanted layout comes second, so taking the first one would show up as the title "Other" in
  // the handler.
  ASSERT_TRUE(vix.Run(
      "layout Other { view qel_dialog(name: 'Other'); }\n"
      "layout Search { view qel_dialog(name: 'Search') {\n"
      "  qel_search_box(identifier: 'find', setAsFocused: 'true'); qel_ok_cancel_column; } }"));
  EXPECT_TRUE(focused);
  EXPECT_EQ(vix.GetView()->GetWindow()->GetResult(), dialogs::kDialogResult_OK);
  EXPECT_EQ(boost::dynamic_pointer_cast<controls::UI_SearchBox>(vix.GetUINodePtr("find", true))
                ->GetValue(),
            u"abc");
  EXPECT_EQ(vix.GetView()->GetParentWindowNode(), window.get());
  // Without a handler the run ends cancelled.
  TestDialog again(u"Search");
  // The one queued handler was used up by the first run, so nothing answers this dialog.
  ASSERT_TRUE(again.Run("layout Search { view qel_dialog { qel_ok_cancel_column; } }"));
  EXPECT_EQ(again.GetView()->GetWindow()->GetResult(), dialogs::kDialogResult_Cancel);
}

TEST_F(UI_VixTest, AScriptErrorBuildsAndRunsNothing) {
  // The scripts fail for different reasons, some as text and others only by their meaning:
  // minWidth 'wide' has the wrong form, while 1000000 is a number but is still refused.
  char const* const scripts[] = {
      "",
      "layout Test { view qel_dialog(",
      "layout Elsewhere { view qel_dialog; }",  // no layout of the name
      "layout Test { qel_dialog; }",            // root not a view
      "layout Test { view qel_button; }",
      "layout Test { view qel_dialog { view qel_dialog; } }",
      "layout Test { view qel_dialog { qel_slider; } }",                    // unknown element
      "layout Test { view qel_dialog { qel_button(colour: 'red'); } }",     // unknown attribute
      "layout Test { view qel_dialog { qel_button(minWidth: 'wide'); } }",  // wrong value form
      "layout Test { view qel_dialog { qel_button(minWidth: 1000000); } }",
      "layout Test { view qel_dialog { qel_button(bindRight: 'yes'); } }",
      "layout Test { view qel_dialog { qel_arrangement(arrangementType: 'grid'); } }",
      "layout Test { view qel_dialog { qel_button { qel_button; } } }",  // a control holding one
      "layout Test { view qel_dialog { qel_ok_cancel_column { row; } } }",
  };
  for (char const* script : scripts) {
    TestDialog vix;
    EXPECT_FALSE(vix.Run(script)) << script;
    EXPECT_FALSE(vix.GetScriptError().empty()) << script;
    EXPECT_EQ(vix.setups, 0) << script;
    // The view exists even after a failed run, and the checks below follow its pointer.
    ASSERT_TRUE(vix.GetView());
    EXPECT_NE(vix.GetView()->GetWindow()->GetResult(), dialogs::kDialogResult_OK);
    EXPECT_EQ(vix.GetView()->UI_GetChildCount(), 0u);
  }
  // Checked once after the loop, so a dialog opened by any of the scripts would show here.
  EXPECT_TRUE(ModalRunner::History().empty());
}

TEST_F(UI_VixTest, EveryCutShortScriptIsAnErrorAndNeverACrash) {
  std::string const script = SideBySide(true);
  // Starts at the empty text and stops one character short of the full script. Each turn makes a
  // new dialog, so setups counts from 0.
  for (std::size_t length = 0; length < script.size(); ++length) {
    TestDialog vix;
    std::string const cut = script.substr(0, length);
    // Only a cut inside the trailing white space leaves the whole layout.
    bool const whole = cut.find_last_not_of(" \n") == script.find_last_not_of(" \n");
    // The script ends in "}" and a newline, so only the last length, which drops just the newline,
    // should succeed. An empty cut gives npos on the left of the comparison and so counts as not
    // whole.
    EXPECT_EQ(vix.Run(cut), whole) << length;
    EXPECT_EQ(vix.setups, whole ? 1 : 0) << length;
  }
}
