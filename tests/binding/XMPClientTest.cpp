// The XMP client wrappers: the call protocol over the toolkit's ordinals, object lifetimes, the
// operations the views use, and the glue's own errors.
//
// This program defines KorvelXMP_GetEntryPoint itself, in front of the toolkit's: it hands out
// the toolkit's entry points unchanged, except that a test may have the reference-count ordinals
// logged or an entry point replaced, to see exactly what the wrappers ask of the toolkit.

#include "binding/XMPClient.h"

#include <dlfcn.h>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPNamespaces.h>

namespace {

namespace ns = korvel::xmp::ns;

// One logged request to the toolkit: the entry point's ordinal and the object concerned. The
// untyped pointer lets a newly made object be compared with one passed in by reference.
struct ToolkitCall {
  int ordinal;
  void* object;
  bool operator==(ToolkitCall const& other) const {
    return ordinal == other.ordinal && object == other.object;
  }
};

// Settings shared by the whole program. A replaced entry point takes precedence over logging, and
// calls grows only through the logging functions.
struct EntryInterposer {
  bool logReferences = false;
  std::vector<ToolkitCall> calls;
  std::map<int, XMPEntryPoint> replaced;
};

EntryInterposer& Interposer() {
  // A function-local static is built on first use, so an entry point can be looked up even while
  // other globals are still being initialised.
  static EntryInterposer interposer;
  return interposer;
}

XMPEntryPoint ToolkitEntry(std::int32_t ordinal) {
  using Lookup = XMPEntryPoint (*)(std::int32_t);
  // RTLD_NEXT continues the search behind this program and so finds the toolkit's function; an
  // ordinary lookup could find the definition below and call itself for ever. The search runs once
  // and its result is kept.
  static Lookup const real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "KorvelXMP_GetEntryPoint"));
  return real ? real(ordinal) : nullptr;
}

void LoggedNew(XMPCallResult* result) {
  // The call comes before the log entry, because the new object's address is known only from the
  // result.
  reinterpret_cast<void (*)(XMPCallResult*)>(ToolkitEntry(korvel::xmp::kOrd_NewMeta))(result);
  Interposer().calls.push_back({korvel::xmp::kOrd_NewMeta, result->pointerValue});
}
void LoggedIncrement(__XMPMeta__* ref) {
  Interposer().calls.push_back({korvel::xmp::kOrd_IncrementMetaRef, ref});
  reinterpret_cast<void (*)(__XMPMeta__*)>(ToolkitEntry(korvel::xmp::kOrd_IncrementMetaRef))(ref);
}
void LoggedDecrement(__XMPMeta__* ref) {
  // Logged before the call, since dropping the last reference may destroy the object.
  Interposer().calls.push_back({korvel::xmp::kOrd_DecrementMetaRef, ref});
  reinterpret_cast<void (*)(__XMPMeta__*)>(ToolkitEntry(korvel::xmp::kOrd_DecrementMetaRef))(ref);
}

}  // namespace

// C linkage gives it the exact name the toolkit exports, which is what puts it in front. Tests
// turn logging on when objects already exist, so it takes effect only because the wrappers look up
// an entry point for each call.
extern "C" XMPEntryPoint KorvelXMP_GetEntryPoint(std::int32_t ordinal) {
  EntryInterposer& interposer = Interposer();
  auto const replaced = interposer.replaced.find(ordinal);
  if (replaced != interposer.replaced.end()) return replaced->second;
  if (interposer.logReferences) {
    switch (ordinal) {
      case korvel::xmp::kOrd_NewMeta: return reinterpret_cast<XMPEntryPoint>(&LoggedNew);
      case korvel::xmp::kOrd_IncrementMetaRef: return reinterpret_cast<XMPEntryPoint>(&LoggedIncrement);
      case korvel::xmp::kOrd_DecrementMetaRef: return reinterpret_cast<XMPEntryPoint>(&LoggedDecrement);
      default: break;
    }
  }
  return ToolkitEntry(ordinal);
}

