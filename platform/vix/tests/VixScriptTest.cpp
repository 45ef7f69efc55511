/*
 * Checks the script parser by itself, with no widgets involved. ParseVixLayouts turns text into a
 * list of layouts, each with one root element that holds its attributes and children in script
 * order. Bad text must raise VixScriptError with the line and column of the fault, both counted
 * from 1.
 */
#include <gtest/gtest.h>

#include <qelvix/VixScript.h>

using qelvix::ParseVixLayouts;
using qelvix::VixElement;
using qelvix::VixLayout;
using qelvix::VixScriptError;
using qelvix::VixValue;

TEST(VixScriptTest, ReadsLayoutsWithNestedElementsAndAttributesInOrder) {
  std::vector<VixLayout> const layouts = ParseVixLayouts(
      "// two layouts\n"
      "layout First {\n"
      "  view qel_dialog(identifier: 'First', name: 'It\\'s \\\\ here', spacing: 15) {\n"
      "    row(horizontal: align_fill) {\n"
      "      qel_button(minWidth: 160, identifier: 'b', offset: -2.5);  // trailing comment\n"
      "      column { }\n"
      "    }\n"
      "  }\n"
      "}\n"
      "layout Second { view qel_dialog; }");
  ASSERT_EQ(layouts.size(), 2u);
  EXPECT_EQ(layouts[0].name, "First");
  EXPECT_EQ(layouts[1].name, "Second");
  // An element closed by ";" has no body, unlike the "column { }" further down, which has one with
  // nothing in it.
  EXPECT_TRUE(layouts[1].root.isView);
  EXPECT_FALSE(layouts[1].root.hasBody);

  VixElement const& dialog = layouts[0].root;
  EXPECT_TRUE(dialog.isView);
  EXPECT_EQ(dialog.kind, "qel_dialog");
  ASSERT_EQ(dialog.attributes.size(), 3u);
  EXPECT_EQ(dialog.attributes[0].name, "identifier");
  // After C++ unescaping the script holds \' and \\, which the parser turns into a plain quote and
  // a single backslash.
  EXPECT_EQ(dialog.attributes[1].value.text, "It's \\ here");
  EXPECT_EQ(dialog.attributes[1].value.kind, VixValue::kText);
  EXPECT_EQ(dialog.attributes[2].value.kind, VixValue::kNumber);
  EXPECT_EQ(dialog.attributes[2].value.number, 15);

  ASSERT_EQ(dialog.children.size(), 1u);
  VixElement const& row = dialog.children[0];
  EXPECT_FALSE(row.isView);
  EXPECT_EQ(row.line, 4);
  EXPECT_EQ(row.column, 5);
  ASSERT_NE(row.Find("horizontal"), nullptr);
  // A bare word and a quoted text both fill the text field; only the kind tells them apart.
  EXPECT_EQ(row.Find("horizontal")->value.kind, VixValue::kWord);
  EXPECT_EQ(row.Find("horizontal")->value.text, "align_fill");
  ASSERT_EQ(row.children.size(), 2u);
  VixElement const& button = row.children[0];
  EXPECT_EQ(button.attributes[0].name, "minWidth");
  EXPECT_EQ(button.attributes[1].name, "identifier");
  EXPECT_EQ(button.Find("offset")->value.number, -2.5);
  EXPECT_EQ(button.Find("missing"), nullptr);
  EXPECT_TRUE(row.children[1].hasBody);
  EXPECT_TRUE(row.children[1].children.empty());
}

TEST(VixScriptTest, MalformedTextGivesAnErrorWithItsPlace) {
  struct Case {
    char const* text;
    int line;
    int column;
  };
  // Goes one level past the limit and closes every brace, so the text is not merely cut short.
  std::string deep = "layout D { ";
  for (int i = 0; i < qelvix::kMaxVixNesting + 1; ++i) deep += "column { ";
  for (int i = 0; i < qelvix::kMaxVixNesting + 1; ++i) deep += "} ";
  deep += "}";
  // The place is where reading could not go on. With text cut short that is one past the last
  // character: "layout X { view qel_dialog(" has 27 characters, so column 28. An unclosed text is
  // reported at its opening quote, column 34, and a repeated attribute at its second name.
  Case const cases[] = {
      {"", 1, 1},  // no layout at all
      {"  // only a comment\n", 2, 1},
      {"dialog X { view qel_dialog; }", 1, 1},               // not a layout
      {"layout X { }", 1, 12},                               // no root
      {"layout X { view qel_dialog; row; }", 1, 29},         // two roots
      {"layout X { view qel_dialog(", 1, 28},                // cut short in the attributes
      {"layout X { view qel_dialog(name: 'open", 1, 34},     // text not closed
      {"layout X { view qel_dialog(name 'x'); }", 1, 33},    // no colon
      {"layout X { view qel_dialog(a: 1, a: 2); }", 1, 34},  // an attribute twice
      {"layout X { view qel_dialog(a: 12px); }", 1, 33},     // a number running into a name
      {"layout X { view qel_dialog(a: 1.); }", 1, 33},
      {"layout X { view qel_dialog(a: ); }", 1, 31},   // no value
      {"layout X { view qel_dialog { row; }", 1, 36},  // the dialog not closed
      {"layout X { view qel_dialog }", 1, 28},         // neither ';' nor '{'
      {"layout X { view qel_dialog; } \x01", 1, 31},   // stray byte
  };
  for (Case const& c : cases) {
    try {
      ParseVixLayouts(c.text);
      // Reached only when nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (VixScriptError const& e) {
      EXPECT_EQ(e.GetLine(), c.line) << c.text << ": " << e.what();
      EXPECT_EQ(e.GetColumn(), c.column) << c.text << ": " << e.what();
    }
  }
  EXPECT_THROW(ParseVixLayouts(deep), VixScriptError);
  // A zero byte inside the text is no end of it.
  char const withZero[] = "layout X { view qel_dialog; }\0 x";
  // The explicit length keeps the inner zero and the " x" after it, and the minus 1 drops the
  // literal's own terminator. Built from the bare pointer, the string would end at the inner zero
  // and hold just a valid layout.
  EXPECT_THROW(ParseVixLayouts(std::string(withZero, sizeof withZero - 1)), VixScriptError);
}
