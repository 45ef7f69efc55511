/*
 * Checks the theme's colour and font lookups: known indexes give distinct, opaque colours, text
 * stands out from the dark backgrounds, and unknown indexes fall back to mid-grey.
 */
#include <qelui/pictor/Theme.h>

#include <gtest/gtest.h>

#include <qelui/pictor/Pictor.h>

using namespace qelui::pictor;

namespace {
// The weights add up to 1, so a grey of 0.5 yields 0.5 and differences can be read on the 0 to 1
// scale.
float Luma(ColorRGBA const& c) { return 0.2126f * c.red + 0.7152f * c.green + 0.0722f * c.blue; }
}  // namespace

TEST(Theme, ColoursOfTheTextViewsAreDistinct) {
  int const indexes[] = {220, 232, 236, 277, 279, 305};
  for (int a : indexes) {
    // Mid-grey is the fallback for unknown indexes, so getting it here would mean the entry is
    // missing.
    EXPECT_NE(GetColor(a), ColorRGBA(0.5f, 0.5f, 0.5f)) << a << " is a known index";
    EXPECT_EQ(GetColor(a).alpha, 1.0f);
    for (int b : indexes) {
      if (a != b) {
        EXPECT_NE(GetColor(a), GetColor(b)) << a << " vs " << b;
      }
    }
  }
}

TEST(Theme, TextReadsOnTheDarkBands) {
  for (int band : {kTheme_LineBandA, kTheme_LineBandB, kTheme_InOutRange}) {
    EXPECT_GT(Luma(GetColor(kTheme_Text)) - Luma(GetColor(band)), 0.4f) << band;
  }
  EXPECT_GT(Luma(GetColor(kTheme_ControlText)) - Luma(GetColor(kTheme_WindowBackground)), 0.4f);
}

TEST(Theme, UnknownIndexGivesMidGrey) {
  EXPECT_EQ(GetColor(0), ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(GetColor(-1), ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST(Theme, EveryRoleUsesTheInterfaceFont) {
  EXPECT_EQ(GetFontName(kUI_Text_Regular), u"DejaVu Sans");
  EXPECT_EQ(GetFontName(kUI_Text_Small), u"DejaVu Sans");
}