namespace {

// Two dialogue items in different RDF forms: the first keeps both fields as attributes, the second
// is a nested resource with a dialog but no character. The tests depend on the count of two and on
// that missing field.
std::string const kDialogue =
    std::string("<rdf:RDF xmlns:rdf=\"") + ns::kRDF + "\"><rdf:Description xmlns:xmpScript=\"" +
    ns::kXMPScript + "\"><xmpScript:dialogSequence><rdf:Seq>"
    "<rdf:li xmpScript:character=\"A\" xmpScript:dialog=\"Hello\"/>"
    "<rdf:li rdf:parseType=\"Resource\"><xmpScript:dialog>Only words</xmpScript:dialog></rdf:li>"
    "</rdf:Seq></xmpScript:dialogSequence></rdf:Description></rdf:RDF>";

class XMPClientTest : public ::testing::Test {
 protected:
  // Runs after the test body, whose local wrappers are gone by then, and gives the next test the
  // toolkit's plain entry points again.
  ~XMPClientTest() override {
    Interposer().logReferences = false;
    Interposer().calls.clear();
    Interposer().replaced.clear();
  }

  // Asks the toolkit's object directly, without a temporary wrapper that would raise the count
  // being measured.
  static std::uint32_t RefCount(XMPMetaRef ref) { return korvel::xmp::XMPMeta::FromRef(ref)->RefCount(); }

  static void StartLogging() {
    // Entries from an earlier phase are dropped first, so Calls starts with what follows.
    Interposer().calls.clear();
    Interposer().logReferences = true;
  }
  static std::vector<ToolkitCall> const& Calls() { return Interposer().calls; }
};

// Returns the error by value so it can be examined after the throw. The number -1 means nothing
// was thrown; exceptions of other types pass through and fail the test.
XMP_Error ErrorOf(std::function<void()> const& call) {
  try {
    call();
  } catch (XMP_Error const& e) {
    return e;
  }
  return XMP_Error(-1, "no error");
}

// --- Lifetimes ---------------------------------------------------------------------------------

TEST_F(XMPClientTest, DefaultConstructionOwnsTheOneReferenceOfANewObject) {
  SXMPMeta meta;
  ASSERT_NE(meta.GetInternalRef(), nullptr);
  // The toolkit hands out a new object with one reference already counted. A wrapper that added
  // its own would leave the object alive for ever.
  EXPECT_EQ(RefCount(meta.GetInternalRef()), 1u);
}

TEST_F(XMPClientTest, WrappingAReferenceHoldsItForTheWrappersLifetime) {
  korvel::xmp::XMPMetaPtr object = korvel::xmp::XMPMeta::New();
  {
    SXMPMeta wrapper(object->Ref());
    SXMPMeta copy(wrapper);
    // One reference each for object, wrapper and copy makes 3; leaving the block drops two and
    // brings it back to 1.
    EXPECT_EQ(RefCount(object->Ref()), 3u);
    copy.SetProperty(ns::kDublinCore, "format", "video/mp4");
    EXPECT_TRUE(wrapper.DoesPropertyExist(ns::kDublinCore, "format")) << "copies share the object";
  }
  EXPECT_EQ(object->RefCount(), 1u);
}

TEST_F(XMPClientTest, SelfAssignmentAddsAReferenceBeforeDroppingOne) {
  SXMPMeta meta;
  meta.SetProperty(ns::kDublinCore, "format", "a");
  XMPMetaRef const ref = meta.GetInternalRef();
  // Begins after construction, so the log holds just the calls of the assignment.
  StartLogging();
  meta = meta;
  // The order matters with a count of 1: dropping first would reach 0 and destroy the object
  // before the reference was added.
  EXPECT_EQ(Calls(), (std::vector<ToolkitCall>{{korvel::xmp::kOrd_IncrementMetaRef, ref},
                                               {korvel::xmp::kOrd_DecrementMetaRef, ref}}));
  EXPECT_EQ(RefCount(ref), 1u);
  EXPECT_TRUE(meta.DoesPropertyExist(ns::kDublinCore, "format"));
}

TEST_F(XMPClientTest, AssignmentMovesToTheOtherObjectAndReleasesTheOld) {
  korvel::xmp::XMPMetaPtr first = korvel::xmp::XMPMeta::New();
  korvel::xmp::XMPMetaPtr second = korvel::xmp::XMPMeta::New();
  SXMPMeta a(first->Ref());
  SXMPMeta const b(second->Ref());
  // The first object goes from 2 references to 1. The second goes from 2 to 3, held by its own
  // pointer, by b and now by a.
  a = b;
  EXPECT_EQ(a.GetInternalRef(), second->Ref());
  EXPECT_EQ(first->RefCount(), 1u);
  EXPECT_EQ(second->RefCount(), 3u);
}

TEST_F(XMPClientTest, ConstructionFromABufferParsesThePacket) {
  SXMPMeta const meta(kDialogue.data(), static_cast<XMP_StringLen>(kDialogue.size()));
  EXPECT_EQ(meta.CountArrayItems(ns::kXMPScript, "dialogSequence"), 2);
  EXPECT_EQ(RefCount(meta.GetInternalRef()), 1u);
}

TEST_F(XMPClientTest, ABufferTheToolkitCannotParseLeavesNoReferenceAndRaisesItsError) {
  // Half the packet ends in the middle of the XML, which makes the parse fail after the object has
  // been created.
  std::string const broken = kDialogue.substr(0, kDialogue.size() / 2);
  StartLogging();
  XMP_Error const error =
      ErrorOf([&] { SXMPMeta meta(broken.data(), static_cast<XMP_StringLen>(broken.size())); });
  EXPECT_EQ(error.GetID(), korvel::xmp::kErr_BadXML);
  EXPECT_NE(std::string(error.GetErrMsg()).find("XML parse error"), std::string::npos);
  // A constructor that throws gets no destructor call, so it has to drop its reference itself
  // before the error leaves. The log must therefore show one creation and one release of that same
  // object.
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].ordinal, korvel::xmp::kOrd_NewMeta);
  EXPECT_EQ(Calls()[1], (ToolkitCall{korvel::xmp::kOrd_DecrementMetaRef, Calls()[0].object}));
}

