// The demo host: starts the library as a video-editing host would, shows the metadata of one file
// in the library's metadata panel, and renders the panel to PNG pictures with the cairo supplier:
// every row open, selection mode with some paths chosen, and a search. Last it stacks the clip's
// panels in the three-section container, as a host's clip window does, and renders that, and
// opens the display-settings dialog over it, makes a custom schema there and renders the dialog as
// it is shown.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <korvelxmp/XMPMeta.h>
#include <qelcore/FileSupport.h>
#include <qelmediatypes/TickTime.h>
#include <qelmetadata/CustomSchemas.h>
#include <qelmetadata/MetaDataProvider.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/Providers.h>
#include <qelmetadataui/Library.h>
#include <qelmetadataui/MetadataPreferencesDialog.h>
#include <qelmetadataui/MetadataView.h>
#include <qelmetadataui/TextTranscriptEditorView.h>
#include <qelmetadataui/TriSectionSplitterView.h>
#include <qelmetadataui/XMPIcons.h>
#include <qelmetadataui/YarnelScriptView.h>
#include <qelui/controls/UI_MultiColumnTree.h>
#include <qelui/pictor/CairoSupplier.h>
#include <qelui/pictor/Theme.h>
#include <qelui/testing/ModalRunner.h>
#include <qelui/testing/RootWindow.h>

#include "DemoOptions.h"

namespace fs = std::filesystem;
using qelcore::utility::UTF8to16;

namespace {

// The clip's in and out points in the sections picture, in seconds of media time.
constexpr std::int64_t kInPointSeconds = 2;
constexpr std::int64_t kOutPointSeconds = 5;
constexpr std::int64_t kTicksPerSecond = qelmediatypes::TickTime::kTicksPerSecond;

// Lines the mouse wheel scrolls for the second picture: past the simple schemas at the top.
constexpr float kScrollLines = 36.0f;

constexpr std::size_t kBytesPerMiB = 1024u * 1024u;

// Starts the library for the lifetime of the scope.
class LibraryScope {
 public:
  LibraryScope() { qelmetadataui::Initialize(); }
  ~LibraryScope() { qelmetadataui::Terminate(); }
  LibraryScope(LibraryScope const&) = delete;
  LibraryScope& operator=(LibraryScope const&) = delete;
};

// Opens every row of the panel's tree, as a user clicking each disclosure triangle would, in one
// walk over the displayed rows: opening a row displays its children right behind it, so the walk
// comes to them next. The tree lays out once, when the walk is over.
void OpenEveryRow(qelmetadataui::MetadataView& view) {
  auto* tree = dynamic_cast<qelui::controls::UI_MultiColumnTree*>(view.ChildGet(0).get());
  if (tree == nullptr) return;
  qelui::controls::UI_MultiColumnTree::ScDeferLayoutForOpenAndCloseRow const once(tree);
  auto const& rows = tree->GetOpenedRows();
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if ((*it)->CountChildRows() > 0 && !tree->IsRowOpen(*it)) tree->ToggleRowByUser(*it);
  }
}

// Paints the window into a new picture on the theme's window background and writes it.
bool WritePicture(qelui::testing::RootWindow const& window,
                  qelui::pictor::CairoSupplier const& supplier, int width, int height,
                  fs::path const& file, char const* what) {
  auto surface = supplier.CreateCairoSurface(width, height);
  surface->Clear(qelui::pictor::GetColor(qelui::pictor::kTheme_WindowBackground));
  window.Paint(surface.get());
  if (!surface->WritePNG(file.string())) {
    std::fprintf(stderr, "error: cannot write %s\n", file.string().c_str());
    return false;
  }
  std::printf("wrote %s  (%s)\n", file.string().c_str(), what);
  return true;
}

// True when the provider read an XMP packet with at least one property. A file without a packet
// gives an empty XMP object, an unreadable or malformed one none at all.
bool HoldsMetadata(boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider) {
  qelmetadata::MetaDataReadAccess access(provider);
  auto const* xmp = korvel::xmp::XMPMeta::FromRef(*access);
  return xmp != nullptr && xmp->CountSchemas() > 0;
}

