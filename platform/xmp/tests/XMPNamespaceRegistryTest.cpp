// The process-wide namespace registry.

#include <korvelxmp/XMPNamespaceRegistry.h>

#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPNamespaces.h>

namespace korvel {
namespace xmp {
namespace {

// Checks the mapping between namespace URIs and prefixes that the whole process shares. The tests
// cover lookup in both directions, the prefix chosen when a request collides, the error IDs for
// bad input and registration from several threads. Registrations outlive the call that made them,
// so the tests use URIs of their own under reg.example.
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

TEST(XMPNamespaceRegistry, RegisterAnswersThePrefixActuallyRegistered) {
  std::string prefix;
  EXPECT_TRUE(RegisterNamespace("http://reg.example/a/", "rega:", &prefix)) << "a trailing colon is ignored";
  EXPECT_EQ(prefix, "rega");
  EXPECT_TRUE(RegisterNamespace("http://reg.example/a/", "rega", &prefix)) << "registering again is fine";
  EXPECT_FALSE(RegisterNamespace("http://reg.example/a/", "other", &prefix)) << "the URI keeps its prefix";
  EXPECT_EQ(prefix, "rega");

  // False means the requested prefix was not used, not that registration failed: the second URI is
  // registered under another prefix, which is written to prefix and looked up below.
  EXPECT_FALSE(RegisterNamespace("http://reg.example/b/", "rega", &prefix)) << "the prefix is taken";
  EXPECT_NE(prefix, "rega");
  std::string uri;
  EXPECT_TRUE(GetNamespaceURI(prefix, &uri));
  EXPECT_EQ(uri, "http://reg.example/b/");
  EXPECT_TRUE(GetNamespaceURI("rega", &uri));
  EXPECT_EQ(uri, "http://reg.example/a/");

  // The null output asks just whether the URI is known.
  DeleteNamespace("http://reg.example/b/");
  EXPECT_FALSE(GetNamespacePrefix("http://reg.example/b/", nullptr));
}

TEST(XMPNamespaceRegistry, RefusesEmptyURIsAndPrefixesThatAreNotNames) {
  // The colon in "a:b" is refused, unlike the trailing one in "rega:" above.
  for (char const* bad : {"", "1abc", "a:b", "a b", "-x"}) {
    try {
      RegisterNamespace("http://reg.example/c/", bad, nullptr);
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (XMPException const& e) {
      EXPECT_EQ(e.GetID(), kErr_BadParam) << bad;
    }
  }
  try {
    RegisterNamespace("", "ok", nullptr);
    ADD_FAILURE();
  } catch (XMPException const& e) {
    EXPECT_EQ(e.GetID(), kErr_BadSchema);
  }
}

TEST(XMPNamespaceRegistry, ConcurrentRegistrationsOfOnePrefixGetDistinctPrefixes) {
  constexpr int kThreads = 8;
  // Sized before the threads start, so the elements stay in place and each thread writes its own.
  std::vector<std::string> prefixes(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([i, &prefixes] {
      RegisterNamespace("http://reg.example/thread/" + std::to_string(i), "thr", &prefixes[i]);
    });
  }
  for (auto& thread : threads) thread.join();
  // Sorting puts equal prefixes side by side, which std::unique needs to find them.
  std::sort(prefixes.begin(), prefixes.end());
  EXPECT_EQ(std::unique(prefixes.begin(), prefixes.end()), prefixes.end());
}

}  // namespace
}  // namespace xmp
}  // namespace korvel
