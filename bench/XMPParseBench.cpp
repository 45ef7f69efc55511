// Parse time of a 5 MB XMP packet (a speech transcript's markers, a script's dialogue and the
// usual schemas) against a bare expat pass over the same bytes: namespace processing on, no
// handlers. After the runs the program prints the ratio of the two times.
//
// Then packets that each declare 1,000 namespaces the process has not seen, all under the prefix
// "p", as files of many sources do: the parse time of the 40th such packet of the process against
// the 1st. After the runs the program prints their ratio.

#include <benchmark/benchmark.h>
#include <expat.h>
#include <cstdio>
#include <map>
#include <string>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPNamespaces.h>

namespace {

namespace ns = korvel::xmp::ns;

// 5 << 20 is 5,242,880 bytes; MakePacket aims for this size and lands near it, not exactly on it.
constexpr std::size_t kPacketSize = 5u << 20;

// Grows markers and dialogue as two separate strings in one loop, because each list must end up as
// one unbroken element in the packet.
std::string MakePacket() {
  std::string marker;
  std::string packet = std::string("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n") +
                       "<x:xmpmeta xmlns:x=\"" + ns::kPacketWrapper + "\">\n<rdf:RDF xmlns:rdf=\"" +
                       ns::kRDF + "\">\n";
  packet += std::string("<rdf:Description rdf:about=\"\" xmlns:dc=\"") + ns::kDublinCore +
            "\" xmlns:xmp=\"" + ns::kXMPBasic + "\" xmlns:xmpMM=\"" + ns::kXMPMediaManagement +
            "\" xmlns:xmpDM=\"" + ns::kXMPDynamicMedia + "\" xmlns:xmpScript=\"" + ns::kXMPScript +
            "\" xmp:CreatorTool=\"Bench\" xmpMM:InstanceID=\"uuid:0001\">\n"
            "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">A long clip</rdf:li></rdf:Alt></dc:title>\n";
  std::string tracks = "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
                       "<xmpDM:trackName>Speech</xmpDM:trackName><xmpDM:trackType>Speech</xmpDM:trackType>"
                       "<xmpDM:frameRate>f254016000000</xmpDM:frameRate><xmpDM:markers><rdf:Seq>\n";
  std::string dialogue = "<xmpScript:dialogSequence><rdf:Seq>\n";
  // The 400 bytes leave room for the closing tags added after the loop. The loop tests the size
  // before it adds, so its last round can pass the budget.
  std::size_t const budget = kPacketSize - packet.size() - 400;
  // Each round adds over 300 bytes, so i stays below 20,000 and i * 1000 fits an int.
  for (int i = 0; tracks.size() + dialogue.size() < budget; ++i) {
    std::string const n = std::to_string(i);
    // Markers do not overlap: number 2 starts at 2000 and lasts 900, ending before 3000. The &amp;
    // gives the parsers an entity to resolve in each marker.
    tracks += "<rdf:li rdf:parseType=\"Resource\"><xmpDM:startTime>" + std::to_string(i * 1000) +
              "</xmpDM:startTime><xmpDM:duration>900</xmpDM:duration><xmpDM:name>word" + n +
              "</xmpDM:name><xmpDM:speaker>Speaker &amp; " + std::to_string(i % 3) +
              "</xmpDM:speaker><xmpDM:probability>87</xmpDM:probability><xmpDM:cuePointParams><rdf:Seq>"
              "<rdf:li xmpDM:key=\"primary\" xmpDM:value=\"word" + n + "\"/></rdf:Seq></xmpDM:cuePointParams>"
              "</rdf:li>\n";
    // Rounds 0, 8, 16, 24 and 32 add lines for characters C0, C3, C1, C4 and C2, so all five names
    // occur.
    if (i % 8 == 0)
      dialogue += "<rdf:li xmpScript:character=\"C" + std::to_string(i % 5) + "\" xmpScript:dialog=\"Line " + n +
                  " of the script, said aloud.\"/>\n";
  }
  packet += tracks + "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>\n";
  packet += dialogue + "</rdf:Seq></xmpScript:dialogSequence>\n";
  packet += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
  return packet;
}

// Built on the first call, which main makes before the benchmarks start, so the building is not
// timed and both benchmarks read the same bytes.
std::string const& Packet() {
  static std::string const packet = MakePacket();
  return packet;
}

void BM_BareExpat(benchmark::State& state) {
  std::string const& packet = Packet();
  for (auto _ : state) {
    // A finished expat parser cannot take a second document without a reset, so each iteration
    // makes its own, and its creation and release count in the time.
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    // XML_TRUE marks the buffer as the whole document, so an element left open fails here.
    bool const ok = XML_Parse(parser, packet.data(), static_cast<int>(packet.size()), XML_TRUE) == XML_STATUS_OK;
    // Freed before the result is tested, so that a failed parse releases the parser too.
    XML_ParserFree(parser);
    if (!ok) state.SkipWithError("expat failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_BareExpat)->Unit(benchmark::kMillisecond);

void BM_ParseXMP(benchmark::State& state) {
  std::string const& packet = Packet();
  for (auto _ : state) {
    // meta is destroyed at the end of each iteration, so releasing the result is timed as well, as
    // with XML_ParserFree above.
    korvel::xmp::XMPMetaPtr meta = korvel::xmp::XMPMeta::Parse(packet);
    benchmark::DoNotOptimize(meta.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_ParseXMP)->Unit(benchmark::kMillisecond);

constexpr int kNamespacesPerPacket = 1000;
constexpr int kLastFloodPacket = 40;

/// A packet whose every property lies in a namespace of its own, declared under the prefix "p"
/// and never used before in this process.
std::string NamespaceFloodPacket() {
  static int packetCount = 0;
  std::string const run = "http://flood.example/" + std::to_string(++packetCount) + "/";
  std::string packet = std::string("<x:xmpmeta xmlns:x=\"") + ns::kPacketWrapper + "\"><rdf:RDF xmlns:rdf=\"" +
                       ns::kRDF + "\"><rdf:Description rdf:about=\"\">";
  for (int i = 0; i < kNamespacesPerPacket; ++i)
    packet += "<p:value xmlns:p=\"" + run + std::to_string(i) + "\">v</p:value>";
  return packet + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

/// The parse of the nth packet of NamespaceFloodPacket: each iteration first parses n - 1 others
/// (not timed), so every iteration's timed packet is the nth of its series.
void BM_NthPacketDeclaringNewNamespaces(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int64_t i = 1; i < state.range(0); ++i) korvel::xmp::XMPMeta::Parse(NamespaceFloodPacket());
    std::string const packet = NamespaceFloodPacket();
    state.ResumeTiming();
    korvel::xmp::XMPMetaPtr meta = korvel::xmp::XMPMeta::Parse(packet);
    benchmark::DoNotOptimize(meta.get());
  }
}
BENCHMARK(BM_NthPacketDeclaringNewNamespaces)
    ->Arg(1)
    ->Arg(kLastFloodPacket)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

/// Prints as usual and keeps each benchmark's time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(std::vector<Run> const& runs) override {
    for (Run const& run : runs) {
      if (run.iterations > 0) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double const expat = Time("BM_BareExpat");
    double const parse = Time("BM_ParseXMP");
    if (expat > 0 && parse > 0)
      std::printf("packet %zu bytes; parse time / bare expat time = %.2f (target: at most 3)\n",
                  Packet().size(), parse / expat);
    std::string const flood = "BM_NthPacketDeclaringNewNamespaces/";
    double const first = Time(flood + "1/iterations:5");
    double const last = Time(flood + std::to_string(kLastFloodPacket) + "/iterations:5");
    if (first > 0 && last > 0)
      std::printf("packets declaring %d new namespaces each: 1st %.2f ms, %dth %.2f ms, ratio %.2f "
                  "(target: at most 3)\n",
                  kNamespacesPerPacket, first, kLastFloodPacket, last, last / first);
  }

  /// The median of a benchmark's repetitions when it was repeated, else its one time; 0 when it
  /// did not run.
  double Time(std::string const& name) const {
    for (std::string const& key : {name + "_median", name}) {
      auto const found = times_.find(key);
      if (found != times_.end()) return found->second;
    }
    return 0;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  korvel::xmp::XMPMeta::Parse(Packet());  // the packet must be valid XMP
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
