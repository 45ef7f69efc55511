// The three-section splitter: how the height is shared among open and closed sections, the two
// splitters dragged with the mouse (thresholds, limits, pushing, Escape), the cursor, the host's
// callbacks, the sections a factory makes, and the painting of the splitters.

#include <gtest/gtest.h>

#include <vector>

#include <qelmetadataui/TriSectionSplitterView.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/pictor/Theme.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

namespace qelmetadataui {
namespace {

using qelui::pictor::RecordingSupplier;
using qelui::pictor::SurfaceCall;
using qelui::testing::RootWindow;
using qelui::ui::PointT;
using qelui::ui::RectT;
using qelui::ui::UI_NodeManager;
using qelui::ui::UI_SubView;
using qelcore::U16String;

constexpr float H = 22.0f;  // header height
constexpr float kWidth = 400.0f;
constexpr float kHeight = 600.0f;
// The height the open sections share in a view 600 high: less two splitters and three headers.
constexpr float A = kHeight - 12 - 3 * H;  // 522
constexpr float kThird = 1.0f / 3.0f;
constexpr float kTolerance = 1e-3f;

int Cursor() { return UI_NodeManager::Get()->GetResourceManager()->GetDisplayedCursor(); }

class TriSectionSplitterViewTest : public ::testing::Test {
 protected:
  TriSectionSplitterViewTest() : window(RootWindow::Create(kWidth, kHeight, &supplier)) {
    for (auto& content : contents) content.reset(new UI_SubView());
    view.reset(new TriSectionSplitterView(contents[0], contents[1], contents[2]));
    window->ChildPushBack(view);
    view->UI_SetLocalRectF(RectT<float>(0, 0, kWidth, kHeight));
    view->SetSplitterChangedFxn(TriSectionSplitterView::SplitterChangedFxn(
        new boost::function<void(bool)>([this](bool top) { splitterReports.push_back(top); })));
    view->SetSectionViewChangedFxn(TriSectionSplitterView::SectionViewChangedFxn(
        new boost::function<void(int)>([this](int index) { sectionReports.push_back(index); })));
  }

  /// Opens or closes section index with a click on its header, as the user does.
  void SetOpen(int index, bool open) {
    MetadataSectionViewP const section = view->GetSectionView(index);
    if (section->GetOpened() != open) window->Click(RootWindow::PointIn(section.get(), PointT<float>(200, 10)));
  }
  void SetOpen(bool open0, bool open1, bool open2) {
    SetOpen(0, open0);
    SetOpen(1, open1);
    SetOpen(2, open2);
  }

  RectT<float> Frame(int index) const { return view->GetSectionView(index)->UI_GetLocalRectF(true); }
  /// The y in the middle of the splitter below section index.
  float SplitterY(int index) const { return Frame(index).y + Frame(index).height + 3; }

  void Press(float y) { window->Press(PointT<float>(200, y)); }
  void MoveTo(float y) { window->MoveTo(PointT<float>(200, y)); }
  void Release(float y) { window->Release(PointT<float>(200, y)); }

  void ExpectShares(float top, float middle) const {
    EXPECT_NEAR(view->GetSplitterPercentage(true), top, kTolerance);
    EXPECT_NEAR(view->GetSplitterPercentage(false), middle, kTolerance);
  }
  void ExpectHeights(float h0, float h1, float h2) const {
    EXPECT_NEAR(Frame(0).height, h0, kTolerance);
    EXPECT_NEAR(Frame(1).height, h1, kTolerance);
    EXPECT_NEAR(Frame(2).height, h2, kTolerance);
    // Sections follow one another with a splitter of 6 between them.
    EXPECT_FLOAT_EQ(Frame(0).y, 0);
    EXPECT_NEAR(Frame(1).y, Frame(0).height + 6, kTolerance);
    EXPECT_NEAR(Frame(2).y, Frame(1).y + Frame(1).height + 6, kTolerance);
  }

