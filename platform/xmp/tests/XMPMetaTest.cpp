// The data model: properties, structures, arrays, language alternatives and qualifiers by path.

#include <korvelxmp/XMPMeta.h>

#include <functional>
#include <gtest/gtest.h>
#include <korvelxmp/XMPNamespaces.h>

namespace korvel {
namespace xmp {
namespace {

using ns::kDublinCore;
using ns::kXMPBasic;
using ns::kXMPDynamicMedia;
using ns::kXMPScript;

// Fixture for the data model tests. googletest builds a new fixture object for each test, so meta
// starts as a newly created object there and no property set in one test reaches another. Get and
// Options read through GetProperty and report a missing path as a test failure, while ErrorOf
// below turns a raised XMPException into a code that can be compared.
class XMPMetaTest : public ::testing::Test {
 protected:
  // EXPECT_TRUE does not stop the test: a missing path is recorded as a failure, and the empty
  // string is returned so that the remaining checks still run.
  std::string Get(char const* schema, std::string const& path) {
    std::string value;
    EXPECT_TRUE(meta->GetProperty(schema, path, &value, nullptr)) << path;
    return value;
  }
  // Passes null for the value, so it also serves for structures and arrays. A missing path fails
  // the test and gives 0, which has no option bit set.
  OptionBits Options(char const* schema, std::string const& path) {
    OptionBits options = 0;
    EXPECT_TRUE(meta->GetProperty(schema, path, nullptr, &options)) << path;
    return options;
  }

