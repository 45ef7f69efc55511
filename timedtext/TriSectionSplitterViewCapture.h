#pragma once
// The drag of one of a TriSectionSplitterView's splitters, started by a left press on the splitter
// and run by the node manager until the button is released or the drag is cancelled.

#include <qelui/ui/InputCapture.h>

namespace qelmetadataui {

class TriSectionSplitterView;

class TriSectionSplitterViewCapture : public qelui::ui::InputCapture {
 public:
  /// Records the press's y and both shares, which a cancel restores. isTopSplitter: the splitter
  /// below section 0 (else the one below section 1).
  TriSectionSplitterViewCapture(TriSectionSplitterView* view, qelui::ui::MouseEvent const& press,
                                bool isTopSplitter);
  ~TriSectionSplitterViewCapture() override;

  /// A cancelled drag restores both shares, lays out and reports the splitter.
  void End() override;
  /// Each motion of more than 1 since the last one applied moves the splitter; never consumes.
  bool DoMouseEvent(qelui::ui::MouseEvent const& event) override;
  /// The row-resize cursor, the normal one once cancelled.
  bool DoCursor(qelui::ui::PointT<float> const& point, qelui::ui::ModifierFlags modifiers) override;

 private:
  // The base holds the same view as its node, which keeps it alive for the whole drag.
  TriSectionSplitterView* view;
  float lastY;
  float startTopFraction;
  float startMiddleFraction;
  bool isTopSplitter;
};

}  // namespace qelmetadataui