  RecordingSupplier supplier;
  qelui::testing::RootWindowP window;
  boost::intrusive_ptr<UI_SubView> contents[3];
  TriSectionSplitterViewP view;
  std::vector<bool> splitterReports;
  std::vector<int> sectionReports;
};

// ---- Heights -----------------------------------------------------------------------------------

TEST_F(TriSectionSplitterViewTest, StartsWithThreeOpenSectionsOfEqualShare) {
  EXPECT_FLOAT_EQ(kMinimumSectionHeight, 3 * H + 6);
  ExpectShares(kThird, kThird);
  ExpectHeights(A / 3 + H, A / 3 + H, A / 3 + H);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Frame(i).width, kWidth);
    EXPECT_TRUE(contents[i]->UI_IsChildOf(view->GetSectionView(i).get()));
    // The host's view fills the section below its header.
    EXPECT_NEAR(contents[i]->UI_GetLocalRectF(true).height, A / 3, kTolerance);
    EXPECT_EQ(contents[i]->UI_GetLocalRectF(true).width, kWidth);
  }
}

TEST_F(TriSectionSplitterViewTest, OpenSectionsShareWhatTheClosedOnesLeave) {
  struct Case {
    char const* name;
    bool open0, open1, open2;
    float top, middle;
    float h0, h1, h2;
  } const cases[] = {
      // Section 1 closed: its share goes to the others in proportion, section 2 takes the rest.
      {"middle closed", true, false, true, kThird, kThird, A / 2 + H, H, A / 2 + H},
      {"top closed, unequal shares", false, true, true, 0.5f, 0.25f, H, A / 2 + H, A / 2 + H},
      {"only the bottom open", false, false, true, kThird, kThird, H, H, A + H},
      {"only the top open", true, false, false, kThird, kThird, A + H, H, H},
      {"all closed", false, false, false, kThird, kThird, H, H, H},
      // A closed section's share of 1 leaves the others nothing to share.
      {"open fraction 0", false, true, true, 1.0f, 0.0f, H, H, kHeight - 3 * H - 12 + H},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    view->SetSplitterPercentage(true, c.top);
    view->SetSplitterPercentage(false, c.middle);
    SetOpen(c.open0, c.open1, c.open2);
    ExpectHeights(c.h0, c.h1, c.h2);
    SetOpen(true, true, true);
  }
}

TEST_F(TriSectionSplitterViewTest, TinyViewsKeepTheMinimumSharedHeight) {
  // At 3 headers + 2 splitters + the minimum height or lower, the shared height stays the minimum;
  // the bottom section gets what is left of the larger of the height and the minimum, at least its
  // header.
  struct Case {
    float height;
    float h2;
  } const cases[] = {
      {150, 150 - 2 * (24 + H) - 12},  // exactly the limit: the bottom section still gets 24
      {100, H},
      {10, H},
      {0, H},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.height);
    view->UI_SetLocalRectF(RectT<float>(0, 0, kWidth, c.height));
    ExpectHeights(kMinimumSectionHeight / 3 + H, kMinimumSectionHeight / 3 + H, c.h2);
  }
}

TEST_F(TriSectionSplitterViewTest, OpeningAndClosingLaysOutAndReportsTheSection) {
  SetOpen(1, false);
  EXPECT_EQ(sectionReports, std::vector<int>{1});
  ExpectHeights(A / 2 + H, H, A / 2 + H);
  EXPECT_FALSE(contents[1]->UI_IsVisible());
  SetOpen(0, false);
  SetOpen(1, true);
  EXPECT_EQ(sectionReports, (std::vector<int>{1, 0, 1}));
  EXPECT_TRUE(splitterReports.empty());
}

TEST_F(TriSectionSplitterViewTest, SetSplitterPercentageStoresUncheckedLaysOutAndReports) {
  splitterReports.clear();
  view->SetSplitterPercentage(true, 0.5f);
  EXPECT_EQ(splitterReports, std::vector<bool>{true});
  ExpectHeights(A / 2 + H, A / 3 + H, A / 6 + H);
  // Out of range is stored as it is; no section gets less than its header.
  view->SetSplitterPercentage(false, 1.5f);
  EXPECT_EQ(splitterReports, (std::vector<bool>{true, false}));
  EXPECT_FLOAT_EQ(view->GetSplitterPercentage(false), 1.5f);
  EXPECT_GE(Frame(2).height, H);
}

