/*
 * Checks that the two dialog layouts kept in the library's resources parse into the expected
 * element trees, and that RunLayoutScriptDialog runs them modally. The tree tests fetch a script
 * by name, parse it and flatten its root element to text, so one string comparison covers
 * elements, attributes and nesting. The modal tests first queue a handler in ModalRunner, then run
 * a dialog which that handler closes with OK or Cancel. The resource manager and the handler queue
 * are shared between tests, so the fixture resets both around every test.
 */
#include "settings/LayoutScriptDialog.h"

#include <gtest/gtest.h>

#include <qelui/controls/UI_Button.h>
#include <qelui/testing/ModalRunner.h>
#include <qelvix/VixScript.h>

#include "binding/LibraryResources.h"

using namespace qelmetadataui;
using qelui::testing::ModalRunner;
using qelui::testing::ModalSession;

namespace {

// One line per element: kind, attributes in order (texts quoted), children indented below.
void Render(qelvix::VixElement const& e, int depth, std::string& out) {
  // Two spaces a level: an element at depth 3 starts after six spaces. An element flagged as a
  // view gets that word before its kind.
  out += std::string(2 * depth, ' ') + (e.isView ? "view " : "") + e.kind;
  for (std::size_t i = 0; i < e.attributes.size(); ++i) {
    qelvix::VixValue const& v = e.attributes[i].value;
    // A space leads to the first attribute and a comma to later ones, as in minWidth 160,
    // identifier 'save_settings_button'. The quotes keep the text 'true' apart from a bare keyword
    // such as align_fill.
    out += (i == 0 ? " " : ", ") + e.attributes[i].name + " " +
           (v.kind == qelvix::VixValue::kText ? "'" + v.text + "'" : v.text);
  }
  out += "\n";
  for (qelvix::VixElement const& child : e.children) Render(child, depth + 1, out);
}

std::string LayoutTree(char const* name) {
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(GetLibraryResourceManager()->GetBinary(name, "vix", bytes)) << name;
  std::vector<qelvix::VixLayout> const layouts =
      qelvix::ParseVixLayouts(std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(layouts.size(), 1u);
  // The EXPECT above does not stop the function, so at(0) is used: with no layout parsed it throws
  // and fails the test, where an index would read past the end.
  EXPECT_EQ(layouts.at(0).name, name);
  std::string out;
  Render(layouts.at(0).root, 0, out);
  return out;
}

// Hands the layout's OK and Cancel to its view, as the library's dialogs do.
class ButtonsDialog : public qelvix::UI_Vix {
 public:
  explicit ButtonsDialog(char16_t const* name) : UI_Vix(name, nullptr, nullptr) {}
  void SetupView() override {
    ++setups;
    // SetButtons gets typed controls; a widget of another class would come out of the cast as a
    // null pointer.
    GetView()->SetButtons(
        boost::dynamic_pointer_cast<qelui::controls::UI_Button>(GetUINodePtr("okButton", true)),
        boost::dynamic_pointer_cast<qelui::controls::UI_Button>(
            GetUINodePtr("cancelButton", true)));
  }
  // Lets a test tell a view that was set up once from one that was never reached.
  int setups = 0;
};

class LayoutScriptDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLibraryResourceManager();
    // A handler left over from an earlier test would otherwise answer this test's first dialog.
    ModalRunner::Clear();
  }
  void TearDown() override {
    ModalRunner::Clear();
    // The missing-layout test has destroyed the singletons itself by now, so this can be the
    // second call in a row.
    DestroyResourceSingletons();
  }
};

}  // namespace

