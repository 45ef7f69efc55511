#pragma once
// One collapsible section of a TriSectionSplitterView: the framework's section view with a header
// that shows a bold primary text, a separator and a secondary text, and an image at its right end
// chosen for the theme. It tells a callback when the user opens or closes it.

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Strings.h>
#include <qelmetadataui/Export.h>
#include <qelui/controls/UI_SectionView.h>
#include <qelui/pictor/Pictor.h>

namespace qelmetadataui {

class QELMETADATAUI_API MetadataSectionView : public qelui::controls::UI_SectionView {
 public:
  using ImageP = boost::intrusive_ptr<qelui::pictor::ImageInterface>;
  using SectionViewChangedFxn =
      boost::shared_ptr<boost::function<void(boost::intrusive_ptr<MetadataSectionView>)>>;

  /// An open section with an empty label.
  MetadataSectionView();
  /// label and opened go to the framework's section view unchanged; the header is
  /// UI_SectionView::kDefaultHeaderHeight high.
  explicit MetadataSectionView(qelcore::U16String const& label, bool opened = true);
  ~MetadataSectionView() override;

  /// Draws the framework's header and content, then the texts and the image over the header.
  void UI_Draw(qelui::pictor::Pictor* pictor) const override;
  /// Places the content view, then gives the host's view (the content view's first child) the
  /// content view's whole area.
  void UI_SizeChanged(qelui::ui::RectT<float> const& bounds) override;

  /// The header's bold text; redraws the section.
  void SetPrimaryText(qelcore::U16String const& text);
  /// The header's text after the separator; redraws the section. Empty: no separator either.
  void SetSecondaryText(qelcore::U16String const& text);
  /// The header images: image for light images (icon type 1), darkImage for the others; either
  /// may be null, and the other is then used whatever the theme. Does not redraw.
  void SetImages(ImageP image, ImageP darkImage);
  /// Called with this section after it was opened or closed; replaces the splitter's callback,
  /// so the splitter no longer follows this section. Null: no callback.
  void SetSectionViewChangedFxn(SectionViewChangedFxn fxn);

 protected:
  /// Calls the callback, when set, with this section.
  void NotifySectionViewChanged();
  /// Opens or closes the section (the framework's), then notifies.
  void DoSetOpened(bool opened) override;

 private:
  /// The image the header shows for the current icon type; null when there is none.
  ImageP ChooseThemeImage() const;

  ImageP image;
  ImageP darkImage;
  qelcore::U16String primaryText;
  qelcore::U16String secondaryText;
  SectionViewChangedFxn sectionViewChangedFxn;
};

using MetadataSectionViewP = boost::intrusive_ptr<MetadataSectionView>;

}  // namespace qelmetadataui
