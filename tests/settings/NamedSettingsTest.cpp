/*
 * Checks how a settings dialog lists, applies, saves and deletes named selections of metadata
 * paths, each stored as an XML file in a settings folder. Two plain tests cover the rules for
 * names and file names; the rest drive the dialog through a fixture. A fixture test prepares
 * files, selected and settingsFolder, then calls RunWith, whose callback clicks controls and reads
 * the pop-up while the dialog is open. Menus, input boxes and alerts run modally, so their answers
 * must be queued with ModalRunner before the click that opens them. What lasts is checked
 * afterwards in selected, on disk and in ModalRunner::History.
 */
#include "settings/NamedSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <qelmetadata/IncludedLeafPaths.h>
#include <qelui/controls/UI_Button.h>
#include <qelui/controls/UI_Popup.h>

#include "support/SchemaBuilder.h"
#include "support/SettingsDialogFixtures.h"

using namespace qelmetadataui;
using qelmetadata::Path;
using qelui::controls::UI_Button;
using qelui::controls::UI_Popup;
using qelui::testing::ModalRunner;
using qelui::testing::ModalSession;
using Texts = std::vector<std::u16string>;

TEST(NamedSettingsNames, SettingsFilesEndInTheExactSuffix) {
  struct Case {
    char16_t const* file;
    bool isSettings;
    char16_t const* name;
  };
  // The suffix is matched with its case and its leading dot, and is taken off once: a doubled
  // suffix leaves "my.xmp_view_settings.xml". The bare suffix is a setting with an empty name. A
  // file that isn't a setting gives its name back unchanged.
  Case const cases[] = {
      {u"A.xmp_view_settings.xml", true, u"A"},
      {u".xmp_view_settings.xml", true, u""},
      {u"my.xmp_view_settings.xml.xmp_view_settings.xml", true, u"my.xmp_view_settings.xml"},
      {u"A.XMP_VIEW_SETTINGS.XML", false, u"A.XMP_VIEW_SETTINGS.XML"},
      {u"A.xmp_view_settings.xml.bak", false, u"A.xmp_view_settings.xml.bak"},
      {u"xmp_view_settings.xml", false, u"xmp_view_settings.xml"},
      {u"", false, u""},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(IsSettingsFileName(c.file), c.isSettings) << qelcore::utility::UTF16to8(c.file);
    EXPECT_EQ(SettingsNameFromFileName(c.file), c.name);
  }
}

TEST(NamedSettingsNames, OnlyNamesWithoutSeparatorsStayInsideTheFolder) {
  // Even "", "." and ".." pass, because the suffix is added before the name reaches the disk: ".."
  // becomes "...xmp_view_settings.xml", an ordinary file name rather than the parent folder.
  for (char16_t const* name : {u"Mine", u"", u" ", u"..", u".", u"a.b", u"caf\u00e9"}) {
    EXPECT_TRUE(IsSettingsNameInsideFolder(name)) << qelcore::utility::UTF16to8(name);
  }
  // The backslash is refused on every platform, also where it isn't a separator. The explicit
  // length 3 keeps the embedded zero; without it the string would end after "a" and be a valid
  // name.
  for (std::u16string const& name :
       {std::u16string(u"../Mine"), std::u16string(u"sub/Mine"), std::u16string(u"/abs"),
        std::u16string(u"..\\Mine"), std::u16string(u"a\0b", 3)}) {
    EXPECT_FALSE(IsSettingsNameInsideFolder(name)) << qelcore::utility::UTF16to8(name);
  }
}

namespace {

class NamedSettingsTest : public qeltest::SettingsDialogTest {
 protected:
  // Sets the starting point for RunWith: one schema with two text leaves, and a settings folder
  // that isn't created yet. Tests may still replace settingsFolder or set selected before they
  // open the dialog.
  void SetUp() override {
    SettingsDialogTest::SetUp();
    shots = qeltest::SchemaBuilder("shot", "Shots")
                .Text("title", "Title")
                .Text("scene", "Scene")
                .Register();
    schemas = {shots};
    settingsFolder = folder.FilePath16("settings");
    title = qeltest::SchemaPath(shots, "title");
    scene = qeltest::SchemaPath(shots, "scene");
  }
  // Stays at "settings" in the temporary folder, even in tests that point settingsFolder
  // elsewhere.
  std::filesystem::path Settings() const {
    return std::filesystem::path(folder.Path()) / "settings";
  }
  void WriteFile(std::string const& name, std::string const& content) const {
    std::filesystem::create_directories(Settings());
    folder.WriteFile("settings/" + name, content);
  }
  // Stores paths through the library's own XML writer, so the file is one the dialog can read. The
  // name must not carry the suffix, which is added here.
  void WriteSetting(std::string const& name, std::set<Path> const& paths) const {
    qelcore::U8String text;
    qelmetadata::IncludedLeafPathsAsXMLString(paths, text);
    WriteFile(name + ".xmp_view_settings.xml", text);
  }
  bool Exists(std::string const& name) const { return std::filesystem::exists(Settings() / name); }

