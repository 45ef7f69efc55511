/*
 * Drives DoAddSchemaPropertyDialog through scripted user sessions and checks its starting state,
 * its name checks, the returned kind and the three outputs. A test queues its handlers before
 * calling Run, and the runner hands them out in the order in which modals open, so a handler that
 * opens an alert or a menu is still running while the next one answers it. Run passes the
 * fixture's fields as outputs, and Alerts reads the runner's history afterwards. Handlers, history
 * and library resources are not held by the fixture object, so it resets them before and after a
 * test.
 */
#include <qelmetadataui/AddSchemaPropertyDialog.h>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <qelui/controls/UI_Popup.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/testing/ModalRunner.h>
#include <qelui/ui/UI_NodeManager.h>

#include "binding/LibraryResources.h"

using namespace qelmetadataui;
using qelcore::U16String;
using qelui::controls::UI_Popup;
using qelui::controls::UI_TextEdit;
using qelui::testing::ModalRunner;
using qelui::testing::ModalSession;

namespace {

/// The add-property dialog over a schema holding properties of the given names, with the
/// library's resources available and a clean modal runner.
class AddSchemaPropertyDialogTest : public ::testing::Test {
 protected:
  // The two names are picked for the name checks: "Take_1" is the XML form of a typed "Take 1" and
  // differs from "take_1" by case alone, while "Scene" is its own XML form.
  AddSchemaPropertyDialogTest() : schema(boost::make_shared<qelmetadata::SchemaDefinition>()) {
    CreateLibraryResourceManager();
    ModalRunner::Clear();
    for (char const* name : {"Take_1", "Scene"}) {
      auto property = boost::make_shared<qelmetadata::PropertyDefinition>();
      property->name = name;
      schema->properties.push_back(property);
    }
  }
  // The last test destroys the resources itself, so this call can be the second one in a row and
  // has to tolerate that.
  ~AddSchemaPropertyDialogTest() override {
    ModalRunner::Clear();
    DestroyResourceSingletons();
  }

  /// Runs the dialog with the outputs as the caller set them.
  bool Run() { return DoAddSchemaPropertyDialog(schema, xmlName, enteredName, typeIndex, nullptr, nullptr); }

  /// The stop alerts shown so far: title, then message.
  static std::vector<std::pair<U16String, U16String>> Alerts() {
    // Records of other modal kinds are passed over, so a menu in the history does not count as an
    // alert.
    std::vector<std::pair<U16String, U16String>> alerts;
    for (auto const& record : ModalRunner::History()) {
      if (record.kind == qelui::testing::kModal_StopAlert) alerts.emplace_back(record.title, record.message);
    }
    return alerts;
  }

  boost::shared_ptr<qelmetadata::SchemaDefinition> schema;
  // The outputs start with values the dialog would not produce here, 42 being outside the indices
  // 0 to 3 of the four kinds. A test can thus tell an untouched output from a written one.
  U16String xmlName = u"caller's xml";
  U16String enteredName = u"caller's name";
  int typeIndex = 42;
};

}  // namespace

TEST_F(AddSchemaPropertyDialogTest, OpensWithNewPropertySelectedAndIntegerChosen) {
  // The handler runs inside Run, while the dialog is open. Its checks therefore see the state
  // before any input.
  ModalRunner::Queue([](ModalSession& session) {
    EXPECT_EQ(session.GetTitle(), u"Add Property");
    auto* name = session.Find<UI_TextEdit>("nameTextEdit");
    auto* type = session.Find<UI_Popup>("columnTypePopup");
    // A failed assertion returns from the lambda alone, which keeps the null pointers from being
    // used below; the test body after Run still goes on.
    ASSERT_TRUE(name && type);
    EXPECT_EQ(name->GetValue(), u"NewProperty");
    EXPECT_EQ(name->GetSelectedText(), u"NewProperty");
    EXPECT_EQ(qelui::ui::UI_NodeManager::Get()->GetKeyboardFocus(), name);
    EXPECT_EQ(type->GetValue(), 0);
    EXPECT_EQ(type->GetValueString(), u"Integer");
    // The items stand in the order of the value kinds they return.
    std::vector<U16String> items;
    // The item index is what comes back as typeIndex, so reordering the items would change the
    // kind a caller receives: "Text" stands third and returns 2.
    for (int i = 0; i < type->CountItems(); ++i) items.push_back(type->GetItemText(i));
    EXPECT_EQ(items, (std::vector<U16String>{u"Integer", u"Real", u"Text", u"Boolean"}));
    session.Click("okButton");
  });
  EXPECT_TRUE(Run());
  EXPECT_EQ(xmlName, u"NewProperty");
  EXPECT_EQ(enteredName, u"NewProperty");
  EXPECT_EQ(typeIndex, 0);
  EXPECT_TRUE(Alerts().empty());
}

