#pragma once
// Driving the settings dialog headlessly: a fixture holding the caller's sets and a window with
// the recording supplier, and helpers that find and open rows of the dialog's tree by label.
//
//   TEST_F(SettingsDialogTest, ...) {
//     schemas = {shots};
//     RunWith([&](ModalSession& s) {
//       auto row = qeltest::OpenRow(qeltest::TreeOf(s), {u"Shots", u"Camera", u"Lens"});
//       s.Click(qeltest::BoxOf(row).get());
//       s.ClickOK();
//     });
//   }

#include <set>
#include <string>
#include <vector>
#include <boost/function.hpp>
#include <gtest/gtest.h>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/Path.h>
#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/ModalRunner.h>
#include <qelui/testing/RootWindow.h>

#include "support/MetadataFixtures.h"

namespace qeltest {

using TreeRowP = boost::intrusive_ptr<qelui::controls::UI_MultiColumnTreeRow>;

/// The dialog's tree ("properties"); null when the dialog has none.
qelui::controls::UI_MultiColumnTree* TreeOf(qelui::testing::ModalSession& session);

/// The row reached through labels (a top-level row's label, then a child's, ...), opening each
/// row on the way as the user would, so that its children are visible and get their check boxes;
/// null when some label is not found.
TreeRowP OpenRow(qelui::controls::UI_MultiColumnTree* tree,
                 std::vector<std::u16string> const& labels);

/// The row's check box (null when it has none).
boost::intrusive_ptr<qelui::controls::UI_Checkbox> BoxOf(TreeRowP const& row);

/// "on", "off", "mixed", with " locked" added for a disabled box; "none" without a box.
std::string BoxState(TreeRowP const& row);

/// The labels of the displayed rows, each indented by two spaces a level; a row without check box
/// shows as "?".
std::vector<std::u16string> DisplayedLabels(qelui::controls::UI_MultiColumnTree* tree);

/// The texts of the buttons (other than the check box) in the row's cell.
std::vector<std::u16string> RowButtons(TreeRowP const& row);

class SettingsDialogTest : public ::testing::Test {
 protected:
  using SchemaP = boost::shared_ptr<qelmetadata::SchemaDefinition>;
  using Handler = qelui::testing::ModalRunner::Handler;

  void SetUp() override;
  void TearDown() override;

  /// Queues handler for the dialog (and then those given for the modal runs it opens) and runs
  /// DoMetadataPreferencesDialog with the fixture's arguments; the dialog's result.
  bool RunWith(Handler const& handler, std::vector<Handler> const& more = std::vector<Handler>());

  ScopedMetadataFramework framework;
  qelui::pictor::RecordingSupplier supplier;
  boost::intrusive_ptr<qelui::testing::RootWindow> window;

  // The call's arguments.
  std::set<qelmetadata::Path> selected;
  std::set<SchemaP> modified;
  std::u16string settingsFolder;
  std::vector<SchemaP> schemas;
  std::set<qelmetadata::Path> locked;
  boost::function<void(SchemaP, boost::shared_ptr<qelmetadata::PropertyDefinition>)> onAddProperty;
  boost::function<void(SchemaP, qelmetadata::Path const&)> onRemoveProperty;
  bool includeArrays = true;
};

}  // namespace qeltest
