// The script view's model and input: reading the dialogue from the provider's XMP, joining the
// items of one speaker, the search hits, the provider subscription, the wheel and the scroll bar's
// place. Layout and drawing are in YarnelScriptViewDrawing.cpp.

#include <qelmetadataui/YarnelScriptView.h>

#include <algorithm>
#include <cmath>
#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <korvelxmp/XMPNamespaces.h>
#include <qelmetadata/MetaDataProvider.h>
#include <qelui/controls/UI_ScrollBar.h>

#include "binding/XMPClient.h"
#include "timedtext/ScriptViewText.h"

namespace qelmetadataui {

using qelcore::U16String;
using qelcore::U8String;
using qelui::controls::UI_ScrollBar;

namespace {

namespace ns = korvel::xmp::ns;

constexpr char kDialogSequence[] = "dialogSequence";
constexpr char kCharacterField[] = "character";
constexpr char kDialogField[] = "dialog";

/// The bar the view scrolls with: vertical.
constexpr unsigned long kScrollBarFlags = UI_ScrollBar::kVertical;

}  // namespace

U16String const& ScriptLine::GetWrappedLine(std::size_t index) const {
  static U16String const kNone;
  return index < wrappedLines.size() ? wrappedLines[index] : kNone;
}

// ---- Construction and provider -----------------------------------------------------------------

YarnelScriptView::YarnelScriptView(ProviderP const& initialProvider) {
  scrollBar = new UI_ScrollBar(qelcore::utility::Flags<unsigned long>(kScrollBarFlags));
  scrollBarNotifier = boost::make_shared<boost::function<void(qelui::ui::MessageT<UI_Node>*)>>(
      [this](qelui::ui::MessageT<UI_Node>*) { UI_Invalidate(); });
  scrollBar->NotifyWhenChanged(scrollBarNotifier);
  scrollBar->NotifyWhenChangedInteractively(scrollBarNotifier);
  scrollBar->UI_Show(true);
  ChildPushBack(scrollBar);
  ResetMetadataProvider(initialProvider);
}

YarnelScriptView::~YarnelScriptView() {
  if (metadataChangedNotifier) metadataChangedNotifier->clear();
  if (scrollBarNotifier) scrollBarNotifier->clear();
}

void YarnelScriptView::ResetMetadataProvider(ProviderP const& newProvider) {
  if (newProvider == provider) return;
  provider = newProvider;
  // The old provider keeps its registration; emptied, it reaches nothing any more.
  if (metadataChangedNotifier) metadataChangedNotifier->clear();
  metadataChangedNotifier.reset();
  if (provider) {
    metadataChangedNotifier = boost::make_shared<boost::function<void(__XMPMeta__*)>>(
        boost::bind(&YarnelScriptView::OnMetadataChanged, this, boost::placeholders::_1));
    provider->NotifyWhenMetaDataChanged(metadataChangedNotifier);
  }
  qelmetadata::MetaDataReadAccess access(provider);
  OnMetadataChanged(*access);
}

// ---- Reading the dialogue ----------------------------------------------------------------------

void YarnelScriptView::OnMetadataChanged(__XMPMeta__* xmp) {
  if (xmp != nullptr) {
    SXMPMeta const meta(xmp);
    ReadDialogueSequence(SXMPMeta(meta), script);
  } else {
    script.lines.clear();
    script.layoutValid = false;
    script.hitsValid = false;
  }
  UI_Invalidate();
  lastTextRect = qelui::ui::RectT<float>();
  scrollBar->SetExtent(UI_ScrollBar::Range(0.0f, 0.0f));
}

void YarnelScriptView::RegisterScriptNamespaces() {
  try {
    std::string registered;
    SXMPMeta::RegisterNamespace(ns::kXMPDynamicMedia, "xmpDM", &registered);
    SXMPMeta::RegisterNamespace(ns::kDublinCore, "dc", &registered);
    SXMPMeta::RegisterNamespace(ns::kXMPScript, "xmpScript", &registered);
  } catch (...) {
    // A refused registration leaves the later ones undone; reading needs no prefix of its own.
  }
}

void YarnelScriptView::ReadDialogueSequence(SXMPMeta meta, ScriptContent& content) {
  content.lines.clear();
  content.layoutValid = false;
  content.hitsValid = false;
  RegisterScriptNamespaces();
  try {
    XMP_Index const count = meta.CountArrayItems(ns::kXMPScript, kDialogSequence);
    for (XMP_Index i = 1; i <= count; ++i) {
      std::string itemPath;
      SXMPUtils::ComposeArrayItemPath(ns::kXMPScript, kDialogSequence, i, &itemPath);
      XMP_OptionBits options = 0;
      // A field that is missing (or an item that is no structure) reads as empty text.
      std::string character;
      std::string dialog;
      meta.GetStructField(ns::kXMPScript, itemPath.c_str(), ns::kXMPScript, kCharacterField,
                          &character, &options);
      meta.GetStructField(ns::kXMPScript, itemPath.c_str(), ns::kXMPScript, kDialogField, &dialog,
                          &options);
      AppendDialogue(content, qelcore::utility::UTF8to16(character),
                     qelcore::utility::UTF8to16(dialog));
    }
  } catch (XMP_Error const&) {
    // Malformed dialogue ends the reading without a message; the lines read before it stay.
  }
}

void YarnelScriptView::AppendDialogue(ScriptContent& content, U16String const& character,
                                      U16String const& dialog) {
  if (character.empty() && dialog.empty()) return;
  if (!content.lines.empty() && content.lines.back().character == LimitScriptText(character)) {
    ScriptLine& last = content.lines.back();
    // Appended in place: a long run of one speaker's items costs their total length, not its
    // square.
    AppendLimitedScriptText(last.dialog, U16String(1, u' '));
    AppendLimitedScriptText(last.dialog, dialog);
    last.hits.clear();
    last.wrappedLines.clear();
    return;
  }
  content.lines.emplace_back(LimitScriptText(character), LimitScriptText(dialog));
}

// ---- Search ------------------------------------------------------------------------------------

void YarnelScriptView::SetCurrentSearchTerm(U16String const& term) {
  U16String folded = qelcore::utility::FoldCase(term);
  if (folded == searchTerm) return;
  searchTerm = std::move(folded);
  script.hitsValid = false;
  UI_Invalidate();
}

void YarnelScriptView::FindSearchHits(ScriptLine& line, U16String const& term) {
  line.hits.clear();
  if (term.empty()) return;
  U16String const folded = qelcore::utility::FoldCase(line.dialog);
  for (std::size_t p = folded.find(term); p != U16String::npos;
       p = folded.find(term, p + term.size())) {
    line.hits.emplace_back(p, p + term.size());
  }
}

void YarnelScriptView::UpdateSearchHits() const {
  for (ScriptLine& line : script.lines) FindSearchHits(line, searchTerm);
  script.hitsValid = true;
}

// ---- Input and size ----------------------------------------------------------------------------

bool YarnelScriptView::UI_DoMouseEvent(UI_Node* target, qelui::ui::MouseEvent const& event) {
  float const delta = event.GetMouseWheelDelta();
  if (event.GetAction() == qelui::ui::kMouseAction_Wheel && delta != 0.0f &&
      event.GetMouseWheelAxis() == qelui::ui::kWheelAxis_Vertical && !scrollBar->UI_IsDisabled()) {
    scrollBar->DoScroll(delta > 0.0f, false, std::fabs(delta));
    return true;
  }
  return UI_SubView::UI_DoMouseEvent(target, event);
}

void YarnelScriptView::UI_SizeChanged(qelui::ui::RectT<float> const& bounds) {
  float const barWidth = UI_ScrollBar::GetDefaultSize();
  float const barX = std::max(0.0f, bounds.x + bounds.width - barWidth);
  scrollBar->UI_SetLocalRectF(qelui::ui::RectT<float>(barX, 0.0f, barWidth, bounds.height));
  UI_SubView::UI_SizeChanged(bounds);
  script.layoutValid = false;
  UI_Invalidate();
}

}  // namespace qelmetadataui