  static UI_Popup* PopupOf(ModalSession& s) { return s.Find<UI_Popup>("previous_settings_popup"); }
  // Reads the pop-up anew on each call, so a test can compare the items before and after a save or
  // delete. Index 0 is "(Custom)", index 1 a blank item, and the settings follow from index 2.
  static Texts Items(ModalSession& s) {
    Texts items;
    for (int i = 0; i < PopupOf(s)->CountItems(); ++i) items.push_back(PopupOf(s)->GetItemText(i));
    return items;
  }
  static bool Enabled(ModalSession& s, char const* id) {
    return !s.FindWidget(id)->UI_IsDisabled();
  }
  static void ChooseSetting(ModalSession& s, std::u16string const& name) {
    // Queued before the click, since the click opens the menu and the handler has to be waiting by
    // then. The name is captured by value, so the handler doesn't depend on the caller's string.
    ModalRunner::Queue([name](ModalSession& menu) { EXPECT_TRUE(menu.ChooseText(name)); });
    s.Click("previous_settings_popup");
  }
  /// Clicks Save Settings and names the setting; then handles the modal runs that follow with
  /// then, in order.
  static void SaveAs(ModalSession& s, std::u16string const& name,
                     std::vector<ModalRunner::Handler> const& then = {}) {
    ModalRunner::Queue([name](ModalSession& box) {
      EXPECT_EQ(box.GetKind(), qelui::testing::kModal_InputBox);
      EXPECT_EQ(box.GetTitle(), u"Save Settings");
      box.TypeInto("inputTextEdit", name);
      box.ClickOK();
    });
    // These come after the input box's handler because the queue is used in order: the box closes
    // first, then an alert may follow.
    for (auto const& handler : then) ModalRunner::Queue(handler);
    s.Click("save_settings_button");
  }
  /// A handler for a stop alert that keeps its title and message.
  static ModalRunner::Handler Alert(std::u16string& title, std::u16string& message) {
    // Captures both strings by reference, so they must outlive the modal run; tests declare them
    // outside RunWith and compare them after it.
    return [&title, &message](ModalSession& stop) {
      EXPECT_EQ(stop.GetKind(), qelui::testing::kModal_StopAlert);
      title = stop.GetTitle();
      message = stop.GetMessage();
      stop.ClickOK();
    };
  }
  /// The names of the entries of the settings folder, of any kind.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    // A directory_iterator on a missing folder would throw; a missing folder counts as having no
    // entries.
    if (!std::filesystem::is_directory(Settings())) return names;
    for (auto const& e : std::filesystem::directory_iterator(Settings())) names.insert(e.path().filename().string());
    return names;
  }

  qeltest::TemporaryFolder folder;
  SchemaP shots;
  Path title, scene;
};

}  // namespace