// ---- Dragging ----------------------------------------------------------------------------------

TEST_F(TriSectionSplitterViewTest, DraggingTheTopSplitterMovesShareFromTheMiddleSection) {
  float const y = SplitterY(0);
  unsigned long const updates = UI_NodeManager::Get()->GetUpdateNowCount();
  Press(y);
  ASSERT_NE(UI_NodeManager::Get()->GetInputCapture(), nullptr);
  EXPECT_EQ(Cursor(), qelui::ui::kCursor_RowResize);
  MoveTo(y + A / 6);
  ExpectShares(0.5f, 1.0f / 6);
  ExpectHeights(A / 2 + H, A / 6 + H, A / 3 + H);
  EXPECT_EQ(splitterReports, std::vector<bool>{true});
  EXPECT_GT(UI_NodeManager::Get()->GetUpdateNowCount(), updates);  // repainted at once
  Release(y + A / 6);
  EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), nullptr);
  ExpectShares(0.5f, 1.0f / 6);
}

TEST_F(TriSectionSplitterViewTest, MotionOfOneOrLessAddsUpUntilItExceedsOne) {
  float const y = SplitterY(1);
  Press(y);
  MoveTo(y + 1);
  MoveTo(y - 1);
  ExpectShares(kThird, kThird);
  EXPECT_TRUE(splitterReports.empty());
  MoveTo(y + 0.6f);
  MoveTo(y + 1.5f);  // 1.5 from the press: moves
  ExpectShares(kThird, kThird + 1.5f / A);
  EXPECT_EQ(splitterReports, std::vector<bool>{false});
  MoveTo(y + 2.5f);  // exactly 1 from the last applied y
  ExpectShares(kThird, kThird + 1.5f / A);
  Release(y + 2.5f);
}

TEST_F(TriSectionSplitterViewTest, DragsStayWithinTheViewAndTheOpenShare) {
  // The splitters start at y 199 and 401; the pointer is held within the view's 0..600.
  struct Case {
    char const* name;
    int splitter;
    float to;
    float top, middle;
  } const cases[] = {
      {"top splitter past the bottom: the top section takes the middle one's share", 0, 5000, 1.0f, 0.0f},
      {"top splitter past the top: the middle section takes the top one's share", 0, -5000, 0.0f, kThird + 199 / A},
      {"bottom splitter past the bottom: the bottom section keeps nothing", 1, 5000, kThird, 2 * kThird},
      {"bottom splitter up past the middle section: the top splitter is pushed", 1, 150, 2 * kThird - 251 / A, 0.0f},
      {"bottom splitter past the top: both upper sections shrink to their headers", 1, -5000, 0.0f, 0.0f},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    view->SetSplitterPercentage(true, kThird);
    view->SetSplitterPercentage(false, kThird);
    float const y = SplitterY(c.splitter);
    Press(y);
    MoveTo(c.to);
    Release(c.to);
    ExpectShares(c.top, c.middle);
    // The sections still fill the view exactly.
    EXPECT_NEAR(Frame(2).y + Frame(2).height, kHeight, kTolerance);
  }
}

TEST_F(TriSectionSplitterViewTest, BottomSplitterFlungPastTheBottomLeavesTheTopSplitterInPlace) {
  // The top section squeezed to its header, then the bottom splitter moved to the bottom in one
  // motion: the middle share goes past the open share, and the top section must not take it.
  view->SetSplitterPercentage(true, 0.0f);
  view->SetSplitterPercentage(false, 0.05f);
  float const y = SplitterY(1);
  Press(y);
  MoveTo(kHeight);
  Release(kHeight);
  ExpectShares(0.0f, 1.0f);
  ExpectHeights(H, A + H, H);
}