TEST_F(LayoutScriptDialogTest, TheSettingsDialogScriptHoldsItsElementTree) {
  // Adjacent literals join into one string, so the break inside "spacing 15" adds nothing; a tree
  // line ends at \n.
  EXPECT_EQ(
      LayoutTree("MetadataPreferencesDialog"),
      "view qel_dialog identifier 'MetadataPreferencesDialog', "
      "name '$$$/qelmetadataui/dialogs/MetadataPreferencesDialog/Title=Metadata Display', spacing "
      "15, "
      "canResize 'true', resizeChildren 'true'\n"
      "  qel_arrangement identifier 'rootArrangement', arrangementType 'column', horizontalSpacing "
      "10, "
      "verticalSpacing 10, leftMargin 10, rightMargin 10, topMargin 10, bottomMargin 10, "
      "horizontalAlignment 'right'\n"
      "    qel_search_box identifier 'search_box', minWidth 80, bindRight 'true', setAsFocused "
      "'true'\n"
      "    qel_arrangement arrangementType 'row', horizontalSpacing 6, verticalSpacing 6\n"
      "      qel_multi_column_tree identifier 'properties', useCheckboxes 'true', direction "
      "'vertical', "
      "minWidth 420, minHeight 300, bindRight 'true', bindBottom 'true'\n"
      "      qel_arrangement arrangementType 'column', horizontalSpacing 6, verticalSpacing 6, "
      "horizontalAlignment 'right'\n"
      "        qel_arrangement arrangementType 'column', horizontalSpacing 6, verticalSpacing 6, "
      "horizontalAlignment 'right', verticalAlignment 'top'\n"
      "          qel_ok_cancel_column\n"
      "        qel_arrangement arrangementType 'column', horizontalSpacing 6, verticalSpacing 6, "
      "horizontalAlignment 'right', topMargin 50\n"
      "          qel_popup minWidth 160, identifier 'previous_settings_popup'\n"
      "          qel_button minWidth 160, identifier 'save_settings_button', "
      "name '$$$/qelmetadataui/dialogs/MetadataPreferencesDialog/saveSettingsButtonTitle=Save "
      "Settings...'\n"
      "          qel_button minWidth 160, identifier 'delete_settings_button', "
      "name '$$$/qelmetadataui/dialogs/MetadataPreferencesDialog/deleteSettingsButtonTitle=Delete "
      "Settings...'\n"
      "          qel_button minWidth 160, identifier 'new_schema_button', "
      "name '$$$/qelmetadataui/dialogs/MetadataPreferencesDialog/newSchemaButtonTitle=New "
      "Schema...'\n");
}

TEST_F(LayoutScriptDialogTest, TheAddPropertyDialogScriptHoldsItsElementTree) {
  EXPECT_EQ(LayoutTree("AddSchemaPropertyDialog"),
            "view qel_dialog identifier 'AddSchemaPropertyDialog', "
            "name '$$$/qelmetadataui/AddSchemaPropertyDialog/Title=Add Property'\n"
            "  row horizontal align_fill\n"
            "    column horizontal align_fill\n"
            "      qel_text_edit identifier 'nameTextEdit', minWidth 200, "
            "label '$$$/qelmetadataui/AddSchemaPropertyDialog/PropertyNameStatic=Name:', "
            "setAsFocused 'true'\n"
            "      qel_popup identifier 'columnTypePopup', minWidth 200, "
            "label '$$$/qelmetadataui/AddSchemaPropertyDialog/PropertyTypeStatic=Type:'\n"
            "    column\n"
            "      qel_ok_cancel_column minWidth 80, minHeight 20\n");
}

TEST_F(LayoutScriptDialogTest, RunsBothLayoutsModallyAndReportsOK) {
  struct Case {
    char16_t const* name;
    bool ok;
  };
  // The third case repeats the first layout with Cancel, so the result has to follow the button
  // and not the layout.
  for (Case const c :
       {Case{u"MetadataPreferencesDialog", true}, Case{u"AddSchemaPropertyDialog", true},
        Case{u"MetadataPreferencesDialog", false}}) {
    // Lives outside the handler, which fills it by reference while RunLayoutScriptDialog is still
    // running. It stays empty if the handler never runs, and the title check then fails too.
    std::u16string title;
    ModalRunner::Queue([&](ModalSession& s) {
      title = s.GetTitle();
      if (c.ok)
        s.ClickOK();
      else
        s.ClickCancel();
    });
    ButtonsDialog dialog(c.name);
    EXPECT_EQ(RunLayoutScriptDialog(dialog, qelcore::utility::UTF16to8(c.name)), c.ok);
    EXPECT_EQ(dialog.setups, 1);
    // The std::u16string makes this compare characters; two char16_t pointers would compare
    // addresses. The expected title is the part after the equals sign in the layout's name, as in
    // Title=Add Property.
    EXPECT_EQ(title, c.name == std::u16string(u"AddSchemaPropertyDialog") ? u"Add Property"
                                                                          : u"Metadata Display");
  }
}

TEST_F(LayoutScriptDialogTest, AMissingLayoutRunsNothingAndIsNotAccepted) {
  // This handler would accept a dialog that opened, so a false result below cannot come from a
  // Cancel.
  ModalRunner::Queue([](ModalSession& s) { s.ClickOK(); });
  ButtonsDialog missing(u"NoSuchDialog");
  EXPECT_FALSE(RunLayoutScriptDialog(missing, "NoSuchDialog"));
  EXPECT_EQ(missing.setups, 0);
  // Without a resource manager the script is empty as well.
  DestroyResourceSingletons();
  ButtonsDialog unmanaged(u"AddSchemaPropertyDialog");
  EXPECT_FALSE(RunLayoutScriptDialog(unmanaged, "AddSchemaPropertyDialog"));
  EXPECT_EQ(unmanaged.setups, 0);
  // The handler is still waiting, which shows that neither call opened a dialog.
  EXPECT_EQ(ModalRunner::PendingHandlers(), 1u);
}