TEST_F(XMPClientTest, CloneIsAnIndependentObjectWithOneOwner) {
  SXMPMeta meta(kDialogue.data(), static_cast<XMP_StringLen>(kDialogue.size()));
  SXMPMeta clone = meta.Clone();
  EXPECT_NE(clone.GetInternalRef(), meta.GetInternalRef());
  // The clone arrives with its own reference, which the returned wrapper takes over without adding
  // a second.
  EXPECT_EQ(RefCount(clone.GetInternalRef()), 1u);
  clone.DeleteProperty(ns::kXMPScript, "dialogSequence");
  EXPECT_TRUE(meta.DoesPropertyExist(ns::kXMPScript, "dialogSequence"));
}

// --- The operations the views use --------------------------------------------------------------

TEST_F(XMPClientTest, DialogueReadsThroughCountComposeAndStructFields) {
  SXMPMeta const meta(kDialogue.data(), static_cast<XMP_StringLen>(kDialogue.size()));
  std::vector<std::pair<std::string, std::string>> lines;
  XMP_Index const count = meta.CountArrayItems(ns::kXMPScript, "dialogSequence");
  // Array items are numbered from 1, so the loop includes count itself; the composed path for the
  // first is "dialogSequence[1]".
  for (XMP_Index i = 1; i <= count; ++i) {
    std::string path;
    SXMPUtils::ComposeArrayItemPath(ns::kXMPScript, "dialogSequence", i, &path);
    // Declared inside the loop, because a missing field leaves its string untouched: outside it,
    // the second line would keep the "A" of the first.
    std::string character, dialog;
    XMP_OptionBits options = 0;
    meta.GetStructField(ns::kXMPScript, path.c_str(), ns::kXMPScript, "character", &character, &options);
    meta.GetStructField(ns::kXMPScript, path.c_str(), ns::kXMPScript, "dialog", &dialog, &options);
    lines.emplace_back(character, dialog);
  }
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::string>>{{"A", "Hello"}, {"", "Only words"}}));
}

