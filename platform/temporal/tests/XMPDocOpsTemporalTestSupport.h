/*
 * Composes XMP text from the inside out: marker items are joined into a string for a track, track
 * items into one for a packet, and the packet is parsed and opened as a document. The readers then
 * walk that document's iterators and return plain strings for comparison. Text goes in unescaped,
 * so arguments must already be valid XML.
 */
#pragma once
// Builders of the temporal document tests: XMP packets of tracks and markers, a document opened
// over a parsed packet, and the names and types read back from it.

#include <cstdint>
#include <string>
#include <vector>
#include <korvelxmp/XMPNamespaces.h>
#include <qelmediatypes/TickTime.h>
#include <qeltemporalxmp/XMPDocOpsTemporal.h>

namespace qeltemporalxmp {
namespace testsupport {

namespace ns = korvel::xmp::ns;
using korvel::xmp::XMPMeta;
using korvel::xmp::XMPMetaPtr;
using Info = XMPTemporalMetadataInfo;

constexpr std::int64_t kTicksPerSecond = qelmediatypes::TickTime::kTicksPerSecond;
// Integer division: 50 of these make two seconds as long as 25 divides the tick rate.
constexpr std::int64_t kTicksPerFrame25 = kTicksPerSecond / 25;

// Empty tracks leave out the whole xmpDM:Tracks property instead of writing an empty bag. The
// mediaManagement text becomes sibling properties ahead of it and may use the prefixes declared
// here.
inline std::string Packet(std::string const& tracks, std::string const& mediaManagement = "") {
  return std::string("<x:xmpmeta xmlns:x=\"") + ns::kPacketWrapper + "\"><rdf:RDF xmlns:rdf=\"" +
         ns::kRDF + "\"><rdf:Description rdf:about=\"\" xmlns:xmpDM=\"" + ns::kXMPDynamicMedia +
         "\" xmlns:xmpMM=\"" + ns::kXMPMediaManagement + "\" xmlns:stEvt=\"" + ns::kResourceEvent +
         "\" xmlns:dc=\"" + ns::kDublinCore + "\">" + mediaManagement +
         (tracks.empty() ? "" : "<xmpDM:Tracks><rdf:Bag>" + tracks + "</rdf:Bag></xmpDM:Tracks>") +
         "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// The track type is written even when empty; an empty rate, marker text or name leaves its element
// out.
inline std::string Track(std::string const& type, std::string const& rate,
                         std::string const& markers, std::string const& name = "") {
  std::string text =
      "<rdf:li rdf:parseType=\"Resource\"><xmpDM:trackType>" + type + "</xmpDM:trackType>";
  if (!name.empty()) text += "<xmpDM:trackName>" + name + "</xmpDM:trackName>";
  if (!rate.empty()) text += "<xmpDM:frameRate>" + rate + "</xmpDM:frameRate>";
  if (!markers.empty()) text += "<xmpDM:markers><rdf:Seq>" + markers + "</rdf:Seq></xmpDM:markers>";
  return text + "</rdf:li>";
}

inline std::string Marker(std::string const& fields) {
  return "<rdf:li rdf:parseType=\"Resource\">" + fields + "</rdf:li>";
}

/// A Speech marker: name, from start for duration (in frames).
inline std::string Word(std::string const& name, int start, int duration) {
  // Word("a", 25, 50) starts at frame 25 and ends at frame 75.
  return Marker("<xmpDM:startTime>" + std::to_string(start) + "</xmpDM:startTime><xmpDM:duration>" +
                std::to_string(duration) + "</xmpDM:duration><xmpDM:name>" + name +
                "</xmpDM:name><xmpDM:type>Speech</xmpDM:type>");
}

inline std::string Field(Info const& marker, int field) {
  std::string text;
  // A field the call leaves unwritten reads as empty text.
  marker.GetMarkerField(text, field);
  return text;
}

inline std::string TypeOf(XMPTrack const& track) {
  std::string type;
  track.GetTrackType(type);
  return type;
}

inline std::vector<std::string> TrackTypes(XMPDocOpsTemporal& doc) {
  std::vector<std::string> types;
  for (auto it = doc.TrackListIteratorBegin(); it != doc.TrackListIteratorEnd(); ++it) {
    types.push_back(TypeOf(*it));
  }
  return types;
}

inline std::vector<std::string> Names(XMPTrack& track) {
  std::vector<std::string> names;
  for (auto it = track.MarkerListIteratorBegin(); it != track.MarkerListIteratorEnd(); ++it) {
    // The iterator yields pairs, with the marker in second.
    names.push_back(Field(it->second, Info::kInfoField_Name));
  }
  return names;
}

/// A document opened over the parsed packet.
struct Opened {
  // Declared before doc, so it is built first and destroyed last.
  XMPMetaPtr xmp;
  XMPDocOpsTemporal doc;
  explicit Opened(std::string const& packet) : xmp(XMPMeta::Parse(packet)) {
    doc.OpenXMP(xmp->Ref(), "", 0);
  }
  // Needs a packet with at least one track, since the begin iterator is dereferenced untested.
  XMPTrack& First() { return *doc.TrackListIteratorBegin(); }
};

}  // namespace testsupport
}  // namespace qeltemporalxmp