TEST_F(TriSectionSplitterViewTest, TopSplitterWithTheMiddleClosedMovesOnlyTheTopShare) {
  SetOpen(1, false);
  float const y = SplitterY(0);
  Press(y);
  MoveTo(y + A / 6);
  Release(y + A / 6);
  // The open fraction is 2/3, so a sixth of the shared height is a ninth of the whole share.
  ExpectShares(kThird + 1.0f / 9, kThird);
  EXPECT_EQ(splitterReports, std::vector<bool>{true});
}

TEST_F(TriSectionSplitterViewTest, BottomSplitterWithTheMiddleClosedMovesTheTopShare) {
  SetOpen(1, false);
  float const y = SplitterY(1);
  Press(y);
  MoveTo(y - A / 6);
  Release(y - A / 6);
  ExpectShares(kThird - 1.0f / 9, kThird);
  EXPECT_EQ(splitterReports, std::vector<bool>{false});
}

TEST_F(TriSectionSplitterViewTest, BottomSplitterPushesNoClosedTopSection) {
  SetOpen(0, false);
  float const y = SplitterY(1);
  Press(y);
  MoveTo(0);
  Release(0);
  ExpectShares(kThird, 0.0f);
  ExpectHeights(H, H, A + H);
}

TEST_F(TriSectionSplitterViewTest, EscapeRestoresBothSharesAndReportsOnceMore) {
  float const y = SplitterY(1);
  Press(y);
  MoveTo(150);  // pushes the top splitter too
  ASSERT_EQ(splitterReports.size(), 1u);
  window->KeyDown(qelui::ui::kKeyCode_Escape);
  EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), nullptr);
  EXPECT_EQ(view->GetSplitterPercentage(true), kThird);
  EXPECT_EQ(view->GetSplitterPercentage(false), kThird);
  EXPECT_EQ(splitterReports, (std::vector<bool>{false, false}));
  ExpectHeights(A / 3 + H, A / 3 + H, A / 3 + H);
  EXPECT_EQ(Cursor(), qelui::ui::kCursor_Default);
  // The rest of the gesture moves nothing.
  MoveTo(300);
  Release(300);
  EXPECT_EQ(view->GetSplitterPercentage(false), kThird);
  EXPECT_EQ(splitterReports.size(), 2u);
}

TEST_F(TriSectionSplitterViewTest, SplitterWithoutAnOpenSectionOnEachSideDoesNotMoveYetShowsTheCursor) {
  struct Case {
    char const* name;
    bool open0, open1, open2;
    int splitter;
  } const cases[] = {
      {"top splitter, middle and bottom closed", true, false, false, 0},
      {"top splitter, top closed", false, true, true, 0},
      {"bottom splitter, bottom closed", true, true, false, 1},
      {"bottom splitter, top and middle closed", false, false, true, 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    SetOpen(c.open0, c.open1, c.open2);
    float const y = SplitterY(c.splitter);
    MoveTo(y);
    EXPECT_EQ(Cursor(), qelui::ui::kCursor_RowResize);
    Press(y);
    EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), nullptr);
    MoveTo(y + 50);
    Release(y + 50);
    ExpectShares(kThird, kThird);
    SetOpen(true, true, true);
  }
}

TEST_F(TriSectionSplitterViewTest, CursorShowsOnlyOverTheSplitters) {
  struct Case {
    float y;
    int cursor;
  } const cases[] = {
      {195.5f, qelui::ui::kCursor_Default},    // section 0's content
      {196, qelui::ui::kCursor_RowResize},     // the top splitter's first line
      {201.5f, qelui::ui::kCursor_RowResize},
      {202, qelui::ui::kCursor_Default},       // section 1's header
      {400, qelui::ui::kCursor_RowResize},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.y);
    MoveTo(c.y);
    EXPECT_EQ(Cursor(), c.cursor);
  }
}

TEST_F(TriSectionSplitterViewTest, OtherButtonsAndPressesInsideSectionsStartNoDrag) {
  window->Press(PointT<float>(200, SplitterY(0)), qelui::ui::kMouseButton_Right);
  EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), nullptr);
  window->Release(PointT<float>(200, SplitterY(0)), qelui::ui::kMouseButton_Right);
  Press(100);
  EXPECT_EQ(UI_NodeManager::Get()->GetInputCapture(), nullptr);
  Release(100);
}

