// The process-wide namespace registry.

#include <korvelxmp/XMPNamespaceRegistry.h>

#include <functional>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPNamespaces.h>

namespace korvel {
namespace xmp {
namespace {

// Each pair is looked up both ways, so a row passes only if the URI gives the prefix and the
// prefix gives back the same URI. Prefixes are reported without a trailing colon.
TEST(XMPNamespaceRegistry, KnowsTheSchemasUnderTheirUsualPrefixes) {
  struct Row {
    char const* uri;
    char const* prefix;
  };
  Row const rows[] = {{ns::kDublinCore, "dc"},        {ns::kXMPBasic, "xmp"},
                      {ns::kXMPMediaManagement, "xmpMM"}, {ns::kXMPDynamicMedia, "xmpDM"},
                      {ns::kXMPScript, "xmpScript"},  {ns::kIPTCCore, "Iptc4xmpCore"},
                      {ns::kRDF, "rdf"},              {ns::kXML, "xml"},
                      {ns::kPacketWrapper, "x"}};
  for (Row const& row : rows) {
    std::string prefix, uri;
    EXPECT_TRUE(GetNamespacePrefix(row.uri, &prefix)) << row.uri;
    EXPECT_EQ(prefix, row.prefix);
    EXPECT_TRUE(GetNamespaceURI(row.prefix, &uri)) << row.prefix;
    EXPECT_EQ(uri, row.uri);
  }
}

// The return value tells whether the URI holds the suggested prefix. The output string receives
// the prefix really in use either way, so callers must read it rather than assume their
// suggestion. The registry outlives each test, which is why the tests here use their own URIs.
TEST(XMPNamespaceRegistry, RegisterAnswersThePrefixActuallyRegistered) {
  std::string prefix;
  EXPECT_TRUE(RegisterNamespace("http://reg.example/a/", "rega:", &prefix)) << "a trailing colon is ignored";
  EXPECT_EQ(prefix, "rega");
  EXPECT_TRUE(RegisterNamespace("http://reg.example/a/", "rega", &prefix)) << "registering again is fine";
  EXPECT_FALSE(RegisterNamespace("http://reg.example/a/", "other", &prefix)) << "the URI keeps its prefix";
  EXPECT_EQ(prefix, "rega");

  // False is not a refusal here: the second URI is still registered, under a generated prefix, and
  // the first URI's mapping stays as it was.
  EXPECT_FALSE(RegisterNamespace("http://reg.example/b/", "rega", &prefix)) << "the prefix is taken";
  EXPECT_NE(prefix, "rega");
  std::string uri;
  EXPECT_TRUE(GetNamespaceURI(prefix, &uri));
  EXPECT_EQ(uri, "http://reg.example/b/");
  EXPECT_TRUE(GetNamespaceURI("rega", &uri));
  EXPECT_EQ(uri, "http://reg.example/a/");

  DeleteNamespace("http://reg.example/b/");
  EXPECT_FALSE(GetNamespacePrefix("http://reg.example/b/", nullptr));
}

TEST(XMPNamespaceRegistry, PathReadsFollowPrefixesRegisteredAndDeletedBetweenThem) {
  // A read resolves its prefixes as the registry holds them at that moment, however often the
  // same prefix was resolved before.
  XMPMetaPtr const meta = XMPMeta::New();
  meta->SetProperty(ns::kDublinCore, "s/dc:f", "dc field");
  char const* const first = "http://reg.example/reads/first/";
  char const* const second = "http://reg.example/reads/second/";
  // The steps run in order and share the registry and the object, so each one builds on those
  // before it. Step 5 binds readz to the second URI and finds no field, although the first URI's
  // field is still in the structure. Step 9 binds readz to the first URI again and finds "first
  // field", which shows that fields are kept by namespace URI and not by prefix.
  struct Step {
    std::function<void()> change;
    char const* path;
    char const* outcome;  // the field's value, "none", or "error"
  } const steps[] = {
      {[] {}, "s/readz:f", "error"},
      {[] {}, "s/readz:f", "error"},
      {[&] { RegisterNamespace(first, "readz", nullptr); }, "s/readz:f", "none"},
      {[&] { meta->SetProperty(ns::kDublinCore, "s/readz:f", "first field"); }, "s/readz:f", "first field"},
      {[&] { DeleteNamespace(first); }, "s/readz:f", "error"},
      {[&] { RegisterNamespace(second, "readz", nullptr); }, "s/readz:f", "none"},
      {[&] { meta->SetProperty(ns::kDublinCore, "s/readz:f", "second field"); }, "s/readz:f", "second field"},
      {[&] { DeleteNamespace(second); }, "s/dc:f", "dc field"},
      {[] {}, "s/readz:f", "error"},
      {[&] { RegisterNamespace(first, "readz", nullptr); }, "s/readz:f", "first field"},
  };
  for (std::size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    steps[i].change();
    std::string outcome;
    try {
      std::string value;
      // A known prefix with no such field returns false and becomes "none", while an unregistered
      // prefix throws and becomes "error".
      outcome = meta->GetProperty(ns::kDublinCore, steps[i].path, &value, nullptr) ? value : "none";
    } catch (XMPException const& e) {
      EXPECT_EQ(e.GetID(), kErr_BadSchema) << "step " << i;
      outcome = "error";
    }
    EXPECT_EQ(outcome, steps[i].outcome) << "step " << i;
  }
  // The last step leaves the first URI registered, and the second was already deleted in step 7.
  DeleteNamespace(first);
}

TEST(XMPNamespaceRegistry, RefusesEmptyURIsAndPrefixesThatAreNotNames) {
  // One trailing colon is accepted elsewhere, but a colon inside the prefix is not. The last entry
  // ends in a UTF-8 lead byte with no continuation byte.
  for (char const* bad : {"", "1abc", "a:b", "a b", "-x", "a\xC3\x97", "\xF0\x90\x80\x80", "a\xC3"}) {
    try {
      RegisterNamespace("http://reg.example/c/", bad, nullptr);
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (XMPException const& e) {
      EXPECT_EQ(e.GetID(), kErr_BadParam) << bad;
    }
  }
  // A bad URI gives kErr_BadSchema where a bad prefix gives kErr_BadParam. The last entry is well
  // formed, but XML reserves it for namespace declarations.
  for (char const* bad : {"", "http://reg.example/\x01", "http://reg.example/\xC3", "http://www.w3.org/2000/xmlns/"}) {
    try {
      RegisterNamespace(bad, "ok", nullptr);
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (XMPException const& e) {
      EXPECT_EQ(e.GetID(), kErr_BadSchema) << bad;
    }
  }
}

TEST(XMPNamespaceRegistry, ATakenPrefixGivesTheNextFreeNumberedOne) {
  std::string prefix;
  RegisterNamespace("http://reg.example/free/0", "free", &prefix);
  EXPECT_EQ(prefix, "free");
  RegisterNamespace("http://reg.example/free/taken", "free_2_", &prefix);
  EXPECT_EQ(prefix, "free_2_");
  RegisterNamespace("http://reg.example/free/1", "free", &prefix);
  EXPECT_EQ(prefix, "free_1_");
  RegisterNamespace("http://reg.example/free/2", "free", &prefix);
  EXPECT_EQ(prefix, "free_3_") << "a number registered directly is passed over";
  DeleteNamespace("http://reg.example/free/1");
  RegisterNamespace("http://reg.example/free/3", "free", &prefix);
  // Deleting a URI gives up its number, and the test leaves open which number comes next: it asks
  // only for a prefix other than "free" that maps back to the new URI.
  EXPECT_NE(prefix, "free");
  std::string uri;
  EXPECT_TRUE(GetNamespaceURI(prefix, &uri));
  EXPECT_EQ(uri, "http://reg.example/free/3");

  EXPECT_FALSE(RegisterNamespace("http://reg.example/xmlns", "xmlns", &prefix)) << "XML reserves xmlns";
  EXPECT_NE(prefix, "xmlns");
  DeleteNamespace(ns::kRDF);  // the writer spells rdf: itself, so it stays
  EXPECT_TRUE(GetNamespaceURI("rdf", &uri));
  EXPECT_EQ(uri, ns::kRDF);
}

TEST(XMPNamespaceRegistry, ConcurrentRegistrationsOfOnePrefixGetDistinctPrefixes) {
  constexpr int kThreads = 8;
  std::vector<std::string> prefixes(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // The index is captured by value because the loop changes it while threads run. The vector
    // already has its full size, so each thread writes its own element without a lock.
    threads.emplace_back([i, &prefixes] {
      RegisterNamespace("http://reg.example/thread/" + std::to_string(i), "thr", &prefixes[i]);
    });
  }
  for (auto& thread : threads) thread.join();
  // std::unique compares only neighbours, so equal prefixes must be sorted next to each other to
  // be found.
  std::sort(prefixes.begin(), prefixes.end());
  EXPECT_EQ(std::unique(prefixes.begin(), prefixes.end()), prefixes.end());
}

}  // namespace
}  // namespace xmp
}  // namespace korvel
