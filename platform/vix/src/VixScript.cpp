/*
 * Reads a layout script in one pass from front to back and returns it as a tree of plain values.
 * The parser's methods call one another along the grammar, from layouts through elements and
 * attributes down to words, numbers and texts, and share one position that Next alone moves. Only
 * the form is checked; whether a kind or an attribute exists is left to the builder. The first
 * error ends the parse by an exception, so no partial result is returned.
 */
#include <qelvix/VixScript.h>

#include <cstdlib>

namespace qelvix {

VixScriptError::VixScriptError(std::string const& message, int line, int column)
    : std::runtime_error("layout script, line " + std::to_string(line) + ", column " +
                         std::to_string(column) + ": " + message),
      line_(line),
      column_(column) {}

// The result points into attributes and is good only until that vector changes.
VixAttribute const* VixElement::Find(std::string const& name) const {
  for (VixAttribute const& a : attributes) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

namespace {

bool IsWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsWordChar(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A recursive-descent reader over the text; every error names the place where it was found.
class Parser {
 public:
  explicit Parser(std::string const& text) : text_(text) {}

  std::vector<VixLayout> Layouts() {
    std::vector<VixLayout> layouts;
    SkipSpace();
    while (!AtEnd()) {
      layouts.push_back(Layout());
      SkipSpace();
    }
    if (layouts.empty()) Fail("the script holds no layout");
    return layouts;
  }

 private:
  VixLayout Layout() {
    int const line = line_, column = column_;
    if (Word() != "layout") Fail("expected 'layout'", line, column);
    VixLayout layout;
    SkipSpace();
    layout.name = Word();
    Expect('{');
    SkipSpace();
    if (Peek() == '}') Fail("the layout '" + layout.name + "' has no root element");
    layout.root = Element(1);
    SkipSpace();
    if (Peek() != '}') Fail("the layout '" + layout.name + "' has more than one root element");
    Expect('}');
    return layout;
  }

  VixElement Element(int depth) {
    // The root is depth 1, so an element at depth 33 fails before its name is read. This also
    // bounds the recursion.
    if (depth > kMaxVixNesting) Fail("elements nest deeper than " + std::to_string(kMaxVixNesting));
    VixElement element;
    element.line = line_;
    element.column = column_;
    std::string word = Word();
    if (word == "view") {
      element.isView = true;
      SkipSpace();
      word = Word();
    }
    element.kind = word;
    SkipSpace();
    if (Peek() == '(') {
      Next();
      SkipSpace();
      if (Peek() != ')') {
        for (;;) {
          element.attributes.push_back(Attribute(element));
          SkipSpace();
          if (Peek() == ',') {
            // After a comma another attribute must follow, so (a: 1,) is an error while empty
            // parentheses are fine.
            Next();
            SkipSpace();
            continue;
          }
          break;
        }
      }
      Expect(')');
      SkipSpace();
    }
    if (Peek() == ';') {
      Next();
      return element;
    }
    if (Peek() != '{') Fail("expected ';' or '{' after the element '" + element.kind + "'");
    Next();
    element.hasBody = true;
    SkipSpace();
    while (Peek() != '}') {
      // At the end Peek gives a null character, which is not '}', so without this test the loop
      // would go on and Word would report the end without naming the open element.
      if (AtEnd()) Fail("the element '" + element.kind + "' is not closed");
      element.children.push_back(Element(depth + 1));
      SkipSpace();
    }
    Next();
    return element;
  }

  VixAttribute Attribute(VixElement const& element) {
    VixAttribute attribute;
    attribute.line = line_;
    attribute.column = column_;
    attribute.name = Word();
    // The new attribute is not in the list yet, so a match is an earlier one.
    if (element.Find(attribute.name) != nullptr) {
      Fail("the attribute '" + attribute.name + "' is given twice", attribute.line,
           attribute.column);
    }
    Expect(':');
    SkipSpace();
    char const c = Peek();
    if (c == '\'') {
      attribute.value.kind = VixValue::kText;
      attribute.value.text = Text();
    } else if (IsDigit(c) || c == '-') {
      attribute.value.kind = VixValue::kNumber;
      attribute.value.text = Number();
      attribute.value.number = std::strtod(attribute.value.text.c_str(), nullptr);
    } else if (IsWordStart(c)) {
      attribute.value.kind = VixValue::kWord;
      attribute.value.text = Word();
    } else {
      Fail("expected a value for the attribute '" + attribute.name + "'");
    }
    return attribute;
  }

  // Does not skip space itself: callers do that first, so a position they noted is that of the
  // word.
  std::string Word() {
    if (!IsWordStart(Peek())) Fail(AtEnd() ? "unexpected end of the script" : "expected a name");
    std::string word;
    while (IsWordChar(Peek())) word += Next();
    return word;
  }

  // A point needs digits on both sides: 0.5 and -3 pass, 5. does not, and 12px fails at the p.
  std::string Number() {
    std::string number;
    if (Peek() == '-') number += Next();
    if (!IsDigit(Peek())) Fail("expected a digit");
    while (IsDigit(Peek())) number += Next();
    if (Peek() == '.') {
      number += Next();
      if (!IsDigit(Peek())) Fail("expected a digit after the decimal point");
      while (IsDigit(Peek())) number += Next();
    }
    if (IsWordChar(Peek())) Fail("a number runs into a name");
    return number;
  }

  std::string Text() {
    // Kept for the errors below, which name the opening quote rather than the end of the script,
    // where the missing close is noticed. A text may run over several lines.
    int const line = line_, column = column_;
    Next();
    std::string text;
    for (;;) {
      if (AtEnd()) Fail("a text is not closed", line, column);
      char const c = Next();
      if (c == '\'') return text;
      if (c == '\\') {
        if (AtEnd()) Fail("a text is not closed", line, column);
        text += Next();
      } else {
        text += c;
      }
    }
  }

  void Expect(char c) {
    SkipSpace();
    if (Peek() != c) {
      Fail(AtEnd() ? std::string("unexpected end of the script, expected '") + c + "'"
                   : std::string("expected '") + c + "'");
    }
    Next();
  }

  // A comment's line break is left for the next round, where Next counts the line.
  void SkipSpace() {
    for (;;) {
      char const c = Peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Next();
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (!AtEnd() && Peek() != '\n') Next();
      } else {
        return;
      }
    }
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  // Callers must have made sure that text is left. Columns count bytes, so a two-byte UTF-8
  // character moves the column by two.
  char Next() {
    char const c = text_[pos_++];
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    return c;
  }
  [[noreturn]] void Fail(std::string const& message) const { Fail(message, line_, column_); }
  [[noreturn]] static void Fail(std::string const& message, int line, int column) {
    throw VixScriptError(message, line, column);
  }

  // Not a copy: the text must outlive the parser, as it does for the temporary in ParseVixLayouts.
  std::string const& text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

std::vector<VixLayout> ParseVixLayouts(std::string const& text) { return Parser(text).Layouts(); }

}  // namespace qelvix
