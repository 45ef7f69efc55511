#pragma once
// The script view: a read-only panel showing the screenplay dialogue stored in a clip's XMP (the
// "dialogSequence" array of the XMP Script schema, items with a "character" and a "dialog"
// field). Consecutive items of one speaker are joined into one line; each line shows the speaker's
// name in brackets followed by the dialogue, wrapped to the view's width. The host can switch
// providers, highlight a search term, and ask whether the clip has any dialogue. The view has a
// vertical scroll bar, follows the mouse wheel and never takes the keyboard focus.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Geometry.h>
#include <qelcore/Strings.h>
#include <qelui/pictor/Pictor.h>
#include <qelui/ui/Messages.h>
#include <qelui/ui/UI_Node.h>
#include <qelmetadataui/Export.h>

struct __XMPMeta__;
template <class tStringObj>
class TXMPMeta;

namespace qelmetadata {
class MetaDataProvider;
}
namespace qelui {
namespace controls {
class UI_ScrollBar;
}
}  // namespace qelui

namespace qelmetadataui {

/// One line of dialogue: a speaker and what the speaker says (possibly joined from several
/// consecutive items), with the search hits and the wrapped pieces the view caches for it.
class ScriptLine {
 public:
  using Hit = std::pair<std::size_t, std::size_t>;

  ScriptLine(qelcore::U16String character, qelcore::U16String dialog)
      : character(std::move(character)), dialog(std::move(dialog)) {}

  qelcore::U16String const& GetCharacter() const { return character; }
  qelcore::U16String const& GetDialog() const { return dialog; }
  /// Replaces the dialogue; the hits and the wrapped pieces no longer apply and are dropped.
  void SetDialog(qelcore::U16String const& text) {
    dialog = text;
    hits.clear();
    wrappedLines.clear();
  }
  /// The measured width of the speaker's name; 0 until measured.
  float GetCharacterWidth() const { return characterWidth; }
  void SetCharacterWidth(float width) { characterWidth = width; }
  /// The pieces of the dialogue shown on successive rows; together they are the dialogue.
  std::size_t GetWrappedLineCount() const { return wrappedLines.size(); }
  /// The piece at index; the empty text past the end.
  qelcore::U16String const& GetWrappedLine(std::size_t index) const;
  /// The search hits as (start, end) code-unit positions of the dialogue, end exclusive,
  /// ascending and not overlapping.
  std::vector<Hit> const& GetHits() const { return hits; }

 private:
  friend class YarnelScriptView;

  std::vector<Hit> hits;
  qelcore::U16String character;
  qelcore::U16String dialog;
  float characterWidth = 0.0f;
  std::vector<qelcore::U16String> wrappedLines;
};

/// The dialogue lines of a view and whether their cached layout and hits still apply.
struct ScriptContent {
  std::vector<ScriptLine> lines;
  /// The wrapped pieces and name widths fit the current view size.
  bool layoutValid = false;
  /// Every line's hits belong to the current search term.
  bool hitsValid = false;
};

class QELMETADATAUI_API YarnelScriptView : public qelui::ui::UI_SubView {
 public:
  using ProviderP = boost::shared_ptr<qelmetadata::MetaDataProvider>;

  /// A view showing provider's dialogue (none for an empty pointer).
  explicit YarnelScriptView(ProviderP const& provider = ProviderP());
  /// Silences the view's registration with its provider before the view goes away.
  ~YarnelScriptView() override;

  /// Shows another provider's dialogue. The same provider object changes nothing (no re-read);
  /// the registration with the previous provider is silenced.
  void ResetMetadataProvider(ProviderP const& provider);
  /// Highlights the occurrences of term, compared case-folded; an empty term highlights nothing.
  /// A term equal to the current one once folded changes nothing.
  void SetCurrentSearchTerm(qelcore::U16String const& term);
  /// The search term as stored: case-folded.
  qelcore::U16String const& CurrentSearchTerm() const { return searchTerm; }
  /// True when the view holds at least one line of dialogue.
  bool HasYarnelData() const { return !script.lines.empty(); }

  /// Paints the lines, the scroll bar over them and the frame.
  void UI_Draw(qelui::pictor::Pictor* pictor) const override;
  /// The wheel scrolls the lines while the scroll bar is enabled; other events go to the base.
  bool UI_DoMouseEvent(qelui::ui::UI_Node* target, qelui::ui::MouseEvent const& event) override;
  /// Never: the view offers nothing to type into.
  bool UI_WantsKeyboardFocus() const override { return false; }
  /// Places the scroll bar at the right edge and makes the next paint wrap the lines anew.
  void UI_SizeChanged(qelui::ui::RectT<float> const& bounds) override;

 protected:
  using SXMPMeta = TXMPMeta<std::string>;

  // Reading the dialogue.
  void OnMetadataChanged(__XMPMeta__* xmp);
  static void ReadDialogueSequence(SXMPMeta meta, ScriptContent& script);
  static void AppendDialogue(ScriptContent& script, qelcore::U16String const& character,
                             qelcore::U16String const& dialog);
  static void RegisterScriptNamespaces();

  // Search.
  static void FindSearchHits(ScriptLine& line, qelcore::U16String const& term);
  void UpdateSearchHits() const;

  // Layout and drawing.
  void DrawLines(qelui::pictor::Pictor* pictor) const;
  void LayoutLines(qelui::pictor::Pictor* pictor) const;
  void SetupFont(qelui::pictor::Pictor* pictor) const;
  void DrawHighlightedText(qelui::pictor::Pictor* pictor, qelui::pictor::BrushP const& textBrush,
                           qelui::pictor::BrushP const& markBrush,
                           qelui::pictor::FontP const& lineFont, qelcore::U16String const& piece,
                           std::int32_t pieceOffset, qelui::pictor::PointT<float> point,
                           ScriptLine const& line) const;
  void ScrollToShow(float y) const;

  // Fields. A paint lays the lines out and finds their hits lazily, so what it caches is mutable.
  boost::intrusive_ptr<qelui::controls::UI_ScrollBar> scrollBar;
  ProviderP provider;
  mutable qelui::ui::RectT<float> lastTextRect;
  qelcore::U16String searchTerm;
  boost::shared_ptr<boost::function<void(__XMPMeta__*)>> metadataChangedNotifier;
  mutable qelcore::U16String speakerPrefix;
  mutable qelcore::U16String speakerSuffix;
  mutable float speakerPrefixWidth = 0.0f;
  mutable float speakerSuffixWidth = 0.0f;
  mutable qelui::pictor::FontP font;
  mutable ScriptContent script;
  /// The repaint function registered with the scroll bar; emptied by the destructor, since the
  /// bar may outlive the view in another holder's hands.
  qelui::ui::MessageNotifier scrollBarNotifier;
};

using YarnelScriptViewP = boost::intrusive_ptr<YarnelScriptView>;

}  // namespace qelmetadataui