// Why the provider shows no metadata of its file, as the user is told; empty when it has some.
std::string WhyNoMetadata(boost::shared_ptr<qelmetadata::FileProvider> const& provider) {
  using qelmetadata::FileReadStatus;
  switch (provider->GetReadStatus()) {
    case FileReadStatus::kRead:
      return HoldsMetadata(provider) ? std::string() : "holds no XMP metadata";
    case FileReadStatus::kMissing:
      return "no such file";
    case FileReadStatus::kBrokenLink:
      return "a symbolic link to a missing file";
    case FileReadStatus::kNotRegularFile:
      return "not a regular file (a folder, FIFO or device)";
    case FileReadStatus::kPermissionDenied:
      return "permission denied";
    case FileReadStatus::kTooLarge:
      return "its XMP is larger than the limit of " +
             std::to_string(provider->GetMaxPacketSize() / kBytesPerMiB) + " MiB";
    case FileReadStatus::kNotXMP:
      return "not XMP that can be read";
    case FileReadStatus::kReadFailed:
      break;
  }
  return "cannot be read";
}

// Some leaves of the provider's first schemas, for the selection picture.
std::set<qelmetadata::Path> SomeLeaves() {
  std::set<qelmetadata::Path> chosen;
  auto const schemas = qelmetadata::CommonSchemaDefinitions();
  int schemaIndex = 0;
  for (auto it = schemas.first; it != schemas.second && schemaIndex < 3; ++it, ++schemaIndex) {
    auto const leaves = qelmetadata::DescendantLeafPaths(*it);
    int taken = 0;
    for (auto leaf = leaves.first; leaf != leaves.second && taken < 2 + schemaIndex; ++leaf, ++taken) {
      chosen.insert(*leaf);
    }
  }
  return chosen;
}

// The clip window of a host: the metadata panel on top, then the speech transcript and the script
// dialogue, each in a section of the three-section container, with the "Powered By XMP" logo in
// the metadata section's header.
boost::intrusive_ptr<qelmetadataui::TriSectionSplitterView> BuildClipSections(
    boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider,
    qelui::pictor::SupplierInterface const* supplier, std::string const& file) {
  boost::intrusive_ptr<qelmetadataui::MetadataView> panel(new qelmetadataui::MetadataView());
  panel->SetProvider(provider);
  boost::intrusive_ptr<qelmetadataui::TextTranscriptEditorView> transcript(
      new qelmetadataui::TextTranscriptEditorView(provider));
  // The clip's marked range, which the transcript shows behind the words spoken in it.
  transcript->SetInPoint(qelmediatypes::TickTime::TicksToTime(kInPointSeconds * kTicksPerSecond));
  transcript->SetOutPoint(qelmediatypes::TickTime::TicksToTime(kOutPointSeconds * kTicksPerSecond));
  boost::intrusive_ptr<qelmetadataui::YarnelScriptView> script(new qelmetadataui::YarnelScriptView(provider));
  boost::intrusive_ptr<qelmetadataui::TriSectionSplitterView> sections(
      new qelmetadataui::TriSectionSplitterView(panel, transcript, script));
  sections->SetSectionPrimaryText(0, u"Metadata");
  sections->SetSectionSecondaryText(0, UTF8to16(fs::path(file).filename().string()));
  sections->SetSectionImages(0, qelmetadataui::utility::GetXMPIconLight(supplier),
                             qelmetadataui::utility::GetXMPIconDark(supplier));
  sections->SetSectionPrimaryText(1, u"Speech Transcript");
  sections->SetSectionPrimaryText(2, u"Script");
  return sections;
}

}  // namespace

