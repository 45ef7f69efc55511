// The entry points by ordinal and the call-result record.

#include <korvelxmp/XMPEntryPoints.h>

#include <gtest/gtest.h>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPNamespaces.h>

namespace korvel {
namespace xmp {
namespace {

// Calls the library only through function pointers fetched by ordinal, as a client in another
// module would. EntryOf casts the untyped entry to the signature named at the call, which must
// match the real one exactly, since the compiler cannot check it. Results come back in an
// XMPCallResult, where a null message means success and int32Value holds the answer or, after a
// failure, the error number. Strings are returned through a callback that fills the caller's own
// std::string.
template <class F>
F* EntryOf(Ordinal ordinal) {
  XMPEntryPoint const entry = KorvelXMP_GetEntryPoint(ordinal);
  EXPECT_NE(entry, nullptr) << ordinal;
  return reinterpret_cast<F*>(entry);
}

// Each call gets a record of its own with a null message, so a message seen afterwards was set by
// that call.
XMPCallResult FreshResult() {
  XMPCallResult result{};
  result.message = nullptr;
  return result;
}

// client is the std::string whose address the test passed along with this callback. The length
// comes separately, so the text need not end in a zero, and assign copies it.
void AssignToString(void* client, char const* text, std::uint32_t length) {
  static_cast<std::string*>(client)->assign(text, length);
}

TEST(XMPEntryPoints, UnknownOrdinalsHaveNoEntryPoint) {
  for (std::int32_t ordinal : {-1, 0, 1, 3, 12, 127, 128, 100000}) EXPECT_EQ(KorvelXMP_GetEntryPoint(ordinal), nullptr);
}

TEST(XMPEntryPoints, ANewObjectComesWithTheCallersReference) {
  XMPCallResult result = FreshResult();
  EntryOf<void(XMPCallResult*)>(kOrd_NewMeta)(&result);
  ASSERT_EQ(result.message, nullptr);
  auto* ref = static_cast<__XMPMeta__*>(result.pointerValue);
  ASSERT_NE(ref, nullptr);
  // The new object starts at one reference, owned by the caller. The count goes from 1 to 2 and,
  // with the two decrements below, to 0, after which ref must not be used.
  EXPECT_EQ(XMPMeta::FromRef(ref)->RefCount(), 1u);
  EntryOf<void(__XMPMeta__*)>(kOrd_IncrementMetaRef)(ref);
  EXPECT_EQ(XMPMeta::FromRef(ref)->RefCount(), 2u);
  EntryOf<void(__XMPMeta__*)>(kOrd_DecrementMetaRef)(ref);
  EntryOf<void(__XMPMeta__*)>(kOrd_DecrementMetaRef)(ref);  // the last reference: destroyed
}

TEST(XMPEntryPoints, ResultsArriveInTheirFields) {
  XMPMetaPtr meta = XMPMeta::New();
  meta->AppendArrayItem(ns::kXMPScript, "dialogSequence", kArray_Seq, "one");

  XMPCallResult count = FreshResult();
  EntryOf<void(MetaRef, CStr, CStr, CallResult*)>(kOrd_CountArrayItems)(meta->Ref(), ns::kXMPScript,
                                                                       "dialogSequence", &count);
  EXPECT_EQ(count.message, nullptr);
  EXPECT_EQ(count.int32Value, 1);

  XMPCallResult exists = FreshResult();
  EntryOf<void(MetaRef, CStr, CStr, CallResult*)>(kOrd_DoesPropertyExist)(meta->Ref(), ns::kXMPScript,
                                                                         "dialogSequence[1]", &exists);
  EXPECT_NE(exists.int32Value, 0);

  // Starts with old text to show that the callback replaces it and does not append.
  std::string path = "stale";
  XMPCallResult composed = FreshResult();
  EntryOf<void(CStr, CStr, I32, void*, AssignProc, CallResult*)>(kOrd_ComposeArrayItemPath)(
      ns::kXMPScript, "dialogSequence", 1, &path, &AssignToString, &composed);
  EXPECT_EQ(path, "dialogSequence[1]");

  // Both outputs start with recognizable values. Item 1 is the plain text "one" and has no field,
  // so the call reports 0 without a message: not found is an answer, not a failure.
  std::string value = "untouched";
  std::uint32_t options = 7;
  XMPCallResult missing = FreshResult();
  EntryOf<void(MetaRef, CStr, CStr, CStr, CStr, void*, AssignProc, U32*, CallResult*)>(kOrd_GetStructField)(
      meta->Ref(), ns::kXMPScript, "dialogSequence[1]", ns::kXMPScript, "character", &value,
      &AssignToString, &options, &missing);
  EXPECT_EQ(missing.message, nullptr);
  EXPECT_EQ(missing.int32Value, 0);
  EXPECT_EQ(value, "untouched") << "nothing is written when not found";
  EXPECT_EQ(options, 7u);
}

TEST(XMPEntryPoints, FailuresSetTheMessageAndTheErrorNumber) {
  XMPMetaPtr meta = XMPMeta::New();
  XMPCallResult result = FreshResult();
  char const packet[] = "<rdf:RDF";
  // The length leaves out the terminating zero: the array has 9 bytes, the packet 8.
  EntryOf<void(MetaRef, CStr, U32, U32, CallResult*)>(kOrd_ParseFromBuffer)(meta->Ref(), packet,
                                                                           sizeof packet - 1, 0, &result);
  ASSERT_NE(result.message, nullptr);
  EXPECT_EQ(result.int32Value, kErr_BadXML);
  // A copy of the text, so that the check after the second failure would notice if the kept
  // message had changed.
  std::string const first = result.message;

  XMPCallResult again = FreshResult();
  EntryOf<void(MetaRef, CStr, U32, U32, CallResult*)>(kOrd_ParseFromBuffer)(meta->Ref(), packet,
                                                                           sizeof packet - 1, 0, &again);
  // Compares the two pointers, not their characters.
  EXPECT_EQ(again.message, result.message) << "one kept text per distinct message";
  EXPECT_EQ(first, result.message) << "the text stays valid";

  XMPCallResult nullObject = FreshResult();
  EntryOf<void(MetaRef, CStr, CStr, CallResult*)>(kOrd_DoesPropertyExist)(nullptr, ns::kDublinCore,
                                                                         "format", &nullObject);
  EXPECT_EQ(nullObject.int32Value, kErr_BadObject);
  ASSERT_NE(nullObject.message, nullptr);

  XMPCallResult nullText = FreshResult();
  EntryOf<void(MetaRef, CStr, CStr, CallResult*)>(kOrd_DoesPropertyExist)(meta->Ref(), nullptr,
                                                                         "format", &nullText);
  EXPECT_EQ(nullText.int32Value, kErr_BadSchema) << "a null text reads as empty";
}

}  // namespace
}  // namespace xmp
}  // namespace korvel