TEST_F(NamedSettingsTest, ThePopupListsTheSettingsFilesThatRead) {
  // Empty content marks a file that is to be filled with a valid setting. In the first case the
  // upper-case suffix, the plain text file and the malformed XML drop out, and the bare suffix
  // shows as an empty name ahead of "A". The pop-up stays enabled for a folder holding just
  // notes.txt, but not for an empty one.
  struct Case {
    char const* what;
    std::vector<std::pair<std::string, std::string>>
        files;  // name, content ("" for a valid setting)
    Texts items;
    bool popupEnabled;
  };
  Case const cases[] = {
      {"settings among other files",
       {{"A.xmp_view_settings.xml", ""},
        {"notes.txt", "notes"},
        {"B.XMP_VIEW_SETTINGS.XML", ""},
        {".xmp_view_settings.xml", ""},
        {"broken.xmp_view_settings.xml", "<not a setting"}},
       {u"(Custom)", u"", u"", u"A"},
       true},
      {"no setting among the files", {{"notes.txt", "notes"}}, {u"(Custom)", u""}, true},
      {"an empty folder", {}, {u"(Custom)", u""}, false},
  };
  for (Case const& c : cases) {
    // SetUp runs once for the whole test, so files of the previous case have to be cleared here.
    std::filesystem::remove_all(Settings());
    std::filesystem::create_directories(Settings());
    for (auto const& f : c.files) {
      qelcore::U8String text = f.second;
      if (text.empty()) qelmetadata::IncludedLeafPathsAsXMLString({title}, text);
      WriteFile(f.first, text);
    }
    RunWith([&](ModalSession& s) {
      EXPECT_EQ(Items(s), c.items) << c.what;
      EXPECT_TRUE(PopupOf(s)->IsItemDisabled(0)) << c.what;
      EXPECT_EQ(PopupOf(s)->GetValueString(), u"(Custom)") << c.what;
      EXPECT_EQ(Enabled(s, "previous_settings_popup"), c.popupEnabled) << c.what;
      EXPECT_TRUE(Enabled(s, "save_settings_button")) << c.what;
      EXPECT_FALSE(Enabled(s, "delete_settings_button")) << c.what;
      s.ClickOK();
    });
  }
}

// With an empty folder path the pop-up has no items, not even "(Custom)", and Save is off as well.
// An existing but empty folder still offers Save.
TEST_F(NamedSettingsTest, WithoutAFolderNamedSettingsAreOff) {
  settingsFolder.clear();
  RunWith([&](ModalSession& s) {
    EXPECT_EQ(PopupOf(s)->CountItems(), 0);
    EXPECT_FALSE(Enabled(s, "previous_settings_popup"));
    EXPECT_FALSE(Enabled(s, "save_settings_button"));
    EXPECT_FALSE(Enabled(s, "delete_settings_button"));
    s.ClickOK();
  });
}

TEST_F(NamedSettingsTest, ASelectionEqualToStoredSettingsShowsTheFirstByFileName) {
  // Written in reverse order, so that "Beta" wins by file name and not by creation. "Alpha" sorts
  // first but also holds scene: a setting matches when its paths equal the selection, not when
  // they contain it.
  WriteSetting("Zed", {title});
  WriteSetting("Beta", {title});
  WriteSetting("Alpha", {title, scene});
  selected = {title};
  RunWith([&](ModalSession& s) {
    EXPECT_EQ(PopupOf(s)->GetValueString(), u"Beta");
    EXPECT_TRUE(Enabled(s, "delete_settings_button"));
    s.ClickOK();
  });
}

TEST_F(NamedSettingsTest, SavingWritesTheSelectionCreatingMissingFolders) {
  settingsFolder = folder.FilePath16("a/b/settings");
  selected = {title, scene};
  RunWith([&](ModalSession& s) {
    SaveAs(s, u"Mine");
    EXPECT_EQ(Items(s), (Texts{u"(Custom)", u"", u"Mine"}));
    EXPECT_EQ(PopupOf(s)->GetValueString(), u"Mine");
    EXPECT_TRUE(Enabled(s, "delete_settings_button"));
    // Saving under the same name writes over the setting.
    s.Click(qeltest::BoxOf(qeltest::OpenRow(qeltest::TreeOf(s), {u"Shots", u"Scene"})).get());
    SaveAs(s, u"Mine");
    // Cancelling the dialog doesn't undo a save: the file is read back below.
    s.ClickCancel();
  });
  std::set<Path> stored;
  ASSERT_TRUE(qelmetadata::ReadIncludedLeafPathsAsXMLFile(
      stored, folder.FilePath16("a/b/settings/Mine.xmp_view_settings.xml")));
  // An assertion that stops the test, because the next line dereferences begin().
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.begin()->propertyPath, "title");
}

TEST_F(NamedSettingsTest, ANameThatWouldLeaveTheFolderIsNotSaved) {
  std::filesystem::create_directories(Settings());
  // Each name would end up somewhere else if it were used: "../escaped" beside the settings
  // folder, "sub/inner" in a subfolder. Where a backslash is an ordinary character, "..\\escaped"
  // would become a file inside the folder, which the emptiness check catches.
  for (char16_t const* name : {u"../escaped", u"sub/inner", u"..\\escaped"}) {
    RunWith([&](ModalSession& s) {
      SaveAs(s, name);
      EXPECT_EQ(Items(s), (Texts{u"(Custom)", u""}));
      EXPECT_EQ(PopupOf(s)->GetValueString(), u"(Custom)");
      EXPECT_FALSE(Enabled(s, "delete_settings_button"));
      s.ClickOK();
    });
  }
  EXPECT_TRUE(std::filesystem::is_empty(Settings()));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.Path()) /
                                       "escaped.xmp_view_settings.xml"));
}