// In the settings dialog, as a user would: New Schema "Shots", then its Add Property button for a
// text property "Take"; the schema row is opened and the tree scrolled down to both rows and
// sideways to their right ends, where their buttons are.
void AddCustomSchema(qelui::testing::ModalSession& session, qelui::controls::UI_MultiColumnTree& tree) {
  using qelui::testing::ModalRunner;
  using qelui::testing::ModalSession;
  ModalRunner::Queue([](ModalSession& input) {
    input.TypeInto("inputTextEdit", u"Shots");
    input.ClickOK();
  });
  session.Click("new_schema_button");
  if (tree.CountTopLevelRows() == 0) return;
  auto const schemaRow = tree.GetTopLevelRow(tree.CountTopLevelRows() - 1);
  tree.ScrollRowIntoView(schemaRow);
  auto const cell = schemaRow->GetCellView(0);
  if (!cell || cell->ChildCount() < 2) return;  // the check box, then the Add Property button
  ModalRunner::Queue([](ModalSession& add) {
    add.TypeInto("nameTextEdit", u"Take");
    ModalRunner::Queue([](ModalSession& menu) { menu.ChooseText(u"Text"); });
    add.Click("columnTypePopup");
    add.Click("okButton");
  });
  session.Click(cell->ChildGet(1).get());
  tree.ToggleRowByUser(schemaRow);
  if (schemaRow->CountChildRows() > 0) tree.ScrollRowIntoView(schemaRow->GetChildRow(0));
  for (int notch = 0; notch < 4; ++notch) {
    session.Wheel(&tree, 1, qelui::ui::ModifierFlags(qelui::ui::kModifier_Shift));
  }
}

// Runs the display-settings dialog over parent with the sample's leaves chosen; the dialog's
// modal run hands it to a handler that makes a custom schema with a property, paints the dialog at
// its own size and clicks OK. Then, as a host must, it writes the schemas the dialog changed, so
// that the property is there at the next start. The settings folder is one inside the output
// folder that stays unmade unless the user saves a setting.
bool WriteSettingsDialogPicture(qelui::pictor::CairoSupplier& supplier, qelui::ui::UI_Node* parent,
                                fs::path const& out) {
  fs::path const file = out / "settings-dialog.png";
  bool written = false;
  qelui::testing::ModalRunner::Queue([&](qelui::testing::ModalSession& session) {
    if (auto* tree = session.Find<qelui::controls::UI_MultiColumnTree>("properties")) AddCustomSchema(session, *tree);
    qelcore::geom::RectT<float> const r = session.GetDialog()->UI_GetLocalRectF(false);
    auto surface = supplier.CreateCairoSurface(static_cast<int>(r.width), static_cast<int>(r.height));
    surface->Clear(qelui::pictor::GetColor(qelui::pictor::kTheme_WindowBackground));
    qelui::pictor::Pictor pictor(&supplier, surface.get());
    session.GetDialog()->UI_Draw(&pictor);
    written = surface->WritePNG(file.string());
    session.ClickOK();
  });
  std::set<qelmetadata::Path> chosen = SomeLeaves();
  std::set<boost::shared_ptr<qelmetadata::SchemaDefinition>> modified;
  try {
    qelmetadataui::DoMetadataPreferencesDialog(
        chosen, &supplier, parent, modified, UTF8to16((out / "display-settings").string()),
        qelmetadata::CommonSchemaDefinitions(), std::set<qelmetadata::Path>(), {}, {}, false);
  } catch (std::exception const& error) {
    std::fprintf(stderr, "error: the display-settings dialog ended: %s\n", error.what());
    return false;
  }
  // The dialog writes only a new schema's file; properties added or removed are the host's to keep.
  bool kept = true;
  for (auto const& schema : modified) {
    try {
      qelmetadata::RewriteSchemaFile(schema);
    } catch (std::exception const& error) {
      std::fprintf(stderr, "error: cannot keep the schema %s: %s\n",
                   qelcore::utility::UTF16to8(schema->label).c_str(), error.what());
      kept = false;
    }
  }
  if (!written) {
    std::fprintf(stderr, "error: cannot write %s\n", file.string().c_str());
    return false;
  }
  std::printf("wrote %s  (the display-settings dialog)\n", file.string().c_str());
  return kept;
}

