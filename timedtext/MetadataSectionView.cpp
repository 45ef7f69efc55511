#include <qelmetadataui/MetadataSectionView.h>

#include <cmath>

#include "binding/CoreGlue.h"

namespace qelmetadataui {

using qelcore::U16String;
using qelui::pictor::BrushP;
using qelui::pictor::ColorRGBA;
using qelui::pictor::FontP;
using qelui::pictor::Pictor;
using qelui::ui::PointT;
using qelui::ui::RectT;

namespace {

constexpr char const* kSeparatorKey = "$$$/qelmetadataui/TriSectionSplitterView/StringSeparator=: ";
constexpr float kHeaderFontSize = 11.0f;
// The baseline of the header texts, and where the primary text starts (past the disclosure
// triangle).
constexpr float kTextLeft = 24.0f;
constexpr float kTextBaseline = 14.5f;
// Room after the separator, and kept free at the header's right end and beside the image.
constexpr float kTextGap = 3.0f;
// The image is centred in a band this high, starting kImageTop below the header's top.
constexpr float kImageBand = 18.0f;
constexpr float kImageTop = 2.0f;
// The image is left out unless it starts more than this right of the primary text's end.
constexpr float kImageClearance = 5.0f;
constexpr int kIconTypeLight = 1;
// DrawString's truncation modes: none, and cut at the end with an ellipsis.
constexpr int kNoTruncation = 0;
constexpr int kTruncateEnd = 3;

ColorRGBA const& HeaderTextColor() {
  static ColorRGBA const color(0.85f, 0.85f, 0.9f, 1.0f);
  return color;
}

U16String const& Separator() {
  static U16String const separator = LocalizeString(kSeparatorKey);
  return separator;
}

}  // namespace

MetadataSectionView::MetadataSectionView() : MetadataSectionView(U16String(), true) {}

MetadataSectionView::MetadataSectionView(U16String const& label, bool opened)
    : UI_SectionView(label, opened) {
  SetHeaderHeight(kDefaultHeaderHeight);
}

MetadataSectionView::~MetadataSectionView() = default;

void MetadataSectionView::SetPrimaryText(U16String const& text) {
  primaryText = text;
  UI_Invalidate(nullptr, 0);
}

void MetadataSectionView::SetSecondaryText(U16String const& text) {
  secondaryText = text;
  UI_Invalidate(nullptr, 0);
}

void MetadataSectionView::SetImages(ImageP newImage, ImageP newDarkImage) {
  image.swap(newImage);
  darkImage.swap(newDarkImage);
}

void MetadataSectionView::SetSectionViewChangedFxn(SectionViewChangedFxn fxn) {
  sectionViewChangedFxn.swap(fxn);
}

void MetadataSectionView::NotifySectionViewChanged() {
  // A copy, so that a callback that replaces the callback does not destroy itself while running.
  SectionViewChangedFxn const fxn = sectionViewChangedFxn;
  if (fxn) (*fxn)(MetadataSectionViewP(this));
}

void MetadataSectionView::DoSetOpened(bool opened) {
  UI_SectionView::DoSetOpened(opened);
  NotifySectionViewChanged();
}

void MetadataSectionView::UI_SizeChanged(RectT<float> const& bounds) {
  UI_SectionView::UI_SizeChanged(bounds);
  qelui::ui::UI_SubView* const content = GetContentView();
  if (content == nullptr) return;
  boost::intrusive_ptr<qelui::ui::UI_Node> const hosted = content->ChildGet(0);
  if (hosted) hosted->UI_SetLocalRectF(content->UI_GetLocalRectF(false));
}

MetadataSectionView::ImageP MetadataSectionView::ChooseThemeImage() const {
  if (!darkImage) return image;
  if (!image) return darkImage;
  return GetIconType() == kIconTypeLight ? image : darkImage;
}

void MetadataSectionView::UI_Draw(Pictor* pictor) const {
  UI_SectionView::UI_Draw(pictor);
  qelui::pictor::SupplierInterface const* supplier = pictor->GetSupplier();
  qelui::pictor::SurfaceInterface* surface = pictor->GetSurface();
  if (supplier == nullptr || surface == nullptr) return;

  RectT<float> const r = UI_GetLocalRectF(false);
  float const right = r.x + r.width;
  U16String const fontName = qelui::pictor::GetFontName(qelui::pictor::kUI_Text_Regular);
  FontP const bold(supplier, fontName, "Bold", kHeaderFontSize);
  BrushP const brush(supplier, HeaderTextColor());
  PointT<float> point(kTextLeft, kTextBaseline);

  surface->DrawString(*brush, *bold, primaryText.c_str(), point, 0, kNoTruncation, 0);
  float const primaryWidth = bold->GetTextWidth(primaryText.c_str());

  ImageP const shown = ChooseThemeImage();
  float const imageWidth = shown ? static_cast<float>(shown->GetWidth()) : 0.0f;
  float const imageHeight = shown ? static_cast<float>(shown->GetHeight()) : 0.0f;

  if (!secondaryText.empty()) {
    point.x += primaryWidth;
    U16String const& separator = Separator();
    surface->DrawString(*brush, *bold, separator.c_str(), point, 0, kNoTruncation, 0);
    point.x += bold->GetTextWidth(separator.c_str()) + kTextGap;
    float maxWidth = right - point.x - kTextGap;
    if (shown) maxWidth -= imageWidth + kTextGap;
    // DrawString takes a width of 0 or less as no limit, so a header with no room draws nothing.
    if (maxWidth > 0) {
      FontP const regular(supplier, fontName, nullptr, kHeaderFontSize);
      surface->DrawString(*brush, *regular, secondaryText.c_str(), point, 0, kTruncateEnd,
                          maxWidth);
    }
  }

  if (shown) {
    float const x = std::floor(right - (imageWidth + kTextGap));
    float const y = std::floor((kImageBand - imageHeight) * 0.5f + r.y + kImageTop);
    if (x > primaryWidth + kTextLeft + kImageClearance) {
      surface->DrawImage(*shown, PointT<float>(x, y), 1.0f);
    }
  }
}

}  // namespace qelmetadataui
