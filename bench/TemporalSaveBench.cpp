// The temporal framework's save of a long speech track (5,000 and 45,000 words) after one edit in
// the middle of it: a word's text changed, a word removed, a word added. Each iteration makes the
// edit, then TrackListChanged and PrepareForSave; the edit is undone outside the timing (a removed
// word comes back, an added one goes), so that every iteration saves the same kind of change.

#include <benchmark/benchmark.h>
#include <iterator>
#include <string>
#include <vector>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPNamespaces.h>
#include <qeltemporalxmp/XMPDocOpsTemporal.h>

namespace {

namespace ns = korvel::xmp::ns;

/// A packet whose one track, of type Speech at one frame a millisecond, holds count words of half
/// a second each.
std::string SpeechPacket(int count) {
  std::string markers;
  for (int i = 0; i < count; ++i) {
    markers += "<rdf:li rdf:parseType=\"Resource\"><xmpDM:startTime>" + std::to_string(i * 500) +
               "</xmpDM:startTime><xmpDM:duration>500</xmpDM:duration><xmpDM:name>w" +
               std::to_string(i) + "</xmpDM:name><xmpDM:speaker>Anna</xmpDM:speaker>"
               "<xmpDM:probability>80</xmpDM:probability></rdf:li>";
  }
  return std::string("<x:xmpmeta xmlns:x=\"") + ns::kPacketWrapper + "\"><rdf:RDF xmlns:rdf=\"" +
         ns::kRDF + "\"><rdf:Description rdf:about=\"\" xmlns:xmpDM=\"" + ns::kXMPDynamicMedia +
         "\"><xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType=\"Resource\"><xmpDM:trackType>Speech"
         "</xmpDM:trackType><xmpDM:frameRate>f1000</xmpDM:frameRate><xmpDM:markers><rdf:Seq>" +
         markers +
         "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks></rdf:Description>"
         "</rdf:RDF></x:xmpmeta>";
}

enum class Edit { kText, kRemove, kAdd };

/// The timed save, apart from the untimed one that undoes the edit (and a function of its own, so
/// that an instruction count can be taken of it alone).
[[gnu::noinline]] void SaveEdit(XMPDocOpsTemporal& doc) {
  doc.TrackListChanged();
  doc.PrepareForSave(nullptr, 0);
}

void Save(benchmark::State& state, Edit edit) {
  int const count = static_cast<int>(state.range(0));
  korvel::xmp::XMPMetaPtr const xmp = korvel::xmp::XMPMeta::Parse(SpeechPacket(count));
  XMPDocOpsTemporal doc;
  doc.OpenXMP(xmp->Ref(), "", 0);
  XMPTrack& track = *doc.FirstTrackOfType("Speech");
  auto const middle = [&track, count] {
    return std::next(track.MarkerListIteratorBegin(), count / 2);
  };
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Found outside the timing: stepping to the middle of the list walks half of it.
    MarkerListIterator const target = middle();
    XMPTemporalMetadataInfo const word = target->second;
    state.ResumeTiming();
    MarkerListIterator added;
    switch (edit) {
      case Edit::kText:
        target->second.SetMarkerField(XMPTemporalMetadataInfo::kInfoField_Name,
                                      ++i % 2 ? "quay" : "jetty");
        break;
      case Edit::kRemove: track.RemoveMarker(target); break;
      case Edit::kAdd: added = track.AddMarker(target, word); break;
    }
    SaveEdit(doc);
    state.PauseTiming();
    if (edit == Edit::kRemove) track.AddMarker(middle(), word);
    if (edit == Edit::kAdd) track.RemoveMarker(added);
    doc.TrackListChanged();
    doc.PrepareForSave(nullptr, 0);
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(Save, text, Edit::kText)->Arg(5000)->Arg(45000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Save, remove, Edit::kRemove)->Arg(5000)->Arg(45000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Save, add, Edit::kAdd)->Arg(5000)->Arg(45000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
