#pragma once
// Fixtures of the script view tests: dialogue packets, a view that shows its cached lines, and a
// view placed at a size.

#include <string>
#include <vector>
#include <boost/optional.hpp>
#include <qelmetadataui/YarnelScriptView.h>
#include <qelui/controls/UI_ScrollBar.h>

#include "support/MetadataFixtures.h"

namespace scripttest {

/// One item of "dialogSequence"; a field left unset is not written at all.
struct Item {
  boost::optional<std::string> character;
  boost::optional<std::string> dialog;
};

inline Item Say(std::string character, std::string dialog) { return Item{character, dialog}; }

/// The body of a packet whose script dialogue holds items, in order.
inline std::string DialogueBody(std::vector<Item> const& items) {
  std::string body = "<xmpScript:dialogSequence><rdf:Seq>";
  for (Item const& item : items) {
    body += "<rdf:li rdf:parseType=\"Resource\">";
    if (item.character)
      body += "<xmpScript:character>" + *item.character + "</xmpScript:character>";
    if (item.dialog) body += "<xmpScript:dialog>" + *item.dialog + "</xmpScript:dialog>";
    body += "</rdf:li>";
  }
  return body + "</rdf:Seq></xmpScript:dialogSequence>";
}

inline boost::shared_ptr<qelmetadata::PacketProvider> DialogueProvider(
    std::vector<Item> const& items) {
  return qeltest::ProviderFromPacket(DialogueBody(items));
}

/// The sample clip metadata shipped with the demo (a five-item script dialogue).
inline qelcore::U16String SampleClipPath() {
  return qelcore::utility::UTF8to16(qeltest::SourcePath("tools/samples/harbour-crossing.xmp"));
}

/// A script view that lets a test read what it holds.
class ProbeView : public qelmetadataui::YarnelScriptView {
 public:
  using YarnelScriptView::YarnelScriptView;
  std::vector<qelmetadataui::ScriptLine> const& Lines() const { return script.lines; }
  qelui::controls::UI_ScrollBar* Bar() const { return scrollBar.get(); }
  /// (character, dialog) of every line, in UTF-8.
  std::vector<std::pair<std::string, std::string>> Texts() const {
    std::vector<std::pair<std::string, std::string>> texts;
    for (auto const& line : script.lines) {
      texts.emplace_back(qelcore::utility::UTF16to8(line.GetCharacter()),
                         qelcore::utility::UTF16to8(line.GetDialog()));
    }
    return texts;
  }
};

using ProbeViewP = boost::intrusive_ptr<ProbeView>;

inline ProbeViewP MakeView(boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider,
                           float width = 300.0f, float height = 100.0f) {
  ProbeViewP view(new ProbeView(provider));
  view->UI_SetLocalRectF(qelui::ui::RectT<float>(0, 0, width, height));
  return view;
}

}  // namespace scripttest
