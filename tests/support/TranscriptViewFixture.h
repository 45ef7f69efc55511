#pragma once
// A transcript view's test fixture: the metadata framework, the library's resources, the recording
// supplier, a window, and the provider and view a test makes in it.
//
//   class MyTest : public qeltest::TranscriptViewTest { ... provider = ...; view.reset(...); };

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>
#include <qelmetadata/Providers.h>
#include <qelmetadataui/TextTranscriptEditorView.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/RootWindow.h>

#include "binding/LibraryResources.h"
#include "support/MetadataFixtures.h"

namespace qeltest {

class TranscriptViewTest : public ::testing::Test {
 protected:
  void SetUp() override { qelmetadataui::CreateLibraryResourceManager(); }
  void TearDown() override {
    view.reset();
    root.reset();
    qelmetadataui::DestroyResourceSingletons();
  }

  ScopedMetadataFramework framework;
  qelui::pictor::RecordingSupplier supplier;
  boost::shared_ptr<qelmetadata::PacketProvider> provider;
  qelui::testing::RootWindowP root;
  boost::intrusive_ptr<qelmetadataui::TextTranscriptEditorView> view;
};

}  // namespace qeltest