TEST_F(NamedSettingsTest, ASaveThatFailsIsToldAndThePopupShowsWhatTheFolderHolds) {
  // Builds the expected reason from the standard library's own message, so the comparison follows
  // the platform's wording.
  auto const reasonOf = [](std::errc code) {
    return qelcore::utility::UTF8to16(std::make_error_code(code).message());
  };
  // A regular file at this path makes it impossible to create "blocker/settings" below it.
  folder.WriteFile("blocker", "a file where a folder should be");
  struct Case {
    char const* what;
    std::u16string folder;  // relative to the temporary folder
    std::u16string name;
    std::u16string reason;  // after the folder's path or the file's
    Texts items;
  };
  std::u16string const settings = folder.FilePath16("settings");
  // 240 characters and the 22 of the suffix make 262, over the usual limit of 255 for a file name.
  std::u16string const tooLong(240, u'n');
  Case const cases[] = {
      {"a folder that cannot be made", folder.FilePath16("blocker/settings"), u"Mine",
       u"The folder '" + folder.FilePath16("blocker/settings") + u"' could not be created.",
       {u"(Custom)", u""}},
      {"a file name taken by a folder", settings, u"Taken",
       u"The file '" + settings + u"/Taken.xmp_view_settings.xml' could not be written: " +
           reasonOf(std::errc::is_a_directory) + u".",
       {u"(Custom)", u"", u"Kept"}},
      {"a name too long for a file", settings, tooLong,
       u"The file '" + settings + u"/" + tooLong + u".xmp_view_settings.xml' could not be written: " +
           reasonOf(std::errc::filename_too_long) + u".",
       {u"(Custom)", u"", u"Kept"}},
      {"a name holding a separator", settings, u"../escaped",
       u"A setting's name cannot hold '/', '\\' or a zero character.", {u"(Custom)", u"", u"Kept"}},
  };
  WriteSetting("Kept", {title});
  // A folder bearing a setting's file name. Its child keeps it from being replaced or removed like
  // an empty folder, and it must not show up in the pop-up even though its name has the suffix.
  std::filesystem::create_directories(Settings() / "Taken.xmp_view_settings.xml" / "inside");
  std::set<std::string> const entries = Entries();
  // Differs from what "Kept" stores, so the pop-up has no match and shows "(Custom)" after the
  // failed save.
  selected = {scene};
  for (Case const& c : cases) {
    settingsFolder = c.folder;
    std::u16string alertTitle, alert;
    RunWith([&](ModalSession& s) {
      SaveAs(s, c.name, {Alert(alertTitle, alert)});
      EXPECT_EQ(Items(s), c.items) << c.what;
      EXPECT_EQ(PopupOf(s)->GetValueString(), u"(Custom)") << c.what;
      EXPECT_FALSE(Enabled(s, "delete_settings_button")) << c.what;
      // Delete cannot be reached for the name that was not saved.
      s.Click("delete_settings_button");
      EXPECT_TRUE(s.IsOpen()) << c.what;
      s.ClickOK();
    });
    EXPECT_EQ(alertTitle, u"Save Settings") << c.what;
    EXPECT_EQ(alert, u"The setting '" + c.name + u"' could not be saved. " + c.reason) << c.what;
    // Nothing written, not even part of a file.
    EXPECT_EQ(Entries(), entries) << c.what;
  }
  // Shows that the clicks on the disabled Delete button opened no confirmation.
  for (auto const& run : ModalRunner::History()) EXPECT_NE(run.kind, qelui::testing::kModal_ConfirmationBox);
  EXPECT_FALSE(std::filesystem::is_directory(std::filesystem::path(folder.Path()) / "blocker"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.Path()) / "escaped.xmp_view_settings.xml"));
}

