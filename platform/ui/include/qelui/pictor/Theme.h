#pragma once
// The theme colour indexes that GetColor knows (a dark theme); the kTheme_ names keep clear of the
// colour constants that views declare for themselves. Every other index gives the mid grey
// (0.5, 0.5, 0.5, 1).
//
// | index | name                        | colour (r, g, b)       | use                                   |
// |-------|-----------------------------|------------------------|---------------------------------------|
// | 200   | kTheme_WindowBackground     | 0.196, 0.196, 0.196    | window and dialog background          |
// | 201   | kTheme_PanelBackground      | 0.224, 0.224, 0.224    | panels, tree background               |
// | 202   | kTheme_ControlFace          | 0.290, 0.290, 0.290    | button, pop-up and check box face     |
// | 203   | kTheme_ControlFacePressed   | 0.380, 0.380, 0.380    | a pressed or hot control face         |
// | 204   | kTheme_ControlFrame         | 0.478, 0.478, 0.478    | frame of a control                    |
// | 205   | kTheme_FocusFrame           | 0.271, 0.522, 0.882    | frame of the control with the focus   |
// | 206   | kTheme_ControlText          | 0.847, 0.847, 0.847    | labels and control text               |
// | 207   | kTheme_DisabledText         | 0.502, 0.502, 0.502    | text of a disabled control            |
// | 208   | kTheme_EditBackground       | 0.125, 0.125, 0.125    | inside of text edits and search boxes |
// | 209   | kTheme_SelectionBackground  | 0.173, 0.365, 0.612    | selected rows, selected edit text     |
// | 210   | kTheme_SelectionText        | 1.000, 1.000, 1.000    | text on the selection                 |
// | 211   | kTheme_CheckMark            | 0.902, 0.902, 0.902    | check mark, pop-up arrow, disclosure  |
// | 212   | kTheme_ScrollTrack          | 0.165, 0.165, 0.165    | scroll bar track                      |
// | 213   | kTheme_ScrollThumb          | 0.439, 0.439, 0.439    | scroll bar thumb                      |
// | 214   | kTheme_HeaderBackground     | 0.149, 0.149, 0.149    | section and column headers            |
// | 215   | kTheme_GridLine             | 0.306, 0.306, 0.306    | tree grid lines, separators           |
// | 216   | kTheme_HotText              | 0.396, 0.690, 1.000    | hot-text numbers and hot-text buttons |
// | 220   | kTheme_InOutRange           | 0.212, 0.329, 0.522    | stretch between in and out point      |
// | 232   | kTheme_ViewFrame            | 0.086, 0.086, 0.086    | one-unit frame around text views      |
// | 236   | kTheme_LabelColumnLine      | 0.345, 0.345, 0.345    | line at the label column's edge       |
// | 277   | kTheme_LineBandA            | 0.176, 0.176, 0.176    | line band of the first speaker        |
// | 279   | kTheme_LineBandB            | 0.235, 0.235, 0.235    | line band of the alternate speaker    |
// | 305   | kTheme_Text                 | 0.871, 0.871, 0.871    | text of the text views                |
// Alpha is 1 for every entry.

namespace qelui {
namespace pictor {

enum ThemeColor {
  kTheme_WindowBackground = 200,
  kTheme_PanelBackground = 201,
  kTheme_ControlFace = 202,
  kTheme_ControlFacePressed = 203,
  kTheme_ControlFrame = 204,
  kTheme_FocusFrame = 205,
  kTheme_ControlText = 206,
  kTheme_DisabledText = 207,
  kTheme_EditBackground = 208,
  kTheme_SelectionBackground = 209,
  kTheme_SelectionText = 210,
  kTheme_CheckMark = 211,
  kTheme_ScrollTrack = 212,
  kTheme_ScrollThumb = 213,
  kTheme_HeaderBackground = 214,
  kTheme_GridLine = 215,
  kTheme_HotText = 216,
  kTheme_InOutRange = 220,
  kTheme_ViewFrame = 232,
  kTheme_LabelColumnLine = 236,
  kTheme_LineBandA = 277,
  kTheme_LineBandB = 279,
  kTheme_Text = 305
};

}  // namespace pictor
}  // namespace qelui