// The XML name replaces what an XML name cannot hold by underscores, so "Take 2" becomes "Take_2"
// and three spaces become three underscores. A start of "xml" in either case gets an underscore in
// front. The entered name keeps the typed text.
TEST_F(AddSchemaPropertyDialogTest, AcceptedNamesGiveTheirXMLNameAndStayAsTyped) {
  struct Row {
    U16String typed;
    U16String xml;
  };
  Row const rows[] = {
      {u"   ", u"___"},                  // nothing is trimmed
      {u"xmlTake", u"_xmlTake"},         // the reserved start
      {u"XMLTake", u"_XMLTake"},
      {u"Take 2", u"Take_2"},
      {u"take_1", u"take_1"},            // names compare exactly
  };
  for (Row const& row : rows) {
    // Capturing the row by reference works because Run calls the handler before the loop moves on.
    ModalRunner::Queue([&row](ModalSession& session) {
      session.TypeInto("nameTextEdit", row.typed);
      session.Click("okButton");
    });
    // A refused row would leave the outputs of the row before it, so the test stops here instead
    // of comparing those.
    ASSERT_TRUE(Run()) << qelcore::utility::UTF16to8(row.typed);
    EXPECT_EQ(xmlName, row.xml);
    EXPECT_EQ(enteredName, row.typed);
  }
  // The history is not cleared inside the loop, so this one check covers all the rows.
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(AddSchemaPropertyDialogTest, ChosenKindIsReturned) {
  // The dialog's handler has to be queued before the menu's, since the dialog opens first. The
  // click on the pop-up comes back once the menu's handler has chosen an item, and OK then accepts
  // that choice.
  ModalRunner::Queue([](ModalSession& session) {
    session.Click("columnTypePopup");  // opens the pop-up's menu, handled next
    session.Click("okButton");
  });
  ModalRunner::Queue([](ModalSession& menu) { EXPECT_TRUE(menu.ChooseText(u"Boolean")); });
  EXPECT_TRUE(Run());
  // Boolean is the fourth item, hence index 3.
  EXPECT_EQ(typeIndex, 3);
}

// Each refused name shows its alert and keeps the dialog open with the name selected and focused,
// so the user types over it; the second attempt is accepted.
TEST_F(AddSchemaPropertyDialogTest, RefusedNamesShowAStopAlertAndKeepTheDialogOpen) {
  struct Row {
    char const* what;
    U16String typed;  // empty: the field is emptied
    U16String title;
    U16String message;
  };
  Row const rows[] = {
      {"empty name", u"", u"Missing Property Name",
       u"The property must have a name. Please enter a unique name"},
      {"XML name of an existing property", u"Take 1", u"Duplicate Property Name",
       u"The name Take_1 is already being used in the schema. Please re-enter a unique property name"},
      {"an existing name as it stands", u"Scene", u"Duplicate Property Name",
       u"The name Scene is already being used in the schema. Please re-enter a unique property name"},
  };
  for (Row const& row : rows) {
    // Drops the alert recorded for the previous row, so that the count of one below holds for this
    // row alone.
    ModalRunner::Clear();
    ModalRunner::Queue([&row](ModalSession& session) {
      // The default name starts out selected, so a single Backspace clears the whole field.
      if (row.typed.empty()) {
        session.TypeInto("nameTextEdit", u"");
        session.Key(qelui::ui::kKeyCode_Backspace);
      } else {
        session.TypeInto("nameTextEdit", row.typed);
      }
      session.Click("okButton");  // the alert, handled next
      // The click returns after the alert has been closed by its own handler, so this looks at the
      // dialog the user comes back to.
      EXPECT_TRUE(session.IsOpen()) << row.what;
      auto* name = session.Find<UI_TextEdit>("nameTextEdit");
      // For the empty name both sides are empty, so that row is really tested by the focus check
      // and the typing below.
      EXPECT_EQ(name->GetSelectedText(), name->GetValue()) << row.what;
      EXPECT_EQ(qelui::ui::UI_NodeManager::Get()->GetKeyboardFocus(), name) << row.what;
      // Type names no field and goes to the focused one. With the selection lost, the second row
      // would end as something like "Take 1Fresh" and fail the check of enteredName.
      session.Type(u"Fresh");
      session.Click("okButton");
    });
    // Queued second because the alert opens from within the first handler.
    ModalRunner::Queue([](ModalSession& alert) { alert.ClickOK(); });
    EXPECT_TRUE(Run()) << row.what;
    EXPECT_EQ(enteredName, u"Fresh") << row.what;
    auto const alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u) << row.what;
    EXPECT_EQ(alerts[0].first, row.title) << row.what;
    EXPECT_EQ(alerts[0].second, row.message) << row.what;
  }
}

// The suggested name is not adjusted to the schema: with "NewProperty" already present, accepting
// it unchanged counts as a duplicate.
TEST_F(AddSchemaPropertyDialogTest, DefaultNameOfASchemaThatHasItIsRefused) {
  auto property = boost::make_shared<qelmetadata::PropertyDefinition>();
  property->name = "NewProperty";
  schema->properties.push_back(property);
  // No handler is queued for the alert, so the runner has to end it unaided before the cancel
  // click can follow.
  ModalRunner::Queue([](ModalSession& session) {
    session.Click("okButton");
    session.ClickCancel();
  });
  EXPECT_FALSE(Run());
  // Asserted rather than expected, because the next line indexes the first alert.
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0].first, u"Duplicate Property Name");
}

TEST_F(AddSchemaPropertyDialogTest, CancelAndAMissingLayoutLeaveTheOutputsAlone) {
  ModalRunner::Queue([](ModalSession& session) {
    session.TypeInto("nameTextEdit", u"Take");
    session.Click("cancelButton");
  });
  EXPECT_FALSE(Run());
  ModalRunner::Queue([](ModalSession& session) { session.Key(qelui::ui::kKeyCode_Escape); });
  EXPECT_FALSE(Run());
  // No handler is queued for the third run, as no modal is expected to open.
  DestroyResourceSingletons();  // no layout to read: nothing is shown
  EXPECT_FALSE(Run());
  // Checked once after all three runs, so a write by the cancel button, by Escape or by the
  // missing layout would show here.
  EXPECT_EQ(xmlName, u"caller's xml");
  EXPECT_EQ(enteredName, u"caller's name");
  EXPECT_EQ(typeIndex, 42);
}
