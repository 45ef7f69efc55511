/*
 * Turns a list of words into the XMP of a single speech track and wraps it in a provider. The word
 * makers leave times unset unless told otherwise, and SpeechTrackBody fills them in from a running
 * clock as it writes the markers.
 */
#include "TranscriptFixtures.h"

#include <sstream>
#include <utility>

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

qelmediatypes::TickTime Ms(long ms) {
  // The cast comes before the product, so it is computed in 64 bits even where long has 32.
  return qelmediatypes::TickTime::TicksToTime(static_cast<std::int64_t>(ms) *
                                              (qelmediatypes::TickTime::kTicksPerSecond / 1000));
}

std::string SpeechTrackBody(std::vector<TranscriptWord> const& words) {
  std::ostringstream body;
  // At 1000 frames a second a frame is a millisecond, so the times below are written without
  // conversion.
  body << "<xmpMM:DocumentID>xmp.did:transcript-test</xmpMM:DocumentID>\n"
          "<xmpMM:InstanceID>xmp.iid:transcript-test-1</xmpMM:InstanceID>\n"
          "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
          " <xmpDM:trackName>Transcript</xmpDM:trackName>\n"
          " <xmpDM:trackType>Speech</xmpDM:trackType>\n"
          " <xmpDM:frameRate>f"
       << kTranscriptFramesPerSecond << "</xmpDM:frameRate>\n <xmpDM:markers><rdf:Seq>\n";
  long next = 0;
  for (TranscriptWord const& word : words) {
    // Start and duration default separately. An untimed word, then one at 2000 for 300, then
    // another untimed one give 0 to 500, 2000 to 2300 and 2300 to 2800.
    long const start = word.startMs == kUnsetTime ? next : word.startMs;
    long const duration = word.durationMs == kUnsetTime ? kDefaultWordMs : word.durationMs;
    next = start + duration;
    // Strings are inserted as they stand, so they must already be valid XML character data.
    body << "  <rdf:li rdf:parseType=\"Resource\">"
         << "<xmpDM:startTime>" << start << "</xmpDM:startTime>"
         << "<xmpDM:duration>" << duration << "</xmpDM:duration>"
         << "<xmpDM:name>" << word.text << "</xmpDM:name>"
         << "<xmpDM:type>Speech</xmpDM:type>";
    if (!word.speaker.empty()) body << "<xmpDM:speaker>" << word.speaker << "</xmpDM:speaker>";
    if (!word.probability.empty()) {
      body << "<xmpDM:probability>" << word.probability << "</xmpDM:probability>";
    }
    // The sequence is written only when it will have an entry; with just one of the two set, param
    // skips the other.
    if (!word.primary.empty() || !word.secondary.empty()) {
      body << "<xmpDM:cuePointParams><rdf:Seq>";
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
    // Pads to three digits: 7 gives "w007" and 1000 gives "w1000". The size test keeps the
    // unsigned subtraction from wrapping for longer numbers.
    word.text = "w" + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
    words.push_back(word);
  }
  return words;
}

}  // namespace qeltest