// ---- Sections ----------------------------------------------------------------------------------

int factoryCalls = 0;
MetadataSectionView* NumberedSection() {
  std::u16string label = u"Section ";
  label += static_cast<char16_t>(u'0' + factoryCalls++);
  return new MetadataSectionView(label, factoryCalls != 2);
}
MetadataSectionView* NoSection() { return nullptr; }

TEST_F(TriSectionSplitterViewTest, FactoryMakesTheSectionsInOrder) {
  factoryCalls = 0;
  TriSectionSplitterViewP const made(new TriSectionSplitterView(nullptr, nullptr, nullptr, &NumberedSection));
  EXPECT_EQ(factoryCalls, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(made->GetSectionView(i)->GetLabelText(), std::u16string(u"Section ") + static_cast<char16_t>(u'0' + i));
  }
  // The factory's opened state is kept: section 1 starts closed.
  EXPECT_FALSE(made->GetSectionView(1)->GetOpened());
  EXPECT_EQ(made->GetSectionView(-1), nullptr);
  EXPECT_EQ(made->GetSectionView(3), nullptr);

  // A factory that makes nothing gets the splitter's own sections.
  TriSectionSplitterViewP const fallback(new TriSectionSplitterView(nullptr, nullptr, nullptr, &NoSection));
  for (int i = 0; i < 3; ++i) ASSERT_NE(fallback->GetSectionView(i), nullptr);
}

TEST_F(TriSectionSplitterViewTest, SectionSettersReachTheSectionOfTheIndex) {
  view->SetSectionPrimaryText(1, u"Speech");
  view->SetSectionSecondaryText(1, u"Take 3");
  view->SetSectionPrimaryText(7, u"ignored");
  view->SetSectionSecondaryText(-1, u"ignored");
  view->SetSectionImages(3, nullptr, nullptr);
  auto const surface = supplier.CreateRecordingSurface(400, 600);
  window->Paint(surface.get());
  std::vector<U16String> texts;
  for (SurfaceCall const& call : surface->Calls(SurfaceCall::kDrawString)) {
    if (call.text.empty()) continue;
    texts.push_back(call.text);
    if (call.text == u"Speech") {
      EXPECT_FLOAT_EQ(call.DevicePoint().y, Frame(1).y + 14.5f);
    }
  }
  EXPECT_EQ(texts, (std::vector<U16String>{u"Speech", u": ", u"Take 3"}));
}

TEST_F(TriSectionSplitterViewTest, PaintsBothSplittersBelowTheirSections) {
  auto const surface = supplier.CreateRecordingSurface(400, 600);
  window->Paint(surface.get());
  std::vector<RectT<float>> splitters;
  for (SurfaceCall const& call : surface->Calls(SurfaceCall::kFillRect)) {
    if (call.rect.height == 6 && call.color == qelui::pictor::GetColor(qelui::pictor::kTheme_WindowBackground)) {
      splitters.push_back(call.DeviceRect());
    }
  }
  ASSERT_EQ(splitters.size(), 2u);
  EXPECT_NEAR(splitters[0].y, A / 3 + H, kTolerance);
  EXPECT_NEAR(splitters[1].y, 2 * (A / 3 + H) + 6, kTolerance);
  EXPECT_EQ(splitters[0].width, kWidth);
}

TEST_F(TriSectionSplitterViewTest, SectionThatOutlivesTheSplitterOpensWithoutIt) {
  MetadataSectionViewP const kept = view->GetSectionView(0);
  window->ChildRemove(view.get());
  view.reset();
  // The host put the section somewhere else; a header click must not reach the splitter.
  auto other = RootWindow::Create(kWidth, 100, &supplier);
  other->ChildPushBack(kept);
  kept->UI_SetLocalRectF(RectT<float>(0, 0, kWidth, 100));
  other->Click(PointT<float>(200, 10));
  EXPECT_FALSE(kept->GetOpened());
  EXPECT_TRUE(sectionReports.empty());
}

}  // namespace
}  // namespace qelmetadataui