  XMPMetaPtr meta = XMPMeta::New();
};

// Runs call and returns the ID of the XMPException it raises, checking on the way that the
// exception carries a message. A call that returns normally gives -1, so a comparison with an
// expected error code fails rather than passing unnoticed. Exceptions of other types are not
// caught here and reach googletest.
std::int32_t ErrorOf(std::function<void()> const& call) {
  try {
    call();
  } catch (XMPException const& e) {
    EXPECT_FALSE(e.GetErrMsg().empty());
    return e.GetID();
  }
  return -1;
}

// A top-level name may be given with or without its schema's prefix. Each property here is set in
// one spelling and read in the other, so both must lead to the same node.
TEST_F(XMPMetaTest, SimplePropertiesAreSetReadAndDeleted) {
  meta->SetProperty(kDublinCore, "format", "video/mp4");
  meta->SetProperty(kXMPBasic, "xmp:CreatorTool", "Tool");
  EXPECT_EQ(Get(kDublinCore, "dc:format"), "video/mp4");
  EXPECT_EQ(Get(kXMPBasic, "CreatorTool"), "Tool");
  // One schema for each namespace used, Dublin Core and XMP Basic.
  EXPECT_EQ(meta->CountSchemas(), 2u);

  // Setting an existing property replaces its value.
  meta->SetProperty(kDublinCore, "format", "audio/wav");
  EXPECT_EQ(Get(kDublinCore, "format"), "audio/wav");

  // format is the only Dublin Core property, so removing it takes the schema count from 2 to 1.
  meta->DeleteProperty(kDublinCore, "format");
  EXPECT_FALSE(meta->DoesPropertyExist(kDublinCore, "format"));
  EXPECT_EQ(meta->CountSchemas(), 1u) << "a schema without properties disappears";
  meta->DeleteProperty(kDublinCore, "format");  // deleting what is not there is no error
}

TEST_F(XMPMetaTest, StructureFieldsNestToAnyDepth) {
  // A null value together with kProp_ValueIsStruct makes Inner an empty structure, and Outer is
  // created on the way to it.
  meta->SetStructField(kXMPBasic, "Outer", kXMPBasic, "Inner", nullptr, kProp_ValueIsStruct);
  // Deep was never set by itself. Setting a leaf below it has to create it, and the options check
  // below confirms that it became a structure.
  meta->SetProperty(kXMPBasic, "Outer/xmp:Inner/xmp:Deep/dc:leaf", "x");
  EXPECT_EQ(Get(kXMPBasic, "Outer/xmp:Inner/xmp:Deep/dc:leaf"), "x");
  EXPECT_TRUE(Options(kXMPBasic, "Outer/xmp:Inner/xmp:Deep") & kProp_ValueIsStruct);
  std::string value;
  // The same leaf, reached by the path of its structure plus namespace and name instead of one
  // long path.
  EXPECT_TRUE(meta->GetStructField(kXMPBasic, "Outer/xmp:Inner/xmp:Deep", kDublinCore, "leaf",
                                   &value, nullptr));
  EXPECT_EQ(value, "x");
  EXPECT_FALSE(meta->DoesStructFieldExist(kXMPBasic, "Outer", kXMPBasic, "Missing"));
}

TEST_F(XMPMetaTest, ArraysAreAddressedByOneBasedItemPaths) {
  meta->AppendArrayItem(kXMPScript, "dialogSequence", kArray_Seq, nullptr, kProp_ValueIsStruct);
  meta->SetStructField(kXMPScript, "dialogSequence[1]", kXMPScript, "character", "A");
  // The array exists by now, so this call passes 0 for the array form. The form check further down
  // shows that the array stays a kArray_Seq.
  meta->AppendArrayItem(kXMPScript, "dialogSequence", 0, nullptr, kProp_ValueIsStruct);
  // last() is resolved at the time of the call: with two items it names item 2, the one just
  // appended.
  meta->SetStructField(kXMPScript, "dialogSequence[last()]", kXMPScript, "character", "B");

  EXPECT_EQ(meta->CountArrayItems(kXMPScript, "dialogSequence"), 2);
  EXPECT_EQ(Get(kXMPScript, "dialogSequence[1]/xmpScript:character"), "A");
  EXPECT_EQ(Get(kXMPScript, "dialogSequence[2]/xmpScript:character"), "B");
  // The mask keeps just the bits that describe the array form. Comparing with == then also fails
  // if a bit of another form is set, which testing for a single bit would miss.
  EXPECT_EQ(Options(kXMPScript, "dialogSequence") & kProp_ArrayFormMask, kArray_Seq);
  EXPECT_FALSE(meta->DoesArrayItemExist(kXMPScript, "dialogSequence", 3));

  // An index one past the end appends: with two items, setting item 3 makes the count 3.
  meta->SetArrayItem(kXMPScript, "dialogSequence", 3, nullptr, kProp_ValueIsStruct);  // one past the end
  EXPECT_EQ(meta->CountArrayItems(kXMPScript, "dialogSequence"), 3);
  // With three items, index 4 would still append, but 5 would leave a gap and is refused.
  EXPECT_EQ(ErrorOf([&] { meta->SetArrayItem(kXMPScript, "dialogSequence", 5, "x"); }), kErr_BadIndex);

  // The items behind a deleted one move down, so the item with character B goes from index 2 to
  // index 1.
  meta->DeleteArrayItem(kXMPScript, "dialogSequence", 1);
  EXPECT_EQ(Get(kXMPScript, "dialogSequence[1]/xmpScript:character"), "B");
}

// Each case deletes one item from a, b, c and names what must be left. kArrayLastItem has to act
// like index 3, and index 4, which no item has, must leave all three without raising an error.
TEST_F(XMPMetaTest, ADeletedItemLeavesItsSiblingsInOrder) {
  struct Case {
    std::int32_t index;
    char const* left;
  } const cases[] = {{1, "bc"}, {2, "ac"}, {3, "ab"}, {kArrayLastItem, "ab"}, {4, "abc"}};
  for (Case const& c : cases) {
    // Drops the array left by the case before, so that each case starts from three items. In the
    // first round there is nothing to delete, which is allowed.
    meta->DeleteProperty(kDublinCore, "subject");
    for (char const* value : {"a", "b", "c"}) {
      meta->AppendArrayItem(kDublinCore, "subject", kArray_Bag, value);
    }
    meta->DeleteArrayItem(kDublinCore, "subject", c.index);
    std::string items;
    // Item paths count from 1, so the loop runs up to and including the count. Joining the values
    // checks order and number in one comparison.
    for (std::int32_t i = 1; i <= meta->CountArrayItems(kDublinCore, "subject"); ++i) {
      items += Get(kDublinCore, "subject[" + std::to_string(i) + "]");
    }
    EXPECT_EQ(items, c.left) << c.index;
  }
}

TEST_F(XMPMetaTest, InsertedItemsTakeTheirIndexAndMoveTheRestOn) {
  for (char const* value : {"b", "d"}) meta->AppendArrayItem(kDublinCore, "subject", kArray_Bag, value);
  // The array grows from bd to abd here, then to abcd with c at index 3. That leaves four items,
  // so index 5 is the position one past the end.
  meta->InsertArrayItem(kDublinCore, "subject", 1, "a");
  meta->InsertArrayItem(kDublinCore, "subject", 3, "c");
  meta->InsertArrayItem(kDublinCore, "subject", 5, "e");  // one past the end appends
  std::string items;
  for (std::int32_t i = 1; i <= meta->CountArrayItems(kDublinCore, "subject"); ++i) {
    items += Get(kDublinCore, "subject[" + std::to_string(i) + "]");
  }
  EXPECT_EQ(items, "abcde");
  EXPECT_EQ(Options(kDublinCore, "subject") & kProp_ArrayFormMask, kArray_Bag);
  // An inserted item can be a structure as well as a value. This one brings the array to six
  // items.
  meta->InsertArrayItem(kDublinCore, "subject", 2, nullptr, kProp_ValueIsStruct);
  EXPECT_NE(Options(kDublinCore, "subject[2]") & kProp_ValueIsStruct, 0u);

  EXPECT_EQ(ErrorOf([&] { meta->InsertArrayItem(kDublinCore, "subject", 0, "x"); }), kErr_BadIndex);
  // With six items, index 7 would append, so 8 is the first index that is too high.
  EXPECT_EQ(ErrorOf([&] { meta->InsertArrayItem(kDublinCore, "subject", 8, "x"); }), kErr_BadIndex);
  // Inserting does not create the array: a missing one is a path error, whereas AppendArrayItem
  // creates it from the form it is given.
  EXPECT_EQ(ErrorOf([&] { meta->InsertArrayItem(kDublinCore, "missing", 1, "x"); }), kErr_BadXPath);
  // The refused insertions must not have added anything.
  EXPECT_EQ(meta->CountArrayItems(kDublinCore, "subject"), 6);
}

TEST_F(XMPMetaTest, NodeViewsWalkASubtreeAsStored) {
  meta->AppendArrayItem(kXMPScript, "dialogSequence", kArray_Seq, nullptr, kProp_ValueIsStruct);
  meta->SetStructField(kXMPScript, "dialogSequence[1]", kXMPScript, "character", "A");
  meta->SetStructField(kXMPScript, "dialogSequence[1]", kDublinCore, "format", "f");
  meta->AppendArrayItem(kXMPScript, "dialogSequence", 0, "plain");

  XMPNodeRef const array = meta->GetNode(kXMPScript, "dialogSequence");
  // An assertion that ends the test, because the lines below read through this view.
  ASSERT_TRUE(array);
  EXPECT_EQ(array.Options() & kProp_ArrayFormMask, kArray_Seq);
  ASSERT_EQ(array.ChildCount(), 2u);
  // Child counts from 0 while item paths count from 1, so Child(0) is dialogSequence[1].
  XMPNodeRef const item = array.Child(0);
  // Array items have no name of their own. They carry a fixed one in the empty namespace, which
  // the serializer recognises and writes as rdf:li.
  EXPECT_EQ(item.Name(), "[]");
  EXPECT_EQ(item.Namespace(), "");
  EXPECT_NE(item.Options() & kProp_ValueIsStruct, 0u);
  ASSERT_EQ(item.ChildCount(), 2u);
  EXPECT_EQ(item.Child(0).Namespace(), kXMPScript);
  EXPECT_EQ(item.Child(0).Name(), "character");
  EXPECT_EQ(item.Child(0).Value(), "A");
  EXPECT_EQ(item.Child(1).Namespace(), kDublinCore);
  EXPECT_EQ(array.Child(1).Value(), "plain");
  // With two children, index 2 is past the end and gives an empty view, not an error. The missing
  // property and the unknown namespace below give empty views too.
  EXPECT_FALSE(array.Child(2));
  EXPECT_FALSE(meta->GetNode(kXMPScript, "missing"));
  EXPECT_FALSE(meta->GetNode("http://ns.example.test/unknown/", "x"));
}

// The revision tells a reader whether anything changed since it looked: every call that may
// change the object moves it on, reading leaves it.
TEST_F(XMPMetaTest, RevisionMovesOnWithEveryChangeAndOnlyThen) {
  // These four calls prepare nodes for the table below to change: a value, an array, a language
  // alternative and a qualifier.
  meta->SetProperty(kDublinCore, "format", "video/mp4");
  meta->AppendArrayItem(kDublinCore, "subject", kArray_Bag, "boats");
  meta->SetLocalizedText(kDublinCore, "title", "", "x-default", "Harbour");
  meta->SetQualifier(kDublinCore, "format", kXMPBasic, "note", "q");
  // The cases run in order on one object, and later ones depend on earlier ones. For example,
  // subject goes from boats to ships, gains sea at the end and sky at the front, and then loses
  // sky again. The qualifier has to be deleted before format itself is.
  struct Case {
    char const* what;
    std::function<void(XMPMeta&)> call;
  } const changes[] = {
      {"set", [](XMPMeta& m) { m.SetProperty(kDublinCore, "format", "video/mov"); }},
      {"set struct field", [](XMPMeta& m) { m.SetStructField(kXMPDynamicMedia, "s", kXMPDynamicMedia, "f", "1"); }},
      {"set item", [](XMPMeta& m) { m.SetArrayItem(kDublinCore, "subject", 1, "ships"); }},
      {"append", [](XMPMeta& m) { m.AppendArrayItem(kDublinCore, "subject", 0, "sea"); }},
      {"insert", [](XMPMeta& m) { m.InsertArrayItem(kDublinCore, "subject", 1, "sky"); }},
      {"delete item", [](XMPMeta& m) { m.DeleteArrayItem(kDublinCore, "subject", 1); }},
      {"localized text", [](XMPMeta& m) { m.SetLocalizedText(kDublinCore, "title", "", "de", "Hafen"); }},
      {"qualifier", [](XMPMeta& m) { m.SetQualifier(kDublinCore, "format", kXMPBasic, "note", "r"); }},
      {"delete qualifier", [](XMPMeta& m) { m.DeleteQualifier(kDublinCore, "format", kXMPBasic, "note"); }},
      {"delete", [](XMPMeta& m) { m.DeleteProperty(kDublinCore, "format"); }},
      {"object name", [](XMPMeta& m) { m.SetObjectName("clip"); }},
      {"parse", [](XMPMeta& m) { m.ParseFromBuffer(""); }},
      {"erase", [](XMPMeta& m) { m.Erase(); }},
  };
  for (Case const& change : changes) {
    std::uint64_t const before = meta->Revision();
    std::string value;
    // The result is ignored, since the property need not exist in each round. What counts is that
    // reading, counting and serializing leave the revision as it was.
    meta->GetProperty(kDublinCore, "subject[1]", &value, nullptr);
    meta->CountArrayItems(kDublinCore, "subject");
    meta->SerializeToBuffer();
    EXPECT_EQ(meta->Revision(), before) << change.what;
    change.call(*meta);
    // Checks just that the number differs. Callers compare revisions for equality, and nothing
    // here relies on the size of the step.
    EXPECT_NE(meta->Revision(), before) << change.what;
  }
}

// A missing array counts as empty, so a loop over its items needs no check that it exists. A
// property of another form is a path error instead of a count of 0.
TEST_F(XMPMetaTest, CountingItemsOfAMissingArrayGivesZeroAndOfANonArrayAnError) {
  EXPECT_EQ(meta->CountArrayItems(kXMPScript, "dialogSequence"), 0);
  meta->SetProperty(kDublinCore, "format", "x");
  EXPECT_EQ(ErrorOf([&] { meta->CountArrayItems(kDublinCore, "format"); }), kErr_BadXPath);
}

TEST_F(XMPMetaTest, LanguageAlternativesFallBackToXDefault) {
  // The empty third argument is the generic language and the fourth the specific one.
  meta->SetLocalizedText(kDublinCore, "title", "", "en-US", "Hello");
  EXPECT_EQ(meta->CountArrayItems(kDublinCore, "title"), 2) << "the first item also becomes x-default";
  // The x-default item comes first, ahead of the en-US item made by the same call.
  EXPECT_EQ(Get(kDublinCore, "title[1]/?xml:lang"), "x-default");
  EXPECT_TRUE(Options(kDublinCore, "title") & kProp_ArrayIsAltText);

  meta->SetLocalizedText(kDublinCore, "title", "", "de-DE", "Hallo");
  std::string lang, value;
  // No item is de-AT, so the generic language de decides and finds de-DE. The language returned is
  // that of the item found, not the one asked for.
  EXPECT_TRUE(meta->GetLocalizedText(kDublinCore, "title", "de", "de-AT", &lang, &value, nullptr));
  EXPECT_EQ(lang, "de-DE") << "same language family";
  EXPECT_EQ(value, "Hallo");
  // Without a generic language and with no French item, the lookup falls back to x-default.
  EXPECT_TRUE(meta->GetLocalizedText(kDublinCore, "title", "", "fr-FR", &lang, &value, nullptr));
  EXPECT_EQ(lang, "x-default");
  EXPECT_EQ(value, "Hello");
  // The match ignores case, but the language comes back in its stored spelling.
  EXPECT_TRUE(meta->GetLocalizedText(kDublinCore, "title", "", "EN-us", &lang, &value, nullptr));
  EXPECT_EQ(lang, "en-US") << "languages compare without case";

  // The en-US item still holds Hello, the old x-default value, so it changes along with it. The
  // German item holds Hallo and keeps its text.
  meta->SetLocalizedText(kDublinCore, "title", "", "x-default", "Hi");
  EXPECT_EQ(Get(kDublinCore, "title[?xml:lang=\"en-US\"]"), "Hi") << "the item equal to x-default follows it";
  EXPECT_EQ(Get(kDublinCore, "title[?xml:lang=\"de-DE\"]"), "Hallo");
}

TEST_F(XMPMetaTest, QualifiersAreKeptApartFromFieldsAndFlagged) {
  meta->SetProperty(kDublinCore, "source", "tape");
  meta->SetQualifier(kDublinCore, "source", kXMPBasic, "note", "first reel");
  meta->SetQualifier(kDublinCore, "source", ns::kXML, "lang", "EN");
  OptionBits const options = Options(kDublinCore, "source");
  EXPECT_TRUE(options & kProp_HasQualifiers);
  EXPECT_TRUE(options & kProp_HasLang);
  // Qualifiers do not turn a simple value into a structure or an array.
  EXPECT_FALSE(options & kProp_CompositeMask);
  EXPECT_EQ(Get(kDublinCore, "source/?xmp:note"), "first reel");
  // The language was set as EN and reads back in lower case. The path uses @ where the other
  // qualifier paths use /? to name a qualifier.
  EXPECT_EQ(Get(kDublinCore, "source/@xml:lang"), "en");
  EXPECT_EQ(Get(kDublinCore, "source"), "tape");

  // Deleting the language must clear its flag as well, or the options would announce a qualifier
  // that is gone.
  meta->DeleteQualifier(kDublinCore, "source", ns::kXML, "lang");
  EXPECT_FALSE(Options(kDublinCore, "source") & kProp_HasLang);
  // A qualifier needs an existing node; setting one does not create the property.
  EXPECT_EQ(ErrorOf([&] { meta->SetQualifier(kDublinCore, "missing", kXMPBasic, "q", "v"); }),
            kErr_BadXPath);
}

TEST_F(XMPMetaTest, MayHoldQualifiersInTellsWhetherANamespaceCanMarkANode) {
  meta->SetProperty(kDublinCore, "source", "tape");
  // Gives the title item an xml:lang qualifier, which is why the XML namespace is reported below
  // while XMP Basic is not.
  meta->SetLocalizedText(kDublinCore, "title", "", "x-default", "Reel");
  EXPECT_FALSE(meta->MayHoldQualifiersIn(kXMPBasic));
  EXPECT_FALSE(meta->MayHoldQualifiersIn("http://ns.korvel.example/never/used/"));
  EXPECT_TRUE(meta->MayHoldQualifiersIn(ns::kXML));
  meta->SetQualifier(kDublinCore, "source", kXMPBasic, "note", "first reel");
  EXPECT_TRUE(meta->MayHoldQualifiersIn(kXMPBasic));
  // A copy has to answer as its original does, and Erase below has to take the answer back to
  // false.
  EXPECT_TRUE(meta->Clone()->MayHoldQualifiersIn(kXMPBasic));
  meta->Erase();
  EXPECT_FALSE(meta->MayHoldQualifiersIn(kXMPBasic));

  // Parsed qualifiers count in every form a packet can carry them.
  std::string const head =
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
      "xmlns:xmp=\"http://ns.korvel.example/xap/1.0/\">";
  std::string const tail = "</rdf:Description></rdf:RDF>";
  // Two RDF spellings of one value with one qualifier: rdf:value and the qualifier as attributes,
  // or both as child elements of a parseType Resource element.
  char const* const forms[] = {
      "<dc:source rdf:value=\"tape\" xmp:note=\"first reel\"/>",
      "<dc:source rdf:parseType=\"Resource\"><rdf:value>tape</rdf:value>"
      "<xmp:note>first reel</xmp:note></dc:source>",
  };
  for (char const* form : forms) {
    XMPMetaPtr const parsed = XMPMeta::Parse(head + form + tail);
    // Makes sure that the form was read as a qualifier at all, since otherwise the next check
    // would say nothing about it.
    ASSERT_TRUE(parsed->DoesQualifierExist(kDublinCore, "source", kXMPBasic, "note")) << form;
    EXPECT_TRUE(parsed->MayHoldQualifiersIn(kXMPBasic)) << form;
  }
  // This packet declares the xmp prefix but uses it nowhere. A declaration alone must not count.
  EXPECT_FALSE(XMPMeta::Parse(head + tail)->MayHoldQualifiersIn(kXMPBasic));
}

// Wide structures and schemas find their children through an index; it must follow every change.
TEST_F(XMPMetaTest, LookupsInWideNodesFollowDeletesAndAdditions) {
  auto name = [](int i) { return "f" + std::to_string(i); };
  int const count = 40;
  // Forty fields go into this structure and forty properties into the Dublin Core schema, so both
  // kinds of parent are tested with the same names.
  meta->SetProperty(kXMPBasic, "wide", nullptr, kProp_ValueIsStruct);
  for (int i = 0; i < count; ++i) {
    meta->SetStructField(kXMPBasic, "wide", kXMPBasic, name(i), name(i).c_str());
    meta->SetProperty(kDublinCore, name(i), name(i));
  }
  // Removes f0, f3, f6 and so on up to f39, with a lookup before each deletion so that an index
  // that already exists has to follow the change.
  for (int i = 0; i < count; i += 3) {
    EXPECT_EQ(Get(kXMPBasic, "wide/xmp:" + name(i)), name(i));  // builds the indexes
    meta->DeleteStructField(kXMPBasic, "wide", kXMPBasic, name(i));
    meta->DeleteProperty(kDublinCore, name(i));
  }
  // Adds a deleted name again with a new value. A lookup that still used the old entry would miss
  // it or find the wrong child.
  meta->SetStructField(kXMPBasic, "wide", kXMPBasic, name(3), "again");
  meta->SetProperty(kDublinCore, name(3), "again");
  for (int i = 0; i < count; ++i) {
    // Present are the names whose number is no multiple of 3, plus f3, which was added again.
    bool const present = i % 3 != 0 || i == 3;
    std::string const expected = i == 3 ? "again" : name(i);
    EXPECT_EQ(meta->DoesStructFieldExist(kXMPBasic, "wide", kXMPBasic, name(i)), present) << i;
    EXPECT_EQ(meta->DoesPropertyExist(kDublinCore, name(i)), present) << i;
    if (present) {
      EXPECT_EQ(Get(kXMPBasic, "wide/xmp:" + name(i)), expected);
      EXPECT_EQ(Get(kDublinCore, name(i)), expected);
    }
  }
  // Lookups go in order above; backwards and skipping, each still finds its own child.
  for (int i = count - 1; i >= 0; i -= 2) {
    // This loop visits the odd numbers from 39 down to 1, so it meets deleted names such as f39
    // and f9 as well as the restored f3.
    bool const present = i % 3 != 0 || i == 3;
    EXPECT_EQ(meta->DoesPropertyExist(kDublinCore, name(i)), present) << i;
    if (present) {
      EXPECT_EQ(Get(kDublinCore, name(i)), i == 3 ? "again" : name(i));
    }
  }
  XMPMetaPtr const copy = meta->Clone();
  std::string value;
  // f38 survived the deletions because 38 is no multiple of 3, while f0 was deleted. The copy must
  // find the one and not the other.
  EXPECT_TRUE(copy->GetProperty(kXMPBasic, "wide/xmp:" + name(count - 2), &value, nullptr));
  EXPECT_FALSE(copy->DoesPropertyExist(kXMPBasic, "wide/xmp:" + name(0)));
}

TEST_F(XMPMetaTest, TypedValuesReadBackExactly) {
  meta->SetProperty_Bool(kXMPBasic, "B", true);
  // The magnitude is 2^53 + 1, which a double cannot hold. Conversion through floating point would
  // give a number ending in 992.
  meta->SetProperty_Int64(kXMPBasic, "I", -9007199254740993LL);
  meta->SetProperty_Float(kXMPBasic, "F", 0.1);
  bool b = false;
  std::int64_t i = 0;
  double f = 0;
  EXPECT_TRUE(meta->GetProperty_Bool(kXMPBasic, "B", &b));
  EXPECT_TRUE(meta->GetProperty_Int64(kXMPBasic, "I", &i));
  EXPECT_TRUE(meta->GetProperty_Float(kXMPBasic, "F", &f));
  EXPECT_EQ(Get(kXMPBasic, "B"), "True");
  EXPECT_TRUE(b);
  EXPECT_EQ(i, -9007199254740993LL);
  // Compared exactly, not within a tolerance: the stored text must have enough digits to give back
  // the same double.
  EXPECT_EQ(f, 0.1);
  // The digits at the start are not enough. Text left over after the number makes the whole value
  // bad, rather than reading as 12.
  meta->SetProperty(kXMPBasic, "I", "12x");
  EXPECT_EQ(ErrorOf([&] { meta->GetProperty_Int64(kXMPBasic, "I", &i); }), kErr_BadValue);
}

TEST_F(XMPMetaTest, CloneIsIndependent) {
  meta->SetProperty(kDublinCore, "format", "a");
  XMPMetaPtr copy = meta->Clone();
  copy->SetProperty(kDublinCore, "format", "b");
  EXPECT_EQ(Get(kDublinCore, "format"), "a");
  std::string value;
  copy->GetProperty(kDublinCore, "format", &value, nullptr);
  EXPECT_EQ(value, "b");
}

TEST_F(XMPMetaTest, ReadsByPathFindTheirNodeOrRaiseThePathsErrorWhereverTheyStop) {
  // Setting the field also creates s as a structure. The calls below put an array with a structure
  // item inside it, so the paths can cross each of these forms.
  meta->SetProperty(kDublinCore, "s/dc:f", "field");
  meta->AppendArrayItem(kDublinCore, "subject", kArray_Bag, "one");
  meta->AppendArrayItem(kDublinCore, "subject", kArray_Bag, "two");
  meta->SetProperty(kDublinCore, "s/dc:list", nullptr, kArray_Seq);
  meta->AppendArrayItem(kDublinCore, "s/dc:list", kArray_Seq, nullptr, kProp_ValueIsStruct);
  meta->SetProperty(kDublinCore, "s/dc:list[1]/xmp:Label", "deep");
  struct Read {
    char const* path;
    // The paths with null are well formed but lead nowhere: an index past the end, an index on a
    // structure, a field of an array or of a simple value, or a step below a missing node. These
    // read as absent, without an error.
    char const* value;  // null: no such node
  } const reads[] = {
      {"subject[2]", "two"},      {"dc:subject[02]", "two"}, {"s/dc:f", "field"},
      {"s/f", "field"},           {"dc:s/dc:f", "field"},    {"s/dc:list[1]/xmp:Label", "deep"},
      {"subject[3]", nullptr},    {"s[1]", nullptr},         {"subject/dc:f", nullptr},
      {"subject[1]/dc:f", nullptr}, {"s/xmp:f", nullptr},    {"missing/dc:f[4]/dc:g", nullptr},
  };
  for (auto const& r : reads) {
    std::string value;
    EXPECT_EQ(meta->GetProperty(kDublinCore, r.path, &value, nullptr), r.value != nullptr) << r.path;
    if (r.value) {
      EXPECT_EQ(value, r.value) << r.path;
    }
  }
  // The rest of a path is read for its errors also where a node on the way is missing.
  struct BadRead {
    char const* path;
    // An index of 0 is well formed but out of range, hence kErr_BadIndex. An index too large for
    // the 32-bit step index is refused as bad syntax instead.
    std::int32_t error;
  } const bad[] = {
      {"xmp:s", kErr_BadSchema},           {"s/zz:f", kErr_BadSchema},
      {"missing/zz:f", kErr_BadSchema},    {"subject[0]", kErr_BadIndex},
      {"missing[0]", kErr_BadIndex},       {"subject[1", kErr_BadXPath},
      {"subject[99999999999]", kErr_BadXPath}, {"s/", kErr_BadXPath},
      {"s]", kErr_BadXPath},               {"missing/dc:f]", kErr_BadXPath},
      {"missing[1]x", kErr_BadXPath},      {"s//dc:f", kErr_BadXPath},
      {"", kErr_BadXPath},                 {"s/dc:f=1", kErr_BadXPath},
  };
  for (auto const& b : bad) {
    EXPECT_EQ(ErrorOf([&] { meta->GetProperty(kDublinCore, b.path, nullptr, nullptr); }), b.error)
        << b.path;
  }
}

// Compares two ways of reading the same path instead of listing expected results, so a change to
// the names that one of them accepts shows up as a difference. The exact errors are pinned by the
// test above.
TEST_F(XMPMetaTest, ReadsByPathTakeAndRefuseTheNamesTheParserDoes) {
  // Each read gives what the parser's reading of the same path finds (GetNode), or its error.
  meta->SetProperty(kDublinCore, "s/dc:f", "field");
  meta->SetProperty(kDublinCore, "p-1.x", "dotted");
  meta->SetProperty(kDublinCore, "_p", "underscore");
  // The bytes C3 A9 are é in UTF-8, a letter that XML names allow. The list below also has C3 97,
  // the multiplication sign, which they do not allow, and a lone C3, which is an incomplete
  // character.
  meta->SetProperty(kDublinCore, "\xC3\xA9t\xC3\xA9", "summer");
  meta->SetProperty(kDublinCore, "s/dc:f\xC3\xA9", "accented field");
  char const* const paths[] = {
      "s/dc:f", "p-1.x", "dc:p-1.x", "_p", "\xC3\xA9t\xC3\xA9", "dc:\xC3\xA9t\xC3\xA9",
      "s/dc:f\xC3\xA9", "s/f\xC3\xA9", "missing", "s/dc:g",
      // Not names, or names with a prefix that is not one.
      "1p", "-p", ".p", "p q", "p\t", "dc:", ":p", "dc::p", "dc:p:q", "dc:1p", "s/dc:1f",
      "s/1dc:f", "s/:f", "s/dc:", "p\xC3", "p\xC3\x97", "\xC3\x97p", "s/dc:f\xC3\x97",
      "s/d\xC3\xA9:f", "p\xF0\x90\x80\x80", "\xE2\x80\xA8",
      // Prefixes that are not registered or not the schema's own on the first step.
      "zz:p", "s/zz:f", "xmp:p", "s/xmp:f",
  };
  // Folds the three possible results into one string: a value, no node, or an error with its ID.
  // The word in front of a value keeps a property whose text is none apart from a missing one.
  auto const outcome = [](std::function<std::string()> const& read) {
    try {
      return read();
    } catch (XMPException const& e) {
      return "error " + std::to_string(e.GetID());
    }
  };
  for (char const* path : paths) {
    std::string const byRead = outcome([&] {
      std::string value;
      return meta->GetProperty(kDublinCore, path, &value, nullptr) ? "value " + value : "none";
    });
    std::string const byParser = outcome([&] {
      XMPNodeRef const node = meta->GetNode(kDublinCore, path);
      return node ? "value " + node.Value() : "none";
    });
    EXPECT_EQ(byRead, byParser) << path;
  }
}

// One refused call: a label for failure messages, the error expected, and the call itself, which
// gets the object as a parameter so that the table needs no capture.
struct BadCall {
  char const* name;
  std::int32_t error;
  std::function<void(XMPMeta&)> call;
};

TEST_F(XMPMetaTest, BadCallsRaiseTheirErrorAndChangeNothing) {
  BadCall const cases[] = {
      {"empty path", kErr_BadXPath, [](XMPMeta& m) { m.SetProperty(kDublinCore, "", "x"); }},
      {"empty schema", kErr_BadSchema, [](XMPMeta& m) { m.SetProperty("", "p", "x"); }},
      {"unknown prefix", kErr_BadSchema, [](XMPMeta& m) { m.SetProperty(kDublinCore, "p/zz:f", "x"); }},
      {"prefix of another schema", kErr_BadSchema, [](XMPMeta& m) { m.SetProperty(kDublinCore, "xmp:p", "x"); }},
      {"unclosed index", kErr_BadXPath, [](XMPMeta& m) { m.SetProperty(kDublinCore, "a[1", "x"); }},
      {"index zero", kErr_BadIndex, [](XMPMeta& m) { m.GetProperty(kDublinCore, "a[0]", nullptr, nullptr); }},
      {"item of a missing array", kErr_BadXPath, [](XMPMeta& m) { m.SetProperty(kDublinCore, "s/dc:a[1]", "x"); }},
      {"control character", kErr_BadValue, [](XMPMeta& m) { m.SetProperty(kDublinCore, "s/dc:f", "a\x01"); }},
      {"broken UTF-8", kErr_BadValue, [](XMPMeta& m) { m.SetProperty(kDublinCore, "s/dc:f", "\xC3("); }},
      {"struct and array", kErr_BadOptions,
       [](XMPMeta& m) { m.SetProperty(kDublinCore, "a", nullptr, kProp_ValueIsStruct | kProp_ValueIsArray); }},
      {"value on an array", kErr_BadXPath, [](XMPMeta& m) { m.SetProperty(kDublinCore, "subject", "x"); }},
      {"field of an array", kErr_BadXPath, [](XMPMeta& m) { m.SetProperty(kDublinCore, "subject/dc:f", "x"); }},
      {"RDF name as a field", kErr_BadXPath, [](XMPMeta& m) { m.SetProperty(kDublinCore, "s/rdf:value", "x"); }},
      {"XML qualifier other than lang", kErr_BadXPath,
       [](XMPMeta& m) { m.SetProperty(kDublinCore, "subject/?xml:space", "x"); }},
      {"property in the RDF namespace", kErr_BadSchema, [](XMPMeta& m) { m.SetProperty(ns::kRDF, "type", "x"); }},
      {"form change", kErr_BadXPath,
       [](XMPMeta& m) { m.AppendArrayItem(kDublinCore, "subject", kArray_Seq, "x"); }},
  };
  // Several cases need this array to exist: a value set on it, a field below it, and an append
  // that asks for kArray_Seq although it is a kArray_Bag.
  meta->AppendArrayItem(kDublinCore, "subject", kArray_Bag, "one");
  // Comparing the serialized text shows nodes that a refused call left behind. Setting s/dc:f to a
  // bad value, for instance, must not leave an empty structure s, which would be written as an
  // element.
  std::string const before = meta->SerializeToBuffer();
  for (auto const& c : cases) {
    EXPECT_EQ(ErrorOf([&] { c.call(*meta); }), c.error) << c.name;
    // Checked after each case, so a leftover is reported under the name of the call that made it.
    EXPECT_EQ(meta->SerializeToBuffer(), before) << c.name;
  }
}

}  // namespace
}  // namespace xmp
}  // namespace korvel
