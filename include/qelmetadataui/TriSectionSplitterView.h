#pragma once
// Three collapsible sections stacked one above the other, each holding one view of the host, with
// a splitter 6 high below the top and the middle section. Dragging a splitter shares the height
// among the open sections; a closed section shows only its header. Sections 0 and 1 keep their
// shares of the height, section 2 takes what they leave.

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Strings.h>
#include <qelmetadataui/Export.h>
#include <qelmetadataui/MetadataSectionView.h>
#include <qelui/ui/UI_Node.h>

namespace qelmetadataui {

/// The height below which the splitter does not squeeze its sections' shared height: three
/// headers and a splitter.
QELMETADATAUI_API extern float const kMinimumSectionHeight;

class TriSectionSplitterViewCapture;

class QELMETADATAUI_API TriSectionSplitterView : public qelui::ui::UI_SubView {
 public:
  using SubViewP = boost::intrusive_ptr<qelui::ui::UI_SubView>;
  /// Makes a new section on each call; the splitter holds what it returns.
  using SectionFactory = MetadataSectionView* (*)();
  using SectionViewChangedFxn = boost::shared_ptr<boost::function<void(int)>>;
  using SplitterChangedFxn = boost::shared_ptr<boost::function<void(bool)>>;

  /// Puts content0, content1 and content2 (each may be null: an empty section) into sections 0, 1
  /// and 2, which factory makes in that order (without one: open sections with empty labels).
  /// The shares of sections 0 and 1 start at 1/3 each. Nothing is laid out until the view gets a
  /// size.
  TriSectionSplitterView(SubViewP const& content0, SubViewP const& content1,
                         SubViewP const& content2, SectionFactory factory = nullptr);
  ~TriSectionSplitterView() override;

  /// The sections, then the two splitters.
  void UI_Draw(qelui::pictor::Pictor* pictor) const override;
  /// A left press on a splitter that can move starts dragging it (Escape cancels the drag and
  /// restores both shares).
  bool UI_DoMouseEvent(qelui::ui::UI_Node* target, qelui::ui::MouseEvent const& event) override;
  /// The row-resize cursor over either splitter.
  bool UI_DoCursor(qelui::ui::UI_Node* target, qelui::ui::PointT<float> const& point,
                   qelui::ui::Flags<unsigned char> modifiers) override;
  /// Lays the three sections out in bounds.
  void UI_SizeChanged(qelui::ui::RectT<float> const& bounds) override;

  /// The section of index 0, 1 or 2; null for any other index.
  MetadataSectionViewP GetSectionView(int index) const;
  /// Forward to the section's SetImages, SetPrimaryText and SetSecondaryText; an index outside
  /// 0..2 does nothing.
  void SetSectionImages(int index, MetadataSectionView::ImageP image,
                        MetadataSectionView::ImageP darkImage);
  void SetSectionPrimaryText(int index, qelcore::U16String const& text);
  void SetSectionSecondaryText(int index, qelcore::U16String const& text);

  /// The share of the height of section 0 (top) or section 1 (not top); section 2 has the rest.
  float GetSplitterPercentage(bool top) const;
  /// Stores the share unchecked, lays out and calls the splitter callback with top.
  void SetSplitterPercentage(bool top, float share);

  /// Called with the index of a section after it was opened or closed.
  void SetSectionViewChangedFxn(SectionViewChangedFxn fxn);
  /// Called after a splitter's share changed: true for the splitter below section 0, false for
  /// the one below section 1.
  void SetSplitterChangedFxn(SplitterChangedFxn fxn);

 private:
  friend class TriSectionSplitterViewCapture;

  MetadataSectionView* Section(int index) const;
  bool IsOpen(int index) const;
  /// The height the open sections share: the view's height less splitters and headers, never
  /// below kMinimumSectionHeight.
  float GetAvailableSectionHeight() const;
  /// 1 less the shares of the closed sections.
  float GetOpenSectionFraction() const;
  /// The height of section index, header included.
  float GetSectionHeight(int index) const;
  float GetSectionTop(int index) const;
  /// The splitter right below section index (0 or 1).
  qelui::ui::RectT<float> GetSplitterRect(int index) const;
  /// Lays the sections out in the view's own bounds.
  void LayOut();
  void NotifySplitterChanged(bool top);
  void OnSectionViewChanged(MetadataSectionViewP section);

  MetadataSectionViewP section0;
  MetadataSectionViewP section1;
  MetadataSectionViewP section2;
  float topFraction;
  float middleFraction;
  SectionViewChangedFxn sectionViewChangedFxn;
  SplitterChangedFxn splitterChangedFxn;
  // The callback given to the sections. A section may outlive the splitter (the host can hold
  // it), so the destructor turns this into a no-op rather than leave it calling a dead view.
  MetadataSectionView::SectionViewChangedFxn sectionsChangedFxn;
};

using TriSectionSplitterViewP = boost::intrusive_ptr<TriSectionSplitterView>;

}  // namespace qelmetadataui
