/*
 * Stacks three sections that open and close, with a draggable splitter under the first and under
 * the second. Only topFraction and middleFraction are stored; the third section takes the rest,
 * and heights are computed afresh from these shares and the sections' open states. A new share or
 * a report from a section leads to LayOut, which places the sections again, and then to the
 * owner's callback. A left press on a splitter starts a TriSectionSplitterViewCapture, which
 * writes the shares itself and uses the same height, layout and notify methods.
 */
#include <qelmetadataui/TriSectionSplitterView.h>

#include <boost/bind/bind.hpp>
#include <qelui/controls/UI_SplitterView.h>
#include <qelui/ui/UI_NodeManager.h>

#include "timedtext/TriSectionSplitterViewCapture.h"

namespace qelmetadataui {

using qelcore::U16String;
using qelui::controls::UI_SectionView;
using qelui::ui::MouseEvent;
using qelui::ui::PointT;
using qelui::ui::RectT;
using qelui::ui::UI_Node;
using qelui::ui::UI_NodeManager;

namespace {

constexpr float kSplitterHeight = 6.0f;
constexpr float kHeaderHeight = UI_SectionView::kDefaultHeaderHeight;
constexpr int kSectionCount = 3;
constexpr float kOneThird = 1.0f / 3.0f;

// Half-open in both directions, so a point on the line between a splitter and the section below
// belongs to the section.
bool Contains(RectT<float> const& r, PointT<float> const& p) {
  return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

// What a section that outlives its splitter calls instead of the splitter.
void IgnoreSectionChange(MetadataSectionViewP) {}

}  // namespace

// Floor for the heights that the shares are applied to, so a view too small for its headers still
// gives the capture a positive height to divide a drag by.
float const kMinimumSectionHeight = UI_SectionView::kDefaultHeaderHeight * 3 + 6;

TriSectionSplitterView::TriSectionSplitterView(SubViewP const& content0, SubViewP const& content1,
                                               SubViewP const& content2, SectionFactory factory)
    : topFraction(kOneThird), middleFraction(kOneThird) {
  // All three sections exist before the callback is installed or a child is added, because
  // UI_SizeChanged uses them without a null check.
  MetadataSectionViewP* const sections[kSectionCount] = {&section0, &section1, &section2};
  for (MetadataSectionViewP* section : sections) {
    // A factory that gives nothing gets the section the splitter would have made itself.
    MetadataSectionView* const made = factory != nullptr ? factory() : nullptr;
    *section = MetadataSectionViewP(made != nullptr ? made : new MetadataSectionView());
  }
  // One function object serves all three sections and holds a bare pointer to this view, so the
  // destructor has to redirect it.
  sectionsChangedFxn.reset(new boost::function<void(MetadataSectionViewP)>(
      boost::bind(&TriSectionSplitterView::OnSectionViewChanged, this, boost::placeholders::_1)));
  for (MetadataSectionViewP* section : sections) {
    (*section)->SetSectionViewChangedFxn(sectionsChangedFxn);
  }
  SubViewP const* const contents[kSectionCount] = {&content0, &content1, &content2};
  for (int i = 0; i < kSectionCount; ++i) {
    (*sections[i])->GetContentView()->ChildPushBack(*contents[i]);
  }
  for (MetadataSectionViewP* section : sections) {
    ChildPushBack(*section);
    (*section)->UI_Show(true);
  }
}

TriSectionSplitterView::~TriSectionSplitterView() {
  // Replacing the target inside the shared object reaches the sections that still hold it;
  // resetting only this view's own pointer would leave them calling a destroyed view.
  if (sectionsChangedFxn) *sectionsChangedFxn = &IgnoreSectionChange;
  splitterChangedFxn.reset();
  sectionViewChangedFxn.reset();
  section2.reset();
  section1.reset();
  section0.reset();
}

// Gives null outside 0 to 2, which makes the section setters do nothing and IsOpen answer false
// for such an index.
MetadataSectionView* TriSectionSplitterView::Section(int index) const {
  switch (index) {
    case 0: return section0.get();
    case 1: return section1.get();
    case 2: return section2.get();
    default: return nullptr;
  }
}

MetadataSectionViewP TriSectionSplitterView::GetSectionView(int index) const {
  return MetadataSectionViewP(Section(index));
}

bool TriSectionSplitterView::IsOpen(int index) const {
  MetadataSectionView const* section = Section(index);
  return section != nullptr && section->GetOpened();
}

void TriSectionSplitterView::SetSectionImages(int index, MetadataSectionView::ImageP image,
                                              MetadataSectionView::ImageP darkImage) {
  if (MetadataSectionView* section = Section(index)) section->SetImages(image, darkImage);
}

void TriSectionSplitterView::SetSectionPrimaryText(int index, U16String const& text) {
  if (MetadataSectionView* section = Section(index)) section->SetPrimaryText(text);
}

void TriSectionSplitterView::SetSectionSecondaryText(int index, U16String const& text) {
  if (MetadataSectionView* section = Section(index)) section->SetSecondaryText(text);
}

float TriSectionSplitterView::GetSplitterPercentage(bool top) const {
  return top ? topFraction : middleFraction;
}

// The share is a fraction of 1, such as 0.25, and is stored as given, so the caller keeps it in
// range.
void TriSectionSplitterView::SetSplitterPercentage(bool top, float share) {
  (top ? topFraction : middleFraction) = share;
  LayOut();
  NotifySplitterChanged(top);
}

void TriSectionSplitterView::SetSectionViewChangedFxn(SectionViewChangedFxn fxn) {
  sectionViewChangedFxn.swap(fxn);
}

void TriSectionSplitterView::SetSplitterChangedFxn(SplitterChangedFxn fxn) {
  splitterChangedFxn.swap(fxn);
}

// ---- Heights ------------------------------------------------------------------------------------

float TriSectionSplitterView::GetAvailableSectionHeight() const {
  // Headers of closed sections are subtracted too, so this height does not depend on which
  // sections are open.
  float const available =
      UI_GetLocalRectF(false).height - 2 * kSplitterHeight - kSectionCount * kHeaderHeight;
  return available > kMinimumSectionHeight ? available : kMinimumSectionHeight;
}

// With shares of one third each and section 1 closed this gives 2/3. Dividing a share by it
// spreads the closed section's part over the open ones in proportion.
float TriSectionSplitterView::GetOpenSectionFraction() const {
  float open = 1.0f;
  if (!IsOpen(0)) open -= topFraction;
  if (!IsOpen(1)) open -= middleFraction;
  if (!IsOpen(2)) open -= 1.0f - topFraction - middleFraction;
  return open;
}

float TriSectionSplitterView::GetSectionHeight(int index) const {
  float content = 0.0f;
  if (IsOpen(index)) {
    if (index == 0 || index == 1) {
      float const open = GetOpenSectionFraction();
      float const share = index == 0 ? topFraction : middleFraction;
      // With 300 available, equal shares and section 1 closed, section 0 gets 300 * (1/3) / (2/3)
      // = 150. The test avoids 0 / 0 when the only open section has a share of 0.
      if (open != 0.0f) content = GetAvailableSectionHeight() * (share / open);
    } else {
      // The last section takes the remainder instead of its share, so rounding leaves no gap at
      // the bottom: 150 in the example above, or the full 300 when the other two are closed.
      float const height = UI_GetLocalRectF(false).height;
      float const whole = height > kMinimumSectionHeight ? height : kMinimumSectionHeight;
      content = whole - GetSectionHeight(0) - GetSectionHeight(1) - 2 * kSplitterHeight -
                kHeaderHeight;
    }
  }
  // A closed section, or one whose content came out negative, keeps just its header.
  return (content < 0.0f ? 0.0f : content) + kHeaderHeight;
}

float TriSectionSplitterView::GetSectionTop(int index) const {
  if (index <= 0) return UI_GetLocalRectF(false).y;
  // The recursion adds up what lies above: section 2 starts at the view's y plus the heights of
  // sections 0 and 1 plus 12.
  return GetSectionTop(index - 1) + GetSectionHeight(index - 1) + kSplitterHeight;
}

RectT<float> TriSectionSplitterView::GetSplitterRect(int index) const {
  RectT<float> const r = UI_GetLocalRectF(false);
  // Derived from the heights on each call, so drawing, hit tests and layout agree without a stored
  // splitter position.
  float const y = GetSectionTop(index) + GetSectionHeight(index);
  return RectT<float>(r.x, y, r.width, kSplitterHeight);
}

// ---- Layout and drawing -------------------------------------------------------------------------

void TriSectionSplitterView::UI_SizeChanged(RectT<float> const& bounds) {
  for (int i = 0; i < kSectionCount; ++i) {
    Section(i)->UI_SetLocalRectF(
        RectT<float>(bounds.x, GetSectionTop(i), bounds.width, GetSectionHeight(i)));
  }
}

void TriSectionSplitterView::LayOut() { UI_SizeChanged(UI_GetLocalRectF(false)); }

void TriSectionSplitterView::UI_Draw(qelui::pictor::Pictor* pictor) const {
  UI_Node::UI_Draw(pictor);
  qelui::controls::UI_SplitterView::Draw(pictor, GetSplitterRect(0));
  qelui::controls::UI_SplitterView::Draw(pictor, GetSplitterRect(1));
}

// ---- Input --------------------------------------------------------------------------------------

bool TriSectionSplitterView::UI_DoMouseEvent(UI_Node* target, MouseEvent const& event) {
  if (target != this || !event.IsAction(qelui::ui::kMouseAction_Down) ||
      !event.IsButton(qelui::ui::kMouseButton_Left)) {
    return false;
  }
  PointT<float> const p = event.GetPosition();
  // A splitter moves only when there is an open section on each side of it.
  bool isTop;
  // With section 1 closed and the other two open, either splitter can be dragged, and the capture
  // then changes the top share for both.
  if (Contains(GetSplitterRect(0), p) && IsOpen(0) && (IsOpen(1) || IsOpen(2))) {
    isTop = true;
  } else if (Contains(GetSplitterRect(1), p) && IsOpen(2) && (IsOpen(0) || IsOpen(1))) {
    isTop = false;
  } else {
    return false;
  }
  UI_NodeManager::Get(false)->BeginInputCapture(
      qelui::ui::InputCaptureP(new TriSectionSplitterViewCapture(this, event, isTop)));
  return true;
}

bool TriSectionSplitterView::UI_DoCursor(UI_Node* target, PointT<float> const& point,
                                         qelui::ui::Flags<unsigned char>) {
  if (target != this) return false;
  if (!Contains(GetSplitterRect(0), point) && !Contains(GetSplitterRect(1), point)) return false;
  UI_NodeManager::Get(false)->GetResourceManager()->DisplayCursor(qelui::ui::kCursor_RowResize);
  return true;
}

// ---- Callbacks ----------------------------------------------------------------------------------

void TriSectionSplitterView::NotifySplitterChanged(bool top) {
  // Copies, so that a callback may replace the callbacks or drop the view while it runs.
  qelui::ui::UI_NodeP const keep = qelui::ui::KeepAlive(this);
  SplitterChangedFxn const fxn = splitterChangedFxn;
  if (fxn) (*fxn)(top);
}

void TriSectionSplitterView::OnSectionViewChanged(MetadataSectionViewP section) {
  qelui::ui::UI_NodeP const keep = qelui::ui::KeepAlive(this);
  // Laid out first, so that the owner's callback sees the new heights.
  LayOut();
  // Stays -1, and is passed on as such, when the reported section is none of the three.
  int index = -1;
  for (int i = 0; i < kSectionCount; ++i) {
    if (Section(i) == section.get()) index = i;
  }
  SectionViewChangedFxn const fxn = sectionViewChangedFxn;
  if (fxn) (*fxn)(index);
}

}  // namespace qelmetadataui
