#pragma once
// Layout scripts: the text from which UI_Vix builds a dialog.
//
// A script holds one or more layouts. A layout names one root element, a view; every element has
// a kind, attributes in the order written, and either a body of child elements or none:
//
//   // a comment runs to the end of the line
//   layout AddressDialog {
//     view qel_dialog(identifier: 'AddressDialog', name: '$$$/demo/Title=Address') {
//       column(horizontal: align_fill) {
//         qel_text_edit(identifier: 'street', minWidth: 200, label: 'Street:');
//         qel_ok_cancel_column;
//       }
//     }
//   }
//
// An attribute value is a number (12, -3, 0.5), a text in single quotes (a backslash takes the
// next character as it is, so '\'' is a quote) or a bare word (align_fill). Texts are UTF-8.
// Which kinds and attributes exist, and what they do, is UI_Vix's (UI_Vix.h).

#include <stdexcept>
#include <string>
#include <vector>

namespace qelvix {

/// A malformed script (or one that names what the builder does not know): the message says what
/// and where, line and column count from 1.
class VixScriptError : public std::runtime_error {
 public:
  VixScriptError(std::string const& message, int line, int column);
  int GetLine() const { return line_; }
  int GetColumn() const { return column_; }

 private:
  int line_;
  int column_;
};

struct VixValue {
  enum Kind { kNumber, kText, kWord };
  Kind kind = kWord;
  double number = 0;
  /// The text, the word, or the number as written.
  std::string text;
};

struct VixAttribute {
  std::string name;
  VixValue value;
  int line = 0;
  int column = 0;
};

struct VixElement {
  /// Written with the word "view" before the kind.
  bool isView = false;
  std::string kind;
  std::vector<VixAttribute> attributes;
  std::vector<VixElement> children;
  /// Whether the element was written with a body (braces), even an empty one.
  bool hasBody = false;
  int line = 0;
  int column = 0;
  /// The attribute of that name, or null.
  VixAttribute const* Find(std::string const& name) const;
};

struct VixLayout {
  std::string name;
  VixElement root;
};

/// Elements may nest this deep (the layout's root at depth 1); deeper nesting is an error.
constexpr int kMaxVixNesting = 32;

/// The layouts of a script, in order. Raises VixScriptError for malformed text, an empty script,
/// a layout without exactly one root element, a repeated attribute or too deep nesting.
std::vector<VixLayout> ParseVixLayouts(std::string const& text);

}  // namespace qelvix