TEST_F(XMPClientTest, AMissingFieldIsNotFoundAndLeavesTheValueAlone) {
  SXMPMeta const meta(kDialogue.data(), static_cast<XMP_StringLen>(kDialogue.size()));
  std::string value = "untouched";
  EXPECT_FALSE(meta.GetStructField(ns::kXMPScript, "dialogSequence[2]", ns::kXMPScript, "character",
                                   &value, nullptr));
  EXPECT_EQ(value, "untouched");
  // An array that does not exist counts as having 0 items and is no error.
  EXPECT_EQ(meta.CountArrayItems(ns::kXMPScript, "noSuchArray"), 0);
}

TEST_F(XMPClientTest, RegisterNamespaceAnswersThePrefixActuallyRegistered) {
  std::string prefix;
  // True means that the suggested prefix is the one registered for the URI.
  EXPECT_TRUE(SXMPMeta::RegisterNamespace(ns::kXMPScript, "xmpScript", &prefix));
  EXPECT_EQ(prefix, "xmpScript");
  EXPECT_FALSE(SXMPMeta::RegisterNamespace(ns::kXMPDynamicMedia, "other", &prefix))
      << "a registered URI keeps its prefix";
  EXPECT_EQ(prefix, "xmpDM");
  // The prefix "dc" already belongs to Dublin Core, so the new URI is registered under another
  // one. The lookup below uses that returned prefix to get back to the URI.
  EXPECT_FALSE(SXMPMeta::RegisterNamespace("http://client.example/taken/", "dc", &prefix));
  EXPECT_NE(prefix, "dc");
  std::string uri;
  EXPECT_TRUE(SXMPMeta::GetNamespaceURI(prefix.c_str(), &uri));
  EXPECT_EQ(uri, "http://client.example/taken/");
}

TEST_F(XMPClientTest, AToolkitFailureArrivesAsXMPErrorWithItsNumberAndText) {
  SXMPMeta meta;
  meta.SetProperty(ns::kDublinCore, "format", "video/mp4");
  // The property exists but holds a simple value, so counting its items is an error, unlike
  // counting an absent array.
  XMP_Error const notArray = ErrorOf([&] { meta.CountArrayItems(ns::kDublinCore, "format"); });
  EXPECT_EQ(notArray.GetID(), korvel::xmp::kErr_BadXPath);
  EXPECT_STRNE(notArray.GetErrMsg(), "");
  XMP_Error const badIndex = ErrorOf([] {
    std::string path;
    // Index 0 lies below the first item, 1.
    SXMPUtils::ComposeArrayItemPath(ns::kXMPScript, "dialogSequence", 0, &path);
  });
  EXPECT_EQ(badIndex.GetID(), korvel::xmp::kErr_BadIndex);
  XMP_Error const copy = badIndex;
  // Compares the two pointers, not the characters, to show that copying an error does not
  // duplicate its text.
  EXPECT_EQ(copy.GetErrMsg(), badIndex.GetErrMsg()) << "copies share the toolkit's text";
}

// Its parameters must match the toolkit's function, because it is called through a cast pointer.
// The answer 2 would come out false if the wrapper compared with 1.
void ExistsAnsweringTwo(XMPMetaRef, XMP_StringPtr, XMP_StringPtr, XMPCallResult* result) {
  result->int32Value = 2;
}

TEST_F(XMPClientTest, ABoolResultIsTrueForAnyNonZeroValue) {
  SXMPMeta meta;
  Interposer().replaced[korvel::xmp::kOrd_DoesPropertyExist] =
      reinterpret_cast<XMPEntryPoint>(&ExistsAnsweringTwo);
  EXPECT_TRUE(meta.DoesPropertyExist(ns::kDublinCore, "format"));
}

