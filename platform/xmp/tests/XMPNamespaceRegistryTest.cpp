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

TEST(XMPNamespaceRegistry, RefusesEmptyURIsAndPrefixesThatAreNotNames) {
  for (char const* bad : {"", "1abc", "a:b", "a b", "-x", "a\xC3\x97", "\xF0\x90\x80\x80", "a\xC3"}) {
    try {
      RegisterNamespace("http://reg.example/c/", bad, nullptr);
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (XMPException const& e) {
      EXPECT_EQ(e.GetID(), kErr_BadParam) << bad;
    }
  }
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
    threads.emplace_back([i, &prefixes] {
      RegisterNamespace("http://reg.example/thread/" + std::to_string(i), "thr", &prefixes[i]);
    });
  }
  for (auto& thread : threads) thread.join();
  std::sort(prefixes.begin(), prefixes.end());
  EXPECT_EQ(std::unique(prefixes.begin(), prefixes.end()), prefixes.end());
}

}  // namespace
}  // namespace xmp
}  // namespace korvel