TEST_F(NamedSettingsTest, ADeleteThatFailsIsToldAndThePopupShowsWhatTheFolderHolds) {
  WriteSetting("Mine", {title});
  WriteSetting("Other", {scene});
  selected = {title};
  std::u16string alertTitle, alert;
  RunWith([&](ModalSession& s) {
    EXPECT_EQ(PopupOf(s)->GetValueString(), u"Mine");
    // Meanwhile another program puts a folder with files where the setting's file was.
    std::filesystem::remove(Settings() / "Mine.xmp_view_settings.xml");
    std::filesystem::create_directories(Settings() / "Mine.xmp_view_settings.xml" / "inside");
    // The confirmation comes first and the stop alert second, so the handlers are queued in that
    // order.
    ModalRunner::Queue([](ModalSession& confirm) { confirm.ClickOK(); });
    ModalRunner::Queue(Alert(alertTitle, alert));
    s.Click("delete_settings_button");
    // The list is read again after the failure: "Mine" is now a folder and no longer counts as a
    // setting.
    EXPECT_EQ(Items(s), (Texts{u"(Custom)", u"", u"Other"}));
    EXPECT_EQ(PopupOf(s)->GetValueString(), u"(Custom)");
    EXPECT_FALSE(Enabled(s, "delete_settings_button"));
    s.ClickOK();
  });
  EXPECT_EQ(alertTitle, u"Delete Settings");
  std::u16string const start = u"The setting 'Mine' could not be deleted. The file '" +
                               settingsFolder + u"/Mine.xmp_view_settings.xml' could not be removed: ";
  // Just the start is compared, because the reason that follows is left open here.
  EXPECT_EQ(alert.substr(0, start.size()), start) << qelcore::utility::UTF16to8(alert);
  // A lone full stop after the start would give start.size() + 1 and fail, so a reason must be
  // present too.
  EXPECT_GT(alert.size(), start.size() + 1);
  EXPECT_TRUE(Exists("Mine.xmp_view_settings.xml/inside"));
  EXPECT_TRUE(Exists("Other.xmp_view_settings.xml"));
}

TEST_F(NamedSettingsTest, ANameWhoseFileNameFitsIsSavedHoweverLongItIs) {
  // The file name is the setting's name and 22 characters of suffix: 226 to 233 characters give
  // 248 to 255, which fit the usual limit of 255 bytes.
  std::filesystem::create_directories(Settings());
  // The letter n takes one byte, so characters and bytes agree. At 233 the file name is exactly
  // 255 long, which leaves no room for a save that goes through a longer name in the same folder.
  for (std::size_t length : {226u, 230u, 233u}) {
    std::u16string const name(length, u'n');
    RunWith([&](ModalSession& s) {
      SaveAs(s, name);
      EXPECT_EQ(PopupOf(s)->GetValueString(), name) << length;
      EXPECT_TRUE(Enabled(s, "delete_settings_button")) << length;
      s.ClickOK();
    });
    EXPECT_EQ(Entries(), std::set<std::string>{qelcore::utility::UTF16to8(name) + ".xmp_view_settings.xml"})
        << length;
    // Also removes the folder itself, so the next pass relies on the save to create it again.
    std::filesystem::remove_all(Settings());
  }
  for (auto const& run : ModalRunner::History()) EXPECT_NE(run.kind, qelui::testing::kModal_StopAlert);
}

TEST_F(NamedSettingsTest, ChoosingASettingReplacesTheSelectionAndRefreshesTheRows) {
  WriteSetting("Mine", {title});
  selected = {scene};
  RunWith([&](ModalSession& s) {
    auto* tree = qeltest::TreeOf(s);
    // Both rows are opened before the choice, so the checks below see whether existing rows are
    // refreshed, not just rows built afterwards.
    auto const titleRow = qeltest::OpenRow(tree, {u"Shots", u"Title"});
    auto const sceneRow = qeltest::OpenRow(tree, {u"Shots", u"Scene"});
    EXPECT_FALSE(Enabled(s, "delete_settings_button"));
    ChooseSetting(s, u"Mine");
    // Checked while the dialog is still open: the choice takes effect at once and replaces scene
    // instead of adding to it.
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.count(title), 1u);
    EXPECT_EQ(qeltest::BoxState(titleRow), "on");
    EXPECT_EQ(qeltest::BoxState(sceneRow), "off");
    // One of the two leaves under Shots is on, so the parent is neither on nor off.
    EXPECT_EQ(qeltest::BoxState(qeltest::OpenRow(tree, {u"Shots"})), "mixed");
    EXPECT_TRUE(Enabled(s, "delete_settings_button"));
    s.ClickCancel();
  });
  EXPECT_EQ(selected.count(title), 1u);
}