TEST_F(XMPClientTest, ValuesAndPacketsPassThroughClientStrings) {
  SXMPMeta meta;
  // The accented letter, the ampersand and the angle brackets must survive being escaped in the
  // packet and parsed again.
  meta.SetProperty(ns::kDublinCore, "description", std::string("a\xC3\xA9 & <b>"));
  std::string packet;
  meta.SerializeToBuffer(&packet);
  SXMPMeta const back(packet.data(), static_cast<XMP_StringLen>(packet.size()));
  std::string value;
  // Starts at 1 so that the 0 expected later proves it was written.
  XMP_OptionBits options = 1;
  EXPECT_TRUE(back.GetProperty(ns::kDublinCore, "description", &value, &options));
  EXPECT_EQ(value, "a\xC3\xA9 & <b>");
  EXPECT_EQ(options, 0u);

  std::string text;
  // The five characters are a, b, a zero, c and d; copying up to the terminator would leave just
  // "ab".
  SXMPMeta::AssignClientString(&text, "ab\0cd", 5);
  EXPECT_EQ(text, std::string("ab\0cd", 5)) << "the length counts, not a terminator";
}

TEST_F(XMPClientTest, IteratorsWalkTheObjectAndShareTheirToolkitIterator) {
  SXMPMeta const meta(kDialogue.data(), static_cast<XMP_StringLen>(kDialogue.size()));
  // Limits the walk to the array's items, leaving out the fields inside them.
  SXMPIterator it(meta, ns::kXMPScript, "dialogSequence", korvel::xmp::kIter_JustChildren);
  SXMPIterator copy(it);
  std::string path;
  EXPECT_TRUE(it.Next(nullptr, &path));
  EXPECT_EQ(path, "dialogSequence[1]");
  // Both iterators advance one shared position: the original takes item 1, the copy item 2, and
  // the original then finds the end.
  EXPECT_TRUE(copy.Next(nullptr, &path)) << "the copy goes on where the original stopped";
  EXPECT_EQ(path, "dialogSequence[2]");
  EXPECT_FALSE(it.Next());
}

// --- The glue's own errors ---------------------------------------------------------------------

void RemovePropertiesMustNotRun(XMPMetaRef, XMP_StringPtr, XMP_StringPtr, XMP_OptionBits, XMPCallResult*) {
  ADD_FAILURE() << "the toolkit was called with a null output object";
}

TEST_F(XMPClientTest, GlueErrorsCarryTheirNumbersAndTexts) {
  // Default construction compiles but throws at once, with an error raised by the client code
  // itself.
  XMP_Error const noDefault = ErrorOf([] { SXMPIterator it; });
  EXPECT_EQ(noDefault.GetID(), 2);
  EXPECT_STREQ(noDefault.GetErrMsg(), "No default construction for XMP iterators");

  // With this entry in place the test also fails if the null output is noticed only after the
  // toolkit has been called.
  Interposer().replaced[korvel::xmp::kOrd_RemoveProperties] =
      reinterpret_cast<XMPEntryPoint>(&RemovePropertiesMustNotRun);
  XMP_Error const nullOutput = ErrorOf([] { SXMPUtils::RemoveProperties(nullptr, ns::kDublinCore); });
  EXPECT_EQ(nullOutput.GetID(), 4);
  EXPECT_STREQ(nullOutput.GetErrMsg(), "Null output SXMPMeta pointer");
}

TEST_F(XMPClientTest, RemovePropertiesClearsASchema) {
  SXMPMeta meta;
  meta.SetProperty(ns::kDublinCore, "format", "a");
  meta.SetProperty(ns::kXMPBasic, "Label", "b");
  // Given a namespace without a property name, it removes that schema's properties and leaves
  // other schemas alone.
  SXMPUtils::RemoveProperties(&meta, ns::kDublinCore);
  EXPECT_FALSE(meta.DoesPropertyExist(ns::kDublinCore, "format"));
  EXPECT_TRUE(meta.DoesPropertyExist(ns::kXMPBasic, "Label"));
}

}  // namespace