int main(int argc, char** argv) {
  demo::Options options;
  std::string error;
  if (!demo::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "error: %s\n%s", error.c_str(), demo::Usage(argv[0]).c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", demo::Usage(argv[0]).c_str());
    return 0;
  }

  std::error_code ec;
  fs::create_directories(options.outputFolder, ec);
  if (!fs::is_directory(options.outputFolder, ec)) {
    std::fprintf(stderr, "error: cannot create the output folder %s\n", options.outputFolder.c_str());
    return 1;
  }

  // The demo's own folder of custom schemas, begun afresh so that every run shows the same dialog;
  // the metadata framework loads what it holds when the library starts.
  fs::path const customSchemas = fs::path(options.outputFolder) / "custom-schemas";
  fs::remove_all(customSchemas, ec);
  qelmetadata::SetCustomDefinitionsUserDirectory(UTF8to16(customSchemas.string()));

  LibraryScope library;

  // The host opens the file's metadata the way the panel does, to tell the user when there is
  // none and why; a media file's metadata may come from the sidecar beside it.
  boost::shared_ptr<qelmetadata::FileProvider> provider(
      new qelmetadata::FileProvider(UTF8to16(options.file)));
  std::string const why = WhyNoMetadata(provider);
  if (!why.empty()) {
    std::string const source = qelcore::utility::UTF16to8(provider->GetSourcePath());
    std::string const read = source.empty() || source == options.file ? "" : " (sidecar " + source + ")";
    std::fprintf(stderr, "error: %s%s: %s\n", options.file.c_str(), read.c_str(), why.c_str());
    return 1;
  }

  qelui::pictor::CairoSupplier supplier;
  float const width = static_cast<float>(options.width);
  float const height = static_cast<float>(options.height);
  auto window = qelui::testing::RootWindow::Create(width, height, &supplier);
  boost::intrusive_ptr<qelmetadataui::MetadataView> panel(new qelmetadataui::MetadataView());
  window->ChildPushBack(panel);
  panel->UI_SetLocalRectF(qelcore::geom::RectT<float>(0, 0, width, height));
  // The panel shows the provider the host has just read, as the clip's sections below do: the
  // file is read once.
  panel->SetProvider(provider);
  OpenEveryRow(*panel);

  fs::path const out(options.outputFolder);
  bool ok = WritePicture(*window, supplier, options.width, options.height, out / "panel.png",
                         "every row open");

  // Further down: structures and arrays (history events, tracks, the script dialogue).
  qelcore::geom::PointT<float> const middle(width / 2, height / 2);
  window->Wheel(middle, kScrollLines);
  ok = WritePicture(*window, supplier, options.width, options.height, out / "panel-scrolled.png",
                    "scrolled to the structures and arrays") && ok;
  window->Wheel(middle, -kScrollLines);

  {
    qelmetadataui::MetadataView::SuspendTreeRebuild suspend(panel.get());
    panel->SetSelectedPaths(SomeLeaves());
    panel->SetAllowPropertySelection(true);
  }
  OpenEveryRow(*panel);
  ok = WritePicture(*window, supplier, options.width, options.height,
                    out / "panel-selection.png", "selection mode, some paths chosen") && ok;

  {
    // Two changes, one rebuild.
    qelmetadataui::MetadataView::SuspendTreeRebuild suspend(panel.get());
    panel->SetAllowPropertySelection(false);
    panel->SetRapidFindString(UTF8to16(options.searchText));
  }
  ok = WritePicture(*window, supplier, options.width, options.height, out / "panel-search.png",
                    ("searching for \"" + options.searchText + "\"").c_str()) && ok;

  window->ChildRemove(panel.get());
  auto const sections = BuildClipSections(provider, &supplier, options.file);
  window->ChildPushBack(sections);
  sections->UI_SetLocalRectF(qelcore::geom::RectT<float>(0, 0, width, height));
  ok = WritePicture(*window, supplier, options.width, options.height, out / "sections.png",
                    "panel, transcript and script in three sections") && ok;
  ok = WriteSettingsDialogPicture(supplier, window.get(), out) && ok;
  return ok ? 0 : 1;
}
