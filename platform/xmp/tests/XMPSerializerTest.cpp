// Writing RDF/XML: the compact form, its size on a long transcript, and that whatever a caller can
// set is written so that the parser reads the same data model back (every setter refuses what
// could not be).

#include <korvelxmp/XMPMeta.h>

#include <functional>
#include <random>
#include <gtest/gtest.h>
#include <korvelxmp/XMPIterator.h>
#include <korvelxmp/XMPNamespaceRegistry.h>
#include <korvelxmp/XMPNamespaces.h>
#include <korvelxmp/XMPPath.h>

namespace korvel {
namespace xmp {
namespace {

using ns::kDublinCore;
using ns::kXMPBasic;
using ns::kXMPDynamicMedia;

/// Every node of the object with its value and form, in walking order.
std::vector<std::string> DataModel(XMPMeta const& meta) {
  // The object name gets an entry of its own, so two objects that differ in nothing else still
  // compare unequal.
  std::vector<std::string> nodes{"about=" + meta.GetObjectName()};
  XMPIteratorPtr it = XMPIterator::New(meta, "", "");
  std::string schema, path, value;
  OptionBits options = 0;
  // The options are part of each entry, so a node that comes back with the same value but another
  // form, such as a Bag read as a Seq, counts as a difference. The entries keep the walking order,
  // and comparing two vectors depends on it, so nodes that change places are a difference too.
  while (it->Next(&schema, &path, &value, &options))
    nodes.push_back(schema + " " + path + "=" + value + " #" + std::to_string(options));
  return nodes;
}

/// The error number of call's XMPException; -1 when it raises none.
std::int32_t ErrorOf(std::function<void()> const& call) {
  // Only XMPException becomes a number; anything else that call throws passes on to the test
  // framework. The -1 for "nothing raised" is the same value SetCase::error uses for an accepted
  // call, which lets one comparison cover both outcomes.
  try {
    call();
  } catch (XMPException const& e) {
    return e.GetID();
  }
  return -1;
}

/// Writes meta, reads it back, and checks that the data model and the written text stay the same.
void ExpectRoundTrip(XMPMeta const& meta, std::string const& context) {
  // Writing stands outside the try block, so an exception from the writer leaves this function,
  // while one from the parser is reported together with the text that caused it and lets the
  // caller go on.
  std::string const written = meta.SerializeToBuffer();
  XMPMetaPtr back;
  try {
    back = XMPMeta::Parse(written);
  } catch (XMPException const& e) {
    ADD_FAILURE() << context << ": the written packet does not parse: " << e.GetErrMsg() << "\n" << written;
    return;
  }
  // The data model is compared first, then the text. The second check is the stricter one for the
  // writer: serializing what was just read has to give the same bytes, so a layout that drifts
  // from one save to the next fails even when the data model is equal.
  EXPECT_EQ(DataModel(*back), DataModel(meta)) << context << "\n" << written;
  EXPECT_EQ(back->SerializeToBuffer(), written) << context;
}

// The calls below are chosen so that each shape the writer can pick turns up in the expected text.
// Properties are grouped into one rdf:Description per schema: dc:title is set last, yet it is
// written in the first block next to dc:format.
TEST(XMPSerializer, WritesSimpleValuesAsAttributesOfTheirDescriptionOrStructure) {
  XMPMetaPtr meta = XMPMeta::New();
  meta->SetProperty(kDublinCore, "format", "video/mp4");
  // Tab and newline have to come out as character references. Written literally inside an
  // attribute, an XML parser would normalize both to spaces and the value would not survive. The
  // quotes need escaping because the attribute is delimited by them.
  meta->SetProperty(kXMPBasic, "Label", "a \"b\" & <c>\t\n");
  meta->SetProperty(kXMPBasic, "BaseURL", "http://a.example/", kProp_ValueIsURI);
  // A structure without fields needs rdf:parseType="Resource"; a bare empty element would read
  // back as a simple property with an empty value.
  meta->SetProperty(kXMPBasic, "Empty", nullptr, kProp_ValueIsStruct);
  // Both fields are simple, so they become attributes on xmp:Dims itself and no inner
  // rdf:Description is needed.
  meta->SetStructField(kXMPBasic, "Dims", kXMPBasic, "w", "12");
  meta->SetStructField(kXMPBasic, "Dims", kXMPBasic, "h", "8");
  meta->SetProperty(kXMPBasic, "Rated", "3");
  // The qualifier keeps xmp:Rated from being an attribute: its value moves to rdf:value and the
  // qualifier stands beside it. As the qualifier is in the dc namespace, the xmp block has to
  // declare xmlns:dc as well.
  meta->SetQualifier(kXMPBasic, "Rated", kDublinCore, "by", "me");
  // This marker mixes both kinds of field. The name is simple and becomes an attribute, while
  // cuePointParams and Parts need elements, so the item holds an inner rdf:Description that
  // carries both. The cue point has one simple field and nothing else, so its attribute sits
  // directly on rdf:li.
  meta->AppendArrayItem(kXMPDynamicMedia, "markers", kArray_Seq, nullptr, kProp_ValueIsStruct);
  meta->SetProperty(kXMPDynamicMedia, "markers[1]/xmpDM:name", "Hello");
  meta->AppendArrayItem(kXMPDynamicMedia, "markers[1]/xmpDM:cuePointParams", kArray_Seq, nullptr,
                        kProp_ValueIsStruct);
  meta->SetProperty(kXMPDynamicMedia, "markers[1]/xmpDM:cuePointParams[1]/xmpDM:key", "primary");
  // Parts contains nothing but another structure, so there is no attribute to write and both
  // levels use rdf:parseType="Resource".
  meta->SetProperty(kXMPDynamicMedia, "markers[1]/xmpDM:Parts", nullptr, kProp_ValueIsStruct);
  meta->SetProperty(kXMPDynamicMedia, "markers[1]/xmpDM:Parts/xmpDM:Inner", nullptr, kProp_ValueIsStruct);
  meta->SetLocalizedText(kDublinCore, "title", "", "x-default", "Clip");

  EXPECT_EQ(meta->SerializeToBuffer(kSerialize_OmitPacketWrapper),
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            " <rdf:Description rdf:about=\"\"\n"
            "  xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
            "  dc:format=\"video/mp4\">\n"
            "  <dc:title>\n"
            "   <rdf:Alt>\n"
            "    <rdf:li xml:lang=\"x-default\">Clip</rdf:li>\n"
            "   </rdf:Alt>\n"
            "  </dc:title>\n"
            " </rdf:Description>\n"
            " <rdf:Description rdf:about=\"\"\n"
            "  xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
            "  xmlns:xmp=\"http://ns.korvel.example/xap/1.0/\"\n"
            "  xmp:Label=\"a &quot;b&quot; &amp; &lt;c&gt;&#x9;&#xA;\">\n"
            "  <xmp:BaseURL rdf:resource=\"http://a.example/\"/>\n"
            "  <xmp:Empty rdf:parseType=\"Resource\"/>\n"
            "  <xmp:Dims\n"
            "   xmp:w=\"12\"\n"
            "   xmp:h=\"8\"/>\n"
            "  <xmp:Rated rdf:parseType=\"Resource\">\n"
            "   <rdf:value>3</rdf:value>\n"
            "   <dc:by>me</dc:by>\n"
            "  </xmp:Rated>\n"
            " </rdf:Description>\n"
            " <rdf:Description rdf:about=\"\"\n"
            "  xmlns:xmpDM=\"http://ns.korvel.example/xmp/1.0/DynamicMedia/\">\n"
            "  <xmpDM:markers>\n"
            "   <rdf:Seq>\n"
            "    <rdf:li>\n"
            "     <rdf:Description\n"
            "      xmpDM:name=\"Hello\">\n"
            "      <xmpDM:cuePointParams>\n"
            "       <rdf:Seq>\n"
            "        <rdf:li\n"
            "         xmpDM:key=\"primary\"/>\n"
            "       </rdf:Seq>\n"
            "      </xmpDM:cuePointParams>\n"
            "      <xmpDM:Parts rdf:parseType=\"Resource\">\n"
            "       <xmpDM:Inner rdf:parseType=\"Resource\"/>\n"
            "      </xmpDM:Parts>\n"
            "     </rdf:Description>\n"
            "    </rdf:li>\n"
            "   </rdf:Seq>\n"
            "  </xmpDM:markers>\n"
            " </rdf:Description>\n"
            "</rdf:RDF>\n");
  // This writes with the default options, not with the wrapper left out as above, so the form that
  // callers get by default is read back too.
  ExpectRoundTrip(*meta, "compact form");
}

// A speech track as the temporal schema stores it, written the way other XMP writers lay out
// their packets: one space of indent per level, every attribute on a line of its own.
std::string TranscriptSidecar(int words) {
  std::string text = std::string("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n") +
                     "<x:xmpmeta xmlns:x=\"" + ns::kPacketWrapper + "\">\n" +
                     " <rdf:RDF xmlns:rdf=\"" + ns::kRDF + "\">\n" +
                     "  <rdf:Description rdf:about=\"\"\n" +
                     "    xmlns:xmpMM=\"" + ns::kXMPMediaManagement + "\"\n" +
                     "    xmlns:xmpDM=\"" + ns::kXMPDynamicMedia + "\"\n" +
                     "   xmpMM:DocumentID=\"xmp.did:4f3c2a10-0d5e-4b8a-9e61-3a2d7c9b1e05\"\n" +
                     "   xmpMM:InstanceID=\"xmp.iid:8a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d\">\n" +
                     "   <xmpDM:Tracks>\n    <rdf:Bag>\n     <rdf:li>\n      <rdf:Description\n" +
                     "       xmpDM:trackName=\"Transcript\"\n       xmpDM:trackType=\"Speech\"\n" +
                     "       xmpDM:frameRate=\"f1000\">\n       <xmpDM:markers>\n        <rdf:Seq>\n";
  // The seed is fixed, so repeated runs of one build work on the same text and a size that fails
  // the limit can be reproduced.
  std::mt19937 random(45);
  for (int i = 0; i < words; ++i) {
    std::string word;
    // Words have 2 to 9 letters: 2 plus a remainder of 0 to 7.
    for (int n = 2 + static_cast<int>(random() % 8); n > 0; --n) word += static_cast<char>('a' + random() % 26);
    // Words start 400 apart and last 200 to 499, so neighbours may overlap. The speaker changes
    // after 50 words and goes round nine numbers: words 0 to 49 give Speaker 1, word 50 gives
    // Speaker 2, and word 450 is back at Speaker 1, since 450 / 50 % 9 is 0.
    std::string const fields =
        "          xmpDM:startTime=\"" + std::to_string(i * 400) + "\"\n" +
        "          xmpDM:duration=\"" + std::to_string(200 + random() % 300) + "\"\n" +
        "          xmpDM:name=\"" + word + "\"\n" +
        "          xmpDM:speaker=\"Speaker " + std::to_string(1 + i / 50 % 9) + "\"\n" +
        "          xmpDM:probability=\"" + std::to_string(random() % 100) + "\"";
    // Nine words in ten have simple fields only and take the short form, with attributes on
    // rdf:li. Every tenth one, starting with word 0, also carries two cue points and therefore
    // needs the nested rdf:Description written below.
    if (i % 10 != 0) {
      text += "         <rdf:li\n" + fields + "/>\n";
      continue;
    }
    text += "         <rdf:li>\n          <rdf:Description\n" + fields.substr(0, fields.size()) + ">\n" +
            "           <xmpDM:cuePointParams>\n            <rdf:Seq>\n"
            "             <rdf:li\n              xmpDM:key=\"primary\"\n              xmpDM:value=\"" + word + "\"/>\n"
            "             <rdf:li\n              xmpDM:key=\"secondary\"\n              xmpDM:value=\"" + word + "s\"/>\n"
            "            </rdf:Seq>\n           </xmpDM:cuePointParams>\n          </rdf:Description>\n"
            "         </rdf:li>\n";
  }
  return text + "        </rdf:Seq>\n       </xmpDM:markers>\n      </rdf:Description>\n     </rdf:li>\n"
                "    </rdf:Bag>\n   </xmpDM:Tracks>\n  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n"
                "<?xpacket end=\"w\"?>";
}

TEST(XMPSerializer, ALongTranscriptWrittenBackAfterOneEditKeepsItsSize) {
  std::string const original = TranscriptSidecar(45000);
  XMPMetaPtr meta = XMPMeta::Parse(original);
  // Array indexes in paths start at 1, so markers[20001] is word 20000 of the loop above. It is
  // divisible by 10, which means the edit lands on a marker that also has cue points.
  std::string const word = "Tracks[1]/xmpDM:markers[20001]/xmpDM:name";
  meta->SetProperty(kXMPDynamicMedia, word, "edited");

  std::string const rewritten = meta->SerializeToBuffer();
  // The input is already compact, so a writer that spent an element on each simple field would go
  // well past the 20 percent allowed here. The limit applies to the complete output with its
  // wrapper.
  EXPECT_LE(static_cast<double>(rewritten.size()), 1.2 * static_cast<double>(original.size()))
      << "original " << original.size() << " bytes, rewritten " << rewritten.size();
  XMPMetaPtr back = XMPMeta::Parse(rewritten);
  EXPECT_EQ(back->CountArrayItems(kXMPDynamicMedia, "Tracks[1]/xmpDM:markers"), 45000);
  std::string value;
  EXPECT_TRUE(back->GetProperty(kXMPDynamicMedia, word, &value, nullptr));
  EXPECT_EQ(value, "edited");
  // Item 44991 is word 44990, again one with cue points, and its second cue point has the key
  // "secondary". Reading it near the end of the array shows that nested arrays far from the edited
  // item came through as well.
  EXPECT_TRUE(back->GetProperty(kXMPDynamicMedia, "Tracks[1]/xmpDM:markers[44991]/xmpDM:cuePointParams[2]/xmpDM:key",
                                &value, nullptr));
  EXPECT_EQ(value, "secondary");
}

/// A path of depth steps: "top/xmp:a/xmp:a...".
std::string DeepPath(std::size_t depth, std::string const& top = "a") {
  // The loop starts at 1 because top is already the first step: depth 1 gives "a" and depth 3
  // gives "a/xmp:a/xmp:a".
  std::string path = top;
  for (std::size_t i = 1; i < depth; ++i) path += "/xmp:a";
  return path;
}

// One call with the outcome expected of it. The setup runs before the data model is recorded, so
// what it stores counts as the state a refused call must leave alone; cases that need none leave
// it null.
struct SetCase {
  char const* name;
  std::int32_t error;  // -1: accepted
  std::function<void(XMPMeta&)> call;
  std::function<void(XMPMeta&)> setup = nullptr;  // what the object holds before the call
};

std::vector<SetCase> SetCases() {
  using namespace std::string_view_literals;
  // Texts with a NUL carry the sv suffix, because a plain char const* would end at the NUL and the
  // setter would never see it. Literals such as "a\xC2\xB7" "b" are split because a hex escape
  // takes in every hex digit that follows, and the b would become part of the number.
  return {
      // Names: a real check of the code points, as the parser reads them.
      {"a multiplication sign inside a name", kErr_BadXPath,
       [](XMPMeta& m) { m.SetProperty(kXMPBasic, "ta\xC3\x97ke", "1"); }},
      {"a division sign in a field name", kErr_BadXPath,
       [](XMPMeta& m) { m.SetStructField(kXMPBasic, "S", kXMPBasic, "a\xC3\xB7", "1"); }},
      {"a character beyond the BMP", kErr_BadXPath,
       [](XMPMeta& m) { m.SetProperty(kXMPBasic, "n\xF0\x90\x80\x80", "1"); }},
      {"a letter newer than the parser's tables", kErr_BadXPath,
       [](XMPMeta& m) { m.SetProperty(kXMPBasic, "\xE2\xB0\x80", "1"); }},  // U+2C00
      {"a combining mark first", kErr_BadXPath,
       [](XMPMeta& m) { m.SetProperty(kXMPBasic, "\xCC\x80x", "1"); }},  // U+0300
      {"broken UTF-8 in a name", kErr_BadXPath, [](XMPMeta& m) { m.SetProperty(kXMPBasic, "a\xC3(", "1"); }},
      {"an overlong form in a name", kErr_BadXPath, [](XMPMeta& m) { m.SetProperty(kXMPBasic, "a\xC0\xAE", "1"); }},
      {"a NUL in a name", kErr_BadXPath, [](XMPMeta& m) { m.SetProperty(kXMPBasic, "a\0b"sv, "1"sv); }},
      {"a NUL in a qualifier name", kErr_BadXPath,
       [](XMPMeta& m) { m.SetQualifier(kXMPBasic, "Q", kDublinCore, "n\0"sv, "v"); },
       [](XMPMeta& m) { m.SetProperty(kXMPBasic, "Q", "v"); }},
      {"accented letters and a middle dot", -1,
       [](XMPMeta& m) { m.SetStructField(kXMPBasic, "\xC3\xA9t\xC3\xA9", kXMPBasic, "a\xC2\xB7" "b", "1"); }},
      {"Greek and CJK names", -1, [](XMPMeta& m) { m.SetProperty(kXMPBasic, "\xCE\xB1\xE4\xB8\xAD", "1"); }},
      // Namespace URIs.
      {"a control character in a schema URI", kErr_BadSchema,
       [](XMPMeta& m) { m.SetProperty("http://bad.example/\x01", "p", "1"); }},
      {"broken UTF-8 in a schema URI", kErr_BadSchema,
       [](XMPMeta& m) { m.SetProperty("http://bad.example/\xFF", "p", "1"); }},
      {"a NUL in a schema URI", kErr_BadSchema,
       [](XMPMeta& m) { m.SetProperty("http://bad.example/\0x"sv, "p"sv, "1"sv); }},
      {"the xmlns namespace", kErr_BadSchema,
       [](XMPMeta& m) { m.SetProperty("http://www.w3.org/2000/xmlns/", "p", "1"); }},
      {"registering a URI XML cannot hold", kErr_BadSchema,
       [](XMPMeta&) { RegisterNamespace("http://bad.example/\x7F\x01", "bad", nullptr); }},
      {"markup and white space in a schema URI", -1,
       [](XMPMeta& m) { m.SetProperty("http://odd.example/?a=\"1\"&b=<2>\t3 ", "p", "1"); }},
      {"a URI registered under xmlns", -1,
       [](XMPMeta& m) {
         // XML reserves xmlns and does not let a document declare it as a prefix, so the writer
         // cannot simply use the name asked for here. The URI is used for a property and for a
         // structure field, to cover both places.
         std::string prefix;
         RegisterNamespace("http://xmlns.example/", "xmlns", &prefix);
         m.SetProperty("http://xmlns.example/", "p", "1");
         m.SetStructField(kXMPBasic, "S", "http://xmlns.example/", "f", "2");
       }},
      {"a URI registered under rdf after rdf was deleted", -1,
       [](XMPMeta& m) {
         // The deletion comes first so that the prefix rdf is free to be asked for. The writer
         // still needs RDF's own names for its syntax, and a property from the other namespace
         // must not be mistaken for them on reading. These calls take no object, so their effect
         // is not confined to m.
         DeleteNamespace(ns::kRDF);
         RegisterNamespace("http://rdf.example/", "rdf", nullptr);
         m.SetProperty("http://rdf.example/", "p", "1");
       }},
      // Values.
      {"a NUL in a value", kErr_BadValue, [](XMPMeta& m) { m.SetProperty(kXMPBasic, "V"sv, "ab\0cd"sv); }},
      {"a NUL in a language text", kErr_BadValue,
       [](XMPMeta& m) { m.SetLocalizedText(kDublinCore, "title", "", "x-default", "ab\0cd"sv); }},
      {"a control character in a language", kErr_BadValue,
       [](XMPMeta& m) { m.SetLocalizedText(kDublinCore, "title", "", "en\x01", "t"); }},
      {"U+FFFE in a value", kErr_BadValue, [](XMPMeta& m) { m.SetProperty(kXMPBasic, "V", "\xEF\xBF\xBE"); }},
      {"DEL, C1 controls and line ends in values", -1,
       [](XMPMeta& m) {
         // An XML parser turns a literal CR LF into a single LF, so the CR survives only as a
         // character reference. The field below begins and ends with white space, which has to
         // come back untrimmed.
         m.SetProperty(kXMPBasic, "V", "a\x7F" "b\xC2\x85" "c\r\n\td");
         m.SetStructField(kXMPBasic, "S", kXMPBasic, "f", " \x7F\r\n\t ");
       }},
      // Nesting: as deep as the parser reads, and no deeper.
      {"a node 100 levels deep", -1, [](XMPMeta& m) { m.SetProperty(kXMPBasic, DeepPath(100), "leaf"); }},
      {"a node 101 levels deep", kErr_BadXPath, [](XMPMeta& m) { m.SetProperty(kXMPBasic, DeepPath(101), "x"); }},
      {"a node 100,000 levels deep", kErr_BadXPath,
       [](XMPMeta& m) { m.SetProperty(kXMPBasic, DeepPath(100000), "x"); }},
      {"an item below the deepest array", kErr_BadXPath,
       [](XMPMeta& m) { m.AppendArrayItem(kXMPBasic, DeepPath(100), kArray_Seq, "x"); },
       [](XMPMeta& m) { m.SetProperty(kXMPBasic, DeepPath(100), nullptr, kArray_Seq); }},
      {"an item set below the deepest array", kErr_BadXPath,
       [](XMPMeta& m) { m.SetArrayItem(kXMPBasic, DeepPath(100), 1, "x"); },
       [](XMPMeta& m) { m.SetProperty(kXMPBasic, DeepPath(100), nullptr, kArray_Seq); }},
      {"an item inserted below the deepest array", kErr_BadXPath,
       [](XMPMeta& m) { m.InsertArrayItem(kXMPBasic, DeepPath(100), 1, "x"); },
       [](XMPMeta& m) { m.SetProperty(kXMPBasic, DeepPath(100), nullptr, kArray_Seq); }},
      {"a qualifier of the deepest node", kErr_BadXPath,
       [](XMPMeta& m) { m.SetQualifier(kXMPBasic, DeepPath(100), kDublinCore, "q", "x"); },
       [](XMPMeta& m) { m.SetProperty(kXMPBasic, DeepPath(100), "v"); }},
      {"a language text whose language would lie too deep", kErr_BadXPath,
       [](XMPMeta& m) { m.SetLocalizedText(kXMPBasic, DeepPath(99), "", "en", "x"); }},
      {"the deepest qualified arrays and structures", -1,
       [](XMPMeta& m) {
         // Each step goes as deep as 100 levels allow. The array is at level 97, its item at 98
         // and the structure inside that at 99, so the structure's qualifier and its leaf field
         // are both at 100. Qualifiers count as a level below their node, just like fields and
         // items.
         m.SetProperty(kXMPBasic, DeepPath(97), nullptr, kArray_Seq);
         m.SetQualifier(kXMPBasic, DeepPath(97), kDublinCore, "q", "x");
         m.AppendArrayItem(kXMPBasic, DeepPath(97), kArray_Seq, nullptr, kArray_Alt);
         m.SetQualifier(kXMPBasic, DeepPath(97) + "[1]", kDublinCore, "q", "y");
         m.AppendArrayItem(kXMPBasic, DeepPath(97) + "[1]", kArray_Alt, nullptr, kProp_ValueIsStruct);
         m.SetQualifier(kXMPBasic, DeepPath(97) + "[1][1]", kDublinCore, "q", "z");
         m.SetProperty(kXMPBasic, DeepPath(97) + "[1][1]/xmp:leaf", "v", kProp_ValueIsURI);
         // The array is at level 98, its item at 99 and the item's language at 100; starting from
         // DeepPath(99), as in the refused case above, the language would be at 101. The path
         // begins with "t" because the chain under "a" ends in an array at level 97 and cannot
         // take a further field.
         m.SetLocalizedText(kXMPBasic, DeepPath(98, "t"), "", "en", "t");
       }},
  };
}

TEST(XMPSerializer, WhatASetterAcceptsIsWrittenAndReadBackAndWhatItRefusesChangesNothing) {
  for (SetCase const& c : SetCases()) {
    XMPMetaPtr meta = XMPMeta::New();
    // This gives every case something to lose, so a refused call that cleared the object would be
    // noticed even without a setup.
    meta->SetProperty(kDublinCore, "format", "video/mp4");
    if (c.setup) c.setup(*meta);
    std::vector<std::string> const before = DataModel(*meta);
    EXPECT_EQ(ErrorOf([&] { c.call(*meta); }), c.error) << c.name;
    if (c.error != -1) {
      // This also catches parents created on the way to a node that is then refused: a path of 101
      // steps must not leave its first 100 behind.
      EXPECT_EQ(DataModel(*meta), before) << c.name;
    } else {
      // A setter that returned without an error but stored nothing would pass the round trip, so
      // an accepted call has to make a visible difference.
      EXPECT_NE(DataModel(*meta), before) << c.name;
    }
    ExpectRoundTrip(*meta, c.name);
  }
}

// Random sequences of calls over names, URIs and values both good and bad: whatever the object
// holds after each call, refused or not, is written and read back unchanged.
TEST(XMPSerializer, RandomCallSequencesAlwaysLeaveAnObjectThatRoundTrips) {
  using namespace std::string_literals;
  // Good names are mixed with ones the setters refuse, such as a leading digit or the bytes of a
  // lone surrogate (ED A0 80). The s suffix keeps the character after the NUL.
  std::string const names[] = {"a", "b", "\xC3\xA9t\xC3\xA9", "ta\xC3\x97ke", "1x", "x\0y"s, "\xE2\xB0\x80",
                               "a.b-c_d", "\xCE\xB1", "\xED\xA0\x80", ""};
  std::string const schemas[] = {kXMPBasic, kDublinCore, "http://random.example/a", "http://random.example/\x02",
                                 "http://www.w3.org/2000/xmlns/", ns::kRDF, ""};
  // The sequence "]]>" is here because XML forbids it literally in character data, so its last
  // character must be escaped in an element, not just in markup.
  std::string const values[] = {"", "plain", " spaced ", "<&\"'>", "\r\n\t", "\x7F", "a\0b"s, "\x01",
                                "\xEF\xBF\xBF", "\xC3", "]]>", "\xF0\x9F\x8E\xAC"};
  OptionBits const forms[] = {0, kProp_ValueIsURI, kProp_ValueIsStruct, kArray_Bag, kArray_Seq, kArray_Alt};
  for (unsigned seed = 1; seed <= 30; ++seed) {
    // Each sequence has its own generator, so the seed and step in a failure message are enough to
    // find the call again.
    std::mt19937 random(seed);
    // The pool is taken by reference and stays an array, which is what makes the sizeof division
    // give its length. A vector would give a wrong count, so paths is indexed through size()
    // below.
    auto pick = [&random](auto const& pool) -> auto const& {
      return pool[random() % (sizeof pool / sizeof pool[0])];
    };
    XMPMetaPtr meta = XMPMeta::New();
    std::vector<std::string> paths{"a"};  // paths set so far, to build deeper ones from
    for (int step = 0; step < 60; ++step) {
      std::string const& schema = pick(schemas);
      std::string const& base = paths[random() % paths.size()];
      // This is a copy because base refers into paths, and the push_back further down may move the
      // strings stored there.
      std::string path = base;
      // The four choices are a new top-level name, a field, an item from 1 to 3 and a qualifier.
      // Nothing checks whether the base can hold such a step; refusing it is up to the setter.
      switch (random() % 4) {
        case 0: path = pick(names); break;
        case 1: path += "/xmp:" + pick(names); break;
        case 2: path += "[" + std::to_string(1 + random() % 3) + "]"; break;
        default: path += "/?dc:" + pick(names); break;
      }
      std::string const& value = pick(values);
      OptionBits const form = pick(forms);
      std::string call;
      try {
        switch (random() % 5) {
          case 0:
            call = "SetProperty " + path;
            // Composite forms get no value. The others go through c_str(), so "a\0b" arrives here
            // as "a"; the string_view call below passes all three bytes and so reaches the check
            // for NUL.
            meta->SetProperty(schema, path, (form & kProp_CompositeMask) ? nullptr : value.c_str(), form);
            break;
          case 1:
            call = "SetProperty(view) " + path;
            meta->SetProperty(schema, path, std::string_view(value), form & kProp_ValueIsURI);
            break;
          case 2:
            call = "AppendArrayItem " + path;
            meta->AppendArrayItem(schema, path, form & kProp_ArrayFormMask, value.c_str());
            break;
          case 3:
            call = "SetLocalizedText " + path;
            meta->SetLocalizedText(schema, path, "", random() % 2 ? "x-default" : "de-DE", value);
            break;
          default:
            call = "SetObjectName";
            meta->SetObjectName(value);
            break;
        }
        // This is reached only when the call was not refused. It also follows SetObjectName, which
        // ignores path, and the next step picks its schema anew, so a stored path need not name an
        // existing node.
        paths.push_back(path);
      } catch (XMPException const&) {
        // Refused: the object must still be one that can be written.
      }
      // The check stands after the try block so that it also runs when the call was refused, which
      // is where a half-made change would show.
      ExpectRoundTrip(*meta, "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + call);
      // The checks in ExpectRoundTrip do not stop the test by themselves. Without this return, one
      // broken object would be reported again, packet and all, at each step that follows.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace xmp
}  // namespace korvel
