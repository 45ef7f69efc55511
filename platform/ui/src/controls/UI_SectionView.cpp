/*
 * Draws a header with a triangle and a label, and below it a content node that a left press on the
 * header shows or hides. Drawing, hit test and placement all use the same header height, and
 * opening or closing leaves the view's own size alone. The drawing of the splitter bar is here as
 * well.
 */
#include <qelui/controls/UI_SectionView.h>

#include <qelui/controls/UI_SplitterView.h>
#include "ControlDrawing.h"

namespace qelui {
namespace controls {


namespace {
constexpr float kTriangleLeft = 7.0f;
constexpr float kTriangleSize = 8.0f;
constexpr float kLabelLeft = 24.0f;  // where header text starts
}  // namespace

UI_SectionView::UI_SectionView(U16String const& label, bool opened)
    : content_(new ui::UI_SubView()), headerHeight_(kDefaultHeaderHeight), opened_(opened) {
  SetLabelText(label);
  ChildPushBack(content_);
  // Set directly, because DoSetOpened returns early when the state is already the wanted one.
  content_->UI_Show(opened_);
}

void UI_SectionView::DoSetOpened(bool opened) {
  if (opened_ == opened) return;
  opened_ = opened;
  content_->UI_Show(opened_);
  PlaceContent();
  UI_Invalidate();
}

void UI_SectionView::SetHeaderHeight(float height) {
  headerHeight_ = height;
  PlaceContent();
}

// The content gets what the header leaves: a view 100 high with a header of 20 leaves 80. A view
// lower than its header gives the content a height of zero, not a negative one.
void UI_SectionView::PlaceContent() {
  RectT<float> const r = UI_GetLocalRectF(false);
  float const h = r.height - headerHeight_;
  content_->UI_SetLocalRectF(RectT<float>(0, headerHeight_, r.width, h > 0 ? h : 0));
}

void UI_SectionView::UI_SizeChanged(RectT<float> const& bounds) {
  ui::UI_SubView::UI_SizeChanged(bounds);
  PlaceContent();
}

void UI_SectionView::UI_Draw(Pictor* pictor) const {
  RectT<float> const r = UI_GetLocalRectF(false);
  RectT<float> const header(0, 0, r.width, headerHeight_);
  draw::FillTheme(pictor, header, pictor::kTheme_HeaderBackground);
  draw::FillTheme(pictor, RectT<float>(0, headerHeight_ - 1, r.width, 1), pictor::kTheme_GridLine);
  float const cy = headerHeight_ * 0.5f;
  // Centred on the middle of the header: with a height of 20 the middle is 10, and the triangle
  // reaches from 6 to 14.
  draw::Triangle(pictor, RectT<float>(kTriangleLeft, cy - kTriangleSize * 0.5f, kTriangleSize, kTriangleSize),
                 opened_ ? 0 : 1, draw::Theme(pictor::kTheme_CheckMark));
  draw::Text(pictor, GetLabelText(), RectT<float>(kLabelLeft, 0, r.width - kLabelLeft, headerHeight_),
             draw::Theme(pictor::kTheme_ControlText), StyleOrNull(), 0, 2);
  ui::UI_SubView::UI_Draw(pictor);
}

bool UI_SectionView::UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) {
  if (target != this || !event.IsAction(ui::kMouseAction_Down) || !event.IsButton(ui::kMouseButton_Left)) {
    return false;
  }
  // A press below the header is left unhandled and does not toggle the section.
  if (event.GetPosition().y >= headerHeight_) return false;
  DoSetOpened(!opened_);
  return true;
}

void UI_SplitterView::Draw(Pictor* pictor, RectT<float> const& rect) {
  draw::FillTheme(pictor, rect, pictor::kTheme_WindowBackground);
  // Rounded down so that the one-unit lines fall on whole units. A bar at 0 with height 5 has its
  // middle at 2: the full line is drawn at 1, the short grip right below it at 2.
  float const cy = std::floor(rect.y + rect.height * 0.5f);
  draw::FillTheme(pictor, RectT<float>(rect.x, cy - 1, rect.width, 1), pictor::kTheme_GridLine);
  float const cx = std::floor(rect.x + rect.width * 0.5f);
  draw::FillTheme(pictor, RectT<float>(cx - 10, cy, 20, 1), pictor::kTheme_ScrollThumb);
}

}  // namespace controls
}  // namespace qelui