TEST_F(NamedSettingsTest, ClicksShowTheMatchingSettingOrCustom) {
  WriteSetting("Mine", {title});
  selected = {title};
  RunWith([&](ModalSession& s) {
    EXPECT_EQ(PopupOf(s)->GetValueString(), u"Mine");
    EXPECT_TRUE(Enabled(s, "delete_settings_button"));
    auto const sceneBox =
        qeltest::BoxOf(qeltest::OpenRow(qeltest::TreeOf(s), {u"Shots", u"Scene"}));
    // The selection becomes title and scene, which no stored setting equals.
    s.Click(sceneBox.get());
    EXPECT_EQ(PopupOf(s)->GetValueString(), u"(Custom)");
    EXPECT_FALSE(Enabled(s, "delete_settings_button"));
    // Back to the stored paths: the name shows again, Delete waits for a choice in the pop-up.
    s.Click(sceneBox.get());
    EXPECT_EQ(PopupOf(s)->GetValueString(), u"Mine");
    EXPECT_FALSE(Enabled(s, "delete_settings_button"));
    s.ClickOK();
  });
}

TEST_F(NamedSettingsTest, DeletingAsksAndRemovesTheShownSetting) {
  WriteSetting("Mine", {title});
  WriteSetting("Other", {scene});
  selected = {title};
  RunWith([&](ModalSession& s) {
    // Each click on Delete asks anew and needs its own handler. This first one cancels, and the
    // file must survive.
    ModalRunner::Queue([](ModalSession& box) { box.ClickCancel(); });
    s.Click("delete_settings_button");
    EXPECT_TRUE(Exists("Mine.xmp_view_settings.xml"));
    ModalRunner::Queue([](ModalSession& box) {
      EXPECT_EQ(box.GetKind(), qelui::testing::kModal_ConfirmationBox);
      EXPECT_EQ(box.GetTitle(), u"Delete Settings");
      EXPECT_EQ(box.GetMessage(), u"Are you sure you want to delete the setting 'Mine'?");
      EXPECT_EQ(box.Find<UI_Button>("okButton")->GetText(), u"Delete");
      EXPECT_EQ(box.Find<UI_Button>("cancelButton")->GetText(), u"Cancel");
      box.ClickOK();
    });
    s.Click("delete_settings_button");
    EXPECT_EQ(Items(s), (Texts{u"(Custom)", u"", u"Other"}));
    EXPECT_EQ(PopupOf(s)->GetValueString(), u"(Custom)");
    EXPECT_FALSE(Enabled(s, "delete_settings_button"));
    s.ClickOK();
  });
  EXPECT_FALSE(Exists("Mine.xmp_view_settings.xml"));
  EXPECT_TRUE(Exists("Other.xmp_view_settings.xml"));
  // Deleting a setting removes its file but leaves the current selection as it was.
  EXPECT_EQ(selected.count(title), 1u);
}

TEST_F(NamedSettingsTest, TheBlankItemCannotBeChosenSoDeleteStaysDisabled) {
  WriteSetting("Mine", {title});
  selected = {scene};
  RunWith([&](ModalSession& s) {
    // In the menu: item 1 is the blank (command 2).
    ModalRunner::Queue([](ModalSession& menu) { menu.Choose(2); });
    s.Click("previous_settings_popup");
    // GetValue counts from 0 while menu commands count from 1, so command 2 would have given value
    // 1.
    EXPECT_NE(PopupOf(s)->GetValue(), 1);
    EXPECT_FALSE(Enabled(s, "delete_settings_button"));
    // A click on the disabled Delete asks nothing.
    s.Click("delete_settings_button");
    // With the arrow key, stepping down from "(Custom)" passes over it to the first setting.
    PopupOf(s)->UI_GainKeyboardFocus();
    // Goes from index 0 to index 2. Reaching a setting by key applies it just as the menu does,
    // which is why selected holds title at the end.
    s.Key(qelui::ui::kKeyCode_Down);
    EXPECT_EQ(PopupOf(s)->GetValueString(), u"Mine");
    EXPECT_TRUE(Enabled(s, "delete_settings_button"));
    s.ClickOK();
  });
  for (auto const& run : ModalRunner::History()) {
    EXPECT_NE(run.kind, qelui::testing::kModal_ConfirmationBox) << qelcore::utility::UTF16to8(run.message);
  }
  EXPECT_EQ(selected.count(title), 1u);
}
