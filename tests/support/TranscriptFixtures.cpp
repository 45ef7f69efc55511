/*
 * Turns lists of words into an XMP speech track with a provider over it, and turns a painted view
 * into lines of text that a test can compare. Words from Spoken, Timed or NumberedWords go through
 * SpeechTrackBody, which places those without a start time one after another, and
 * TranscriptProvider passes the body on to ProviderFromPacket. For drawing, PaintAlone records one
 * view on a surface of its own and VisibleDrawingOf lists that surface's visible calls.
 */
#include "TranscriptFixtures.h"

#include <sstream>
#include <utility>

#include <qelcore/Strings.h>

#include "MetadataFixtures.h"

namespace qeltest {

TranscriptWord Spoken(std::string text, std::string speaker) {
  TranscriptWord word;
  word.text = std::move(text);
  word.speaker = std::move(speaker);
  return word;
}

TranscriptWord Timed(std::string text, long startMs, long durationMs) {
  TranscriptWord word = Spoken(std::move(text));
  word.startMs = startMs;
  word.durationMs = durationMs;
  return word;
}

// Widening to 64 bits before multiplying avoids overflow where long has 32 bits. The division
// comes first, so the result is exact only if a second's ticks are a multiple of 1000.
qelmediatypes::TickTime Ms(long ms) {
  return qelmediatypes::TickTime::TicksToTime(static_cast<std::int64_t>(ms) *
                                              (qelmediatypes::TickTime::kTicksPerSecond / 1000));
}

std::string SpeechTrackBody(std::vector<TranscriptWord> const& words) {
  std::ostringstream body;
  // The marker times below are written as plain milliseconds, while XMP counts them in units of
  // this frame rate, so the constant has to match milliseconds.
  body << "<xmpMM:DocumentID>xmp.did:transcript-test</xmpMM:DocumentID>\n"
          "<xmpMM:InstanceID>xmp.iid:transcript-test-1</xmpMM:InstanceID>\n"
          "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
          " <xmpDM:trackName>Transcript</xmpDM:trackName>\n"
          " <xmpDM:trackType>Speech</xmpDM:trackType>\n"
          " <xmpDM:frameRate>f"
       << kTranscriptFramesPerSecond << "</xmpDM:frameRate>\n <xmpDM:markers><rdf:Seq>\n";
  // The end of the previous word, where a word without a start time begins. After a word timed at
  // 2000 for 300, the next untimed word starts at 2300. Start and duration fall back separately,
  // and given times are neither sorted nor checked, so gaps and overlaps are kept.
  long next = 0;
  for (TranscriptWord const& word : words) {
    long const start = word.startMs == kUnsetTime ? next : word.startMs;
    long const duration = word.durationMs == kUnsetTime ? kDefaultWordMs : word.durationMs;
    next = start + duration;
    // Word texts are inserted as XML source, so special characters in them must already be
    // entities.
    body << "  <rdf:li rdf:parseType=\"Resource\">"
         << "<xmpDM:startTime>" << start << "</xmpDM:startTime>"
         << "<xmpDM:duration>" << duration << "</xmpDM:duration>"
         << "<xmpDM:name>" << word.text << "</xmpDM:name>"
         << "<xmpDM:type>Speech</xmpDM:type>";
    // An empty speaker or probability leaves its element out altogether instead of writing an
    // empty one.
    if (!word.speaker.empty()) body << "<xmpDM:speaker>" << word.speaker << "</xmpDM:speaker>";
    if (!word.probability.empty()) {
      body << "<xmpDM:probability>" << word.probability << "</xmpDM:probability>";
    }
    if (!word.primary.empty() || !word.secondary.empty()) {
      body << "<xmpDM:cuePointParams><rdf:Seq>";
      // Skips an empty value, so a word with only a secondary value gets a list of one entry. The
      // check around this block keeps the list out when both are empty.
      auto param = [&body](char const* key, std::string const& value) {
        if (value.empty()) return;
        body << "<rdf:li rdf:parseType=\"Resource\"><xmpDM:key>" << key
             << "</xmpDM:key><xmpDM:value>" << value << "</xmpDM:value></rdf:li>";
      };
      param("primary", word.primary);
      param("secondary", word.secondary);
      body << "</rdf:Seq></xmpDM:cuePointParams>";
    }
    body << "</rdf:li>\n";
  }
  body << " </rdf:Seq></xmpDM:markers>\n</rdf:li></rdf:Bag></xmpDM:Tracks>";
  return body.str();
}

boost::shared_ptr<qelmetadata::PacketProvider> TranscriptProvider(
    std::vector<TranscriptWord> const& words) {
  return ProviderFromPacket(SpeechTrackBody(words));
}

std::vector<TranscriptWord> NumberedWords(int n) {
  std::vector<TranscriptWord> words;
  for (int i = 0; i < n; ++i) {
    TranscriptWord word;
    std::string number = std::to_string(i);
    // Pads to three digits, so 7 gives "w007", 42 gives "w042" and 1000 gives "w1000". Without the
    // size test, the unsigned subtraction would wrap around for numbers of four digits or more.
    word.text = "w" + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
    words.push_back(word);
  }
  return words;
}

boost::intrusive_ptr<qelui::pictor::RecordingSurface> PaintAlone(
    qelui::pictor::RecordingSupplier const& supplier, qelui::ui::UI_Node const& view) {
  qelui::ui::RectT<float> const frame = view.UI_GetLocalRectF(true);
  // The casts drop fractions: a view 120.7 wide gets a surface 120 wide.
  auto surface = supplier.CreateRecordingSurface(static_cast<int>(frame.width),
                                                 static_cast<int>(frame.height));
  qelui::pictor::Pictor pictor(&supplier, surface.get());
  view.UI_Draw(&pictor);
  return surface;
}

std::vector<std::string> VisibleDrawingOf(qelui::pictor::RecordingSurface const& surface,
                                          int depth) {
  std::vector<std::string> drawing;
  for (qelui::pictor::SurfaceCall const& call : surface.VisibleDrawing()) {
    // A negative depth keeps every call; otherwise only calls at exactly that depth pass, not
    // deeper ones.
    if (depth >= 0 && call.depth != depth) continue;
    qelui::pictor::RectT<float> const r = call.DeviceRect();
    // to_string writes floats with six decimals, so an x of 10 reads "10.000000" and expected
    // lines must be spelled that way.
    std::string const where = "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " +
                              std::to_string(r.width) + ", " + std::to_string(r.height) + ")";
    std::string const color = std::to_string(call.color.red) + " " +
                              std::to_string(call.color.green) + " " +
                              std::to_string(call.color.blue);
    // The operation appears as its number. A call without text leaves two spaces between that
    // number and the rectangle.
    drawing.push_back(std::to_string(call.op) + " " + qelcore::utility::UTF16to8(call.text) + " " +
                      where + " " + color);
  }
  return drawing;
}

}  // namespace qeltest
