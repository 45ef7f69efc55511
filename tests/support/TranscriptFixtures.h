#pragma once
// Test helpers for the transcript view: a provider whose XMP holds one speech track of given
// words, and times in milliseconds.
//
//   auto provider = qeltest::TranscriptProvider({{"Good", "Anna"}, {"morning", "Anna"}});
//   boost::intrusive_ptr<TextTranscriptEditorView> view(new TextTranscriptEditorView(provider));
//
// Words without a time follow one another: each starts where the one before it ended and lasts
// kDefaultWordMs.

#include <string>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <qelmediatypes/TickTime.h>
#include <qelmetadata/Providers.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/ui/UI_Node.h>

namespace qeltest {

/// The track's frame rate: one frame a millisecond.
constexpr long kTranscriptFramesPerSecond = 1000;
constexpr long kDefaultWordMs = 500;
constexpr long kUnsetTime = -1;

/// One marker of the speech track. An empty probability, primary or secondary is not written.
struct TranscriptWord {
  std::string text;
  std::string speaker;
  long startMs = kUnsetTime;
  long durationMs = kUnsetTime;
  std::string probability = "80";
  std::string primary;
  std::string secondary;
};

/// A word of a speaker (none: empty) that follows the one before it.
TranscriptWord Spoken(std::string text, std::string speaker = std::string());
/// A word without a speaker from startMs, lasting durationMs.
TranscriptWord Timed(std::string text, long startMs, long durationMs);

/// A time of ms milliseconds.
qelmediatypes::TickTime Ms(long ms);

/// The xmpDM:Tracks property with one track of type "Speech" holding words, and the Media
/// Management document and instance ids.
std::string SpeechTrackBody(std::vector<TranscriptWord> const& words);

/// A provider over XMPPacket(SpeechTrackBody(words)).
boost::shared_ptr<qelmetadata::PacketProvider> TranscriptProvider(
    std::vector<TranscriptWord> const& words);

/// n words "w000", "w001", ... (four code units each up to 999) without a speaker, each
/// kDefaultWordMs long.
std::vector<TranscriptWord> NumberedWords(int n);

/// Paints view alone with supplier into a recording surface of the view's size.
boost::intrusive_ptr<qelui::pictor::RecordingSurface> PaintAlone(
    qelui::pictor::RecordingSupplier const& supplier, qelui::ui::UI_Node const& view);

/// What a paint drew that can show, one line a call: its kind, text, rectangle on the surface and
/// colour; only the calls made at depth saved states deep, unless depth is negative.
std::vector<std::string> VisibleDrawingOf(qelui::pictor::RecordingSurface const& surface,
                                          int depth = -1);

}  // namespace qeltest
