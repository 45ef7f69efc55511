// RDF/XML in and out: every form real files use parses to the expected data model, writing and
// reading back gives the same data model, and malformed packets give a toolkit error quickly.

#include <korvelxmp/XMPMeta.h>

#include <chrono>
#include <gtest/gtest.h>
#include <korvelxmp/XMPNamespaceRegistry.h>
#include <korvelxmp/XMPNamespaces.h>

namespace korvel {
namespace xmp {
namespace {

std::string const kRDFOpen = std::string("<rdf:RDF xmlns:rdf=\"") + ns::kRDF + "\">";
// The tag is left open, without its closing bracket, so that callers can add attributes before
// they end it. With kRDFOpen it declares only rdf, dc and xmp. A packet that uses another prefix
// must declare it itself, or the XML parser rejects it.
std::string const kDescOpen = std::string("<rdf:Description rdf:about=\"\" xmlns:dc=\"") +
                              ns::kDublinCore + "\" xmlns:xmp=\"" + ns::kXMPBasic + "\"";

/// A bare rdf:RDF around one description with the given attributes and content.
std::string Packet(std::string const& attributes, std::string const& content) {
  return kRDFOpen + kDescOpen + attributes + ">" + content + "</rdf:Description></rdf:RDF>";
}

// Adds both outer layers, the xpacket processing instructions and the x:xmpmeta element, around a
// complete rdf:RDF. The bytes in the begin attribute are the UTF-8 byte order mark.
std::string Wrapped(std::string const& rdf) {
  return std::string("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>") +
         "<x:xmpmeta xmlns:x=\"" + ns::kPacketWrapper + "\">" + rdf + "</x:xmpmeta><?xpacket end=\"w\"?>";
}

// One property lookup and its result. Structures and arrays have no text of their own, so their
// rows expect an empty value and rely on the option bits to tell the form.
struct Expected {
  char const* schema;
  char const* path;
  char const* value;
  OptionBits options;  // bits that must be set
};

// The name also becomes part of the test's name once its punctuation is replaced, so names must
// still differ after that. The packet is an owned string because it is put together at run time.
struct FormCase {
  char const* name;
  std::string packet;
  std::vector<Expected> expected;
};

// Each row pairs one way of writing RDF with the lookups it must answer. Several rows spell the
// same model differently: Thumb with fields w and h appears as parseType Resource, as a nested
// description and as attributes on the property element. An rdf:value turns its sibling elements
// into qualifiers, so source reads as "tape" and the note is reached through "?xmp:note".
std::vector<FormCase> FormCases() {
  // Some rows expect more than a plain copy. The title lists en-us before x-default, yet title[1]
  // must be x-default, and the en-us item must answer to "en-US". In the escaping row the carriage
  // return is a character reference, since XML turns a literal one into a line feed. The zq row
  // works only because parsing registers the unknown namespace, after which the path "zq:Thing"
  // can be resolved.
  return {
      {"attribute on the description", Packet(" dc:format=\"video/mp4\"", ""),
       {{ns::kDublinCore, "format", "video/mp4", 0}}},
      {"simple element", Packet("", "<dc:format>video/mp4</dc:format>"),
       {{ns::kDublinCore, "format", "video/mp4", 0}}},
      {"packet wrapper", Wrapped(Packet("", "<dc:format>a</dc:format>")),
       {{ns::kDublinCore, "format", "a", 0}}},
      {"empty element", Packet("", "<xmp:Label/>"), {{ns::kXMPBasic, "Label", "", 0}}},
      {"rdf:resource", Packet("", "<xmp:BaseURL rdf:resource=\"http://a.example/?x=1&amp;y=2\"/>"),
       {{ns::kXMPBasic, "BaseURL", "http://a.example/?x=1&y=2", kProp_ValueIsURI}}},
      {"several descriptions",
       kRDFOpen + kDescOpen + "><dc:format>a</dc:format></rdf:Description>" + kDescOpen +
           " xmp:Rating=\"3\"/></rdf:RDF>",
       {{ns::kDublinCore, "format", "a", 0}, {ns::kXMPBasic, "Rating", "3", 0}}},
      {"parseType Resource",
       Packet("", "<xmp:Thumb rdf:parseType=\"Resource\"><xmp:w>12</xmp:w><xmp:h>8</xmp:h></xmp:Thumb>"),
       {{ns::kXMPBasic, "Thumb", "", kProp_ValueIsStruct}, {ns::kXMPBasic, "Thumb/xmp:h", "8", 0}}},
      {"empty parseType Resource", Packet("", "<xmp:Thumb rdf:parseType=\"Resource\"/>"),
       {{ns::kXMPBasic, "Thumb", "", kProp_ValueIsStruct}}},
      {"nested description",
       Packet("", "<xmp:Thumb><rdf:Description xmp:w=\"12\"><xmp:h>8</xmp:h></rdf:Description></xmp:Thumb>"),
       {{ns::kXMPBasic, "Thumb/xmp:w", "12", 0}, {ns::kXMPBasic, "Thumb/xmp:h", "8", 0}}},
      {"property attributes on a property element", Packet("", "<xmp:Thumb xmp:w=\"12\" xmp:h=\"8\"/>"),
       {{ns::kXMPBasic, "Thumb", "", kProp_ValueIsStruct}, {ns::kXMPBasic, "Thumb/xmp:w", "12", 0}}},
      {"bag, seq and empty alt",
       Packet("", "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></dc:subject>"
                  "<dc:creator><rdf:Seq><rdf:li>c</rdf:li></rdf:Seq></dc:creator>"
                  "<dc:rights><rdf:Alt/></dc:rights>"),
       {{ns::kDublinCore, "subject[2]", "b", 0},
        {ns::kDublinCore, "subject", "", kArray_Bag},
        {ns::kDublinCore, "creator", "", kArray_Seq},
        {ns::kDublinCore, "rights", "", kArray_Alt}}},
      {"language alternative with xml:lang",
       Packet("", "<dc:title><rdf:Alt><rdf:li xml:lang=\"en-us\">Hi</rdf:li>"
                  "<rdf:li xml:lang=\"x-default\">Hi</rdf:li></rdf:Alt></dc:title>"),
       {{ns::kDublinCore, "title", "", kArray_AltText},
        {ns::kDublinCore, "title[1]/?xml:lang", "x-default", 0},
        {ns::kDublinCore, "title[?xml:lang=\"en-US\"]", "Hi", kProp_HasLang}}},
      {"rdf:value with qualifiers",
       Packet("", "<dc:source><rdf:Description><rdf:value>tape</rdf:value><xmp:note>reel 1</xmp:note>"
                  "</rdf:Description></dc:source>"),
       {{ns::kDublinCore, "source", "tape", kProp_HasQualifiers},
        {ns::kDublinCore, "source/?xmp:note", "reel 1", kProp_IsQualifier}}},
      {"rdf:value in parseType Resource with xml:lang",
       Packet("", "<dc:source xml:lang=\"fr\" rdf:parseType=\"Resource\"><xmp:note>n</xmp:note>"
                  "<rdf:value rdf:resource=\"urn:x\"/></dc:source>"),
       {{ns::kDublinCore, "source", "urn:x", kProp_ValueIsURI | kProp_HasLang | kProp_HasQualifiers},
        {ns::kDublinCore, "source/?xmp:note", "n", 0}}},
      {"qualified array items",
       Packet("", "<dc:subject><rdf:Bag><rdf:li rdf:parseType=\"Resource\"><rdf:value>a</rdf:value>"
                  "<xmp:kind>k</xmp:kind></rdf:li></rdf:Bag></dc:subject>"),
       {{ns::kDublinCore, "subject[1]", "a", kProp_HasQualifiers}, {ns::kDublinCore, "subject[1]/?xmp:kind", "k", 0}}},
      {"structures in a seq",
       Packet("", "<xmp:List><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><xmp:a>1</xmp:a></rdf:li>"
                  "<rdf:li><rdf:Description xmp:a=\"2\"/></rdf:li></rdf:Seq></xmp:List>"),
       {{ns::kXMPBasic, "List[1]/xmp:a", "1", 0}, {ns::kXMPBasic, "List[2]/xmp:a", "2", 0}}},
      {"rdf:type of a structure",
       Packet("", "<xmp:S rdf:parseType=\"Resource\"><rdf:type rdf:resource=\"urn:kind\"/><xmp:a>1</xmp:a></xmp:S>"),
       {{ns::kXMPBasic, "S", "", kProp_ValueIsStruct | kProp_HasType},
        {ns::kXMPBasic, "S/?rdf:type", "urn:kind", kProp_ValueIsURI | kProp_IsQualifier},
        {ns::kXMPBasic, "S/xmp:a", "1", 0}}},
      {"text that needs escaping",
       Packet(" xmp:Att=\"q&quot;&lt;&amp;&#x9;&#xA;&#xD;\"",
              "<xmp:Text>a &lt;b&gt; &amp; ]]&gt; \"c\" &#xD;\n\tend</xmp:Text>"),
       {{ns::kXMPBasic, "Att", "q\"<&\t\n\r", 0}, {ns::kXMPBasic, "Text", "a <b> & ]]> \"c\" \r\n\tend", 0}}},
      {"whitespace-only value kept", Packet("", "<xmp:Space>  </xmp:Space>"), {{ns::kXMPBasic, "Space", "  ", 0}}},
      {"non-ASCII text", Packet("", "<xmp:Label>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC</xmp:Label>"),
       {{ns::kXMPBasic, "Label", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC", 0}}},
      {"unknown namespace is registered",
       kRDFOpen + "<rdf:Description xmlns:zq=\"http://zq.example/ns/\"><zq:Thing>t</zq:Thing></rdf:Description></rdf:RDF>",
       {{"http://zq.example/ns/", "zq:Thing", "t", 0}}},
  };
}

class ParserForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(ParserForms, ParseGivesTheDataModel) {
  XMPMetaPtr meta = XMPMeta::Parse(GetParam().packet);
  for (Expected const& e : GetParam().expected) {
    std::string value;
    OptionBits options = 0;
    // A missing property ends the test here, as the value and options would mean nothing.
    ASSERT_TRUE(meta->GetProperty(e.schema, e.path, &value, &options)) << e.path;
    EXPECT_EQ(value, e.value) << e.path;
    // Only the listed bits are compared. A row with options 0 accepts whatever bits come back, and
    // extra bits never fail a row.
    EXPECT_EQ(options & e.options, e.options) << e.path;
  }
}

// Comparing the two written texts shows that output is stable, but not that it is complete: data
// dropped by the first write would be missing from both. The table is therefore checked again on
// the object parsed from the written text.
TEST_P(ParserForms, WriteAndParseAgainGivesTheSameDataModel) {
  XMPMetaPtr first = XMPMeta::Parse(GetParam().packet);
  std::string const written = first->SerializeToBuffer();
  XMPMetaPtr second = XMPMeta::Parse(written);
  EXPECT_EQ(second->SerializeToBuffer(), written);
  for (Expected const& e : GetParam().expected) {
    std::string value;
    OptionBits options = 0;
    ASSERT_TRUE(second->GetProperty(e.schema, e.path, &value, &options)) << e.path << "\n" << written;
    EXPECT_EQ(value, e.value) << e.path;
    EXPECT_EQ(options & e.options, e.options) << e.path;
  }
  // The bare form carries the same data model.
  XMPMetaPtr third = XMPMeta::Parse(first->SerializeToBuffer(kSerialize_OmitPacketWrapper));
  // The third object was read from the bare form but is written with the default options, so its
  // text can be compared directly with the wrapped one.
  EXPECT_EQ(third->SerializeToBuffer(), written);
}

// The last argument makes a test name from each row's name. GoogleTest accepts only letters,
// digits and underscores and rejects duplicates, so "bag, seq and empty alt" becomes
// "bag__seq_and_empty_alt".
INSTANTIATE_TEST_SUITE_P(EveryRDFForm, ParserForms, ::testing::ValuesIn(FormCases()),
                         [](auto const& info) {
                           std::string name = info.param.name;
                           // The cast matters because std::isalnum is undefined for negative
                           // values, which a plain char can hold.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// An empty buffer is valid input, unlike text that is not XML. The packet written for an empty
// object must also parse back to no schemas.
TEST(XMPParser, EmptyBufferGivesAnEmptyObjectAndTheWriterWritesIt) {
  XMPMetaPtr meta = XMPMeta::Parse("");
  EXPECT_EQ(meta->CountSchemas(), 0u);
  EXPECT_EQ(XMPMeta::Parse(meta->SerializeToBuffer())->CountSchemas(), 0u);
}

// The rdf:about value belongs to the object as a whole and not to a property, so it needs its own
// check that writing keeps it.
TEST(XMPParser, ObjectNameComesFromAbout) {
  XMPMetaPtr meta = XMPMeta::Parse(kRDFOpen + "<rdf:Description rdf:about=\"uuid:1\"/></rdf:RDF>");
  EXPECT_EQ(meta->GetObjectName(), "uuid:1");
  EXPECT_EQ(XMPMeta::Parse(meta->SerializeToBuffer())->GetObjectName(), "uuid:1");
}

// Without the flag a bare rdf:RDF is accepted, as the other tests rely on. With it, the same
// content passes only inside the wrapper.
TEST(XMPParser, RequiringTheWrapperRefusesABareRDF) {
  std::string const bare = Packet("", "<dc:format>a</dc:format>");
  EXPECT_NO_THROW(XMPMeta::Parse(Wrapped(bare), kParse_RequireWrapper));
  EXPECT_THROW(XMPMeta::Parse(bare, kParse_RequireWrapper), XMPException);
}

TEST(XMPParser, AFailedParseLeavesTheObjectUnchanged) {
  XMPMetaPtr meta = XMPMeta::Parse(Packet("", "<dc:format>a</dc:format>"));
  // The new value "b" is complete before the unclosed second element breaks the packet. If
  // properties were stored in the object while parsing, "b" would have replaced "a" by the time of
  // the error.
  EXPECT_THROW(meta->ParseFromBuffer(Packet("", "<dc:format>b</dc:format><dc:format>c")), XMPException);
  std::string value;
  EXPECT_TRUE(meta->GetProperty(ns::kDublinCore, "format", &value, nullptr));
  EXPECT_EQ(value, "a");
}

// The error is the ID the thrown exception must carry, so a packet refused for the wrong reason
// fails its test too.
struct MalformedCase {
  char const* name;
  std::string packet;
  std::int32_t error;
};

// Nested(2) gives two opening tags followed by two closing tags. With a matching pair the result
// is balanced, so depth is the only thing unusual about it.
std::string Nested(int depth, std::string const& open = "<a>", std::string const& close = "</a>") {
  std::string opens, closes;
  for (int i = 0; i < depth; ++i) {
    opens += open;
    closes += close;
  }
  return opens + closes;
}

// Each entity refers ten times to the one before it, and lol1 refers to the unnumbered lol. Fully
// expanded, lol9 would be 10^9 copies of three letters, about 3 GB from a packet of a few hundred
// bytes.
std::string BillionLaughs() {
  std::string dtd = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    dtd += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) dtd += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
    dtd += "\">";
  }
  return dtd + "]>" + Packet("", "<dc:format>&lol9;</dc:format>");
}

/// count fields xmp:f0, xmp:f1, ... in one structure, then field again.
std::string WideStructure(int count, std::string const& last) {
  std::string fields;
  // Numbering starts at 0, so a count of 100 gives f0 to f99, and passing another f57 as the last
  // field makes a duplicate. An empty last field leaves all names distinct.
  for (int i = 0; i < count; ++i) fields += "<xmp:f" + std::to_string(i) + "/>";
  return Packet("", "<xmp:S rdf:parseType=\"Resource\">" + fields + last + "</xmp:S>");
}

// Every property declares a prefix and URI of its own: n0:p, n1:p and so on. The packet is valid
// XML, and what it strains is the number of new namespaces.
std::string ManyNamespaces(int count) {
  std::string properties;
  for (int i = 0; i < count; ++i) {
    std::string const n = std::to_string(i);
    properties += "<n" + n + ":p xmlns:n" + n + "=\"http://flood.example/" + n + "\"/>";
  }
  return Packet("", properties);
}

// The expected error shows which layer must refuse the packet. kErr_BadXML covers broken markup,
// undeclared prefixes, bad UTF-8, excessive depth and entity abuse. kErr_BadRDF is for well-formed
// XML whose elements do not form accepted RDF, which includes parseType Literal and typed nodes
// although RDF itself allows them. kErr_BadXMP is for readable RDF that breaks the data model,
// such as a property given once as an attribute and again as an element, or that brings in too
// many namespaces.
std::vector<MalformedCase> MalformedCases() {
  return {
      {"unclosed tag", Packet("", "<dc:format>a"), kErr_BadXML},
      {"truncated", Packet("", "<dc:format>a</dc:format>").substr(0, 120), kErr_BadXML},
      {"mismatched tags", Packet("", "<dc:format>a</dc:title>"), kErr_BadXML},
      {"unknown prefix", Packet("", "<zz:format>a</zz:format>"), kErr_BadXML},
      {"li directly in a description", Packet("", "<rdf:li>a</rdf:li>"), kErr_BadRDF},
      {"li directly in a property", Packet("", "<dc:subject><rdf:li>a</rdf:li></dc:subject>"), kErr_BadRDF},
      {"li in a structure", Packet("", "<xmp:S rdf:parseType=\"Resource\"><rdf:li>a</rdf:li></xmp:S>"), kErr_BadRDF},
      {"li in rdf:RDF", kRDFOpen + "<rdf:li>a</rdf:li></rdf:RDF>", kErr_BadRDF},
      {"non-li in a bag", Packet("", "<dc:subject><rdf:Bag><dc:x>a</dc:x></rdf:Bag></dc:subject>"), kErr_BadRDF},
      {"mixed content", Packet("", "<dc:subject>text<rdf:Bag/></dc:subject>"), kErr_BadRDF},
      {"two node elements", Packet("", "<dc:subject><rdf:Bag/><rdf:Seq/></dc:subject>"), kErr_BadRDF},
      {"resource with content", Packet("", "<xmp:U rdf:resource=\"u\">text</xmp:U>"), kErr_BadRDF},
      {"parseType Literal", Packet("", "<xmp:L rdf:parseType=\"Literal\"><b/></xmp:L>"), kErr_BadRDF},
      {"typed node", Packet("", "<xmp:T><xmp:Thing/></xmp:T>"), kErr_BadRDF},
      {"property without namespace", kRDFOpen + "<rdf:Description><plain>a</plain></rdf:Description></rdf:RDF>", kErr_BadRDF},
      {"text in a structure", Packet("", "<xmp:S rdf:parseType=\"Resource\">stray</xmp:S>"), kErr_BadRDF},
      {"different rdf:about",
       kRDFOpen + "<rdf:Description rdf:about=\"a\"/><rdf:Description rdf:about=\"b\"/></rdf:RDF>", kErr_BadRDF},
      {"duplicate property", Packet(" dc:format=\"a\"", "<dc:format>b</dc:format>"), kErr_BadXMP},
      {"duplicate field", Packet("", "<xmp:S rdf:parseType=\"Resource\"><xmp:a/><xmp:a/></xmp:S>"), kErr_BadXMP},
      {"duplicate field among many", WideStructure(100, "<xmp:f57/>"), kErr_BadXMP},
      {"namespace flood", ManyNamespaces(2000), kErr_BadXMP},
      {"no rdf:RDF", "<x:xmpmeta xmlns:x=\"korvel:ns:meta/\"/>", kErr_BadRDF},
      {"not XML", "garbage", kErr_BadXML},
      {"invalid UTF-8", Packet("", "<dc:format>\xC3(</dc:format>"), kErr_BadXML},
      {"10,000-deep nesting", Nested(10000), kErr_BadXML},
      {"deep nesting inside RDF", Packet("", "<xmp:S rdf:parseType=\"Resource\">" + Nested(5000, "<xmp:S rdf:parseType=\"Resource\">", "</xmp:S>") + "</xmp:S>"), kErr_BadXML},
      {"billion laughs", BillionLaughs(), kErr_BadXML},
      {"external entity",
       "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + Packet("", "<dc:format>&e;</dc:format>"),
       kErr_BadXML},
  };
}

// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the two types. Failures then show the case name instead of a dump of the object.
void PrintTo(MalformedCase const& c, std::ostream* os) { *os << c.name; }
void PrintTo(FormCase const& c, std::ostream* os) { *os << c.name; }

class ParserMalformed : public ::testing::TestWithParam<MalformedCase> {};

// Only XMPException is caught, so an exception of another type escapes and fails the test. The
// time limit is part of the requirement: a packet that ends in the right error after long
// expansion or deep recursion still fails.
TEST_P(ParserMalformed, GivesAToolkitErrorQuickly) {
  auto const start = std::chrono::steady_clock::now();
  try {
    XMPMeta::Parse(GetParam().packet);
    // This records the failure without throwing, so the time check below still runs.
    ADD_FAILURE() << "parsed without error";
  } catch (XMPException const& e) {
    EXPECT_EQ(e.GetID(), GetParam().error) << e.GetErrMsg();
    EXPECT_FALSE(e.GetErrMsg().empty());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

INSTANTIATE_TEST_SUITE_P(Table, ParserMalformed, ::testing::ValuesIn(MalformedCases()),
                         [](auto const& info) {
                           std::string name = info.param.name;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(XMPParser, WideNodesParseInLinearTime) {
  // 30,000 properties in one schema and 30,000 fields in one structure: checking each new name
  // against all earlier ones would take seconds.
  std::string properties;
  for (int i = 0; i < 30000; ++i) properties += "<xmp:p" + std::to_string(i) + ">v</xmp:p" + std::to_string(i) + ">";
  // One clock covers both parses, the object with many properties and the structure with many
  // fields, so neither may be slow.
  auto const start = std::chrono::steady_clock::now();
  XMPMetaPtr meta = XMPMeta::Parse(Packet("", properties));
  XMPMetaPtr wide = XMPMeta::Parse(WideStructure(30000, ""));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // The loops count from 0, so 29999 is the last name in each packet. Finding it shows that the
  // speed does not come from stopping early.
  EXPECT_TRUE(meta->DoesPropertyExist(ns::kXMPBasic, "p29999"));
  EXPECT_TRUE(wide->DoesPropertyExist(ns::kXMPBasic, "S/xmp:f29999"));
}

// Builds forms through the setters that the parser tests reach only from text: a qualified
// structure inside an array, an array inside an array, and a qualifier on an array. The text value
// holds markup characters, "]]>" and a carriage return, which the writer must escape to get them
// back unchanged.
TEST(XMPWriter, ValuesSetThroughTheInterfaceSurviveARoundTrip) {
  XMPMetaPtr meta = XMPMeta::New();
  meta->SetProperty(ns::kXMPBasic, "Text", "<tag attr=\"v\"> & ]]> \r\n\t");
  // There is no text value because the new item is a structure. The third argument gives the form
  // of the array, and the last one the form of the item.
  meta->AppendArrayItem(ns::kXMPBasic, "Items", kArray_Seq, nullptr, kProp_ValueIsStruct);
  meta->SetQualifier(ns::kXMPBasic, "Items[1]", ns::kDublinCore, "note", "q");
  meta->SetProperty(ns::kXMPBasic, "Items[1]/dc:field", "f");
  // The outer array is a bag and its first item is itself a seq. The next call appends to that
  // existing seq, so it passes 0 for the array form.
  meta->AppendArrayItem(ns::kXMPBasic, "Nested", kArray_Bag, nullptr, kArray_Seq);
  meta->AppendArrayItem(ns::kXMPBasic, "Nested[1]", 0, "inner");
  // Setting the form of an array that already exists must keep its items, because Nested[1][1] is
  // still expected to read "inner" below.
  meta->SetProperty(ns::kXMPBasic, "Nested", nullptr, kArray_Bag);
  meta->SetQualifier(ns::kXMPBasic, "Nested", ns::kDublinCore, "note", "on an array");
  std::string const written = meta->SerializeToBuffer();
  XMPMetaPtr back = XMPMeta::Parse(written);
  // Equal text shows that a second write adds and loses nothing. The lookups that follow check
  // that the values themselves survived the first one.
  EXPECT_EQ(back->SerializeToBuffer(), written);
  std::string value;
  EXPECT_TRUE(back->GetProperty(ns::kXMPBasic, "Text", &value, nullptr));
  EXPECT_EQ(value, "<tag attr=\"v\"> & ]]> \r\n\t");
  EXPECT_TRUE(back->GetProperty(ns::kXMPBasic, "Items[1]/?dc:note", &value, nullptr));
  EXPECT_EQ(value, "q");
  EXPECT_TRUE(back->GetProperty(ns::kXMPBasic, "Items[1]/dc:field", &value, nullptr));
  EXPECT_EQ(value, "f");
  EXPECT_TRUE(back->GetProperty(ns::kXMPBasic, "Nested[1][1]", &value, nullptr));
  EXPECT_EQ(value, "inner");
  EXPECT_TRUE(back->GetProperty(ns::kXMPBasic, "Nested/?dc:note", &value, nullptr));
}

}  // namespace
}  // namespace xmp
}  // namespace korvel
