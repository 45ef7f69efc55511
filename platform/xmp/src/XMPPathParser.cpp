/*
 * Turns a path such as x:list[2]/x:field into steps of interned namespace, local name and kind.
 * ParsePath drives a PathReader, a cursor that throws on malformed text, and passes names to
 * ResolveQName, which maps prefixes through the registry. QualifiedName goes the other way, from
 * URI to prefixed name. Steps carry interned pointers, so the schema passed in must be interned
 * too.
 */
#include "XMPPathParser.h"

#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPNamespaceRegistry.h>
#include <korvelxmp/XMPPath.h>
#include "XMPNames.h"
#include "XMPNode.h"

namespace korvel {
namespace xmp {
namespace {

[[noreturn]] void BadPath(std::string_view path, char const* why) {
  ThrowXMPError(kErr_BadXPath, std::string(why) + " in path \"" + std::string(path) + "\"");
}

class PathReader {
 public:
  explicit PathReader(std::string_view path) : path_(path) {}

  bool AtEnd() const { return pos_ >= path_.size(); }
  // Gives a null character at the end, so callers can test the next character without a separate
  // end check.
  char Peek() const { return AtEnd() ? '\0' : path_[pos_]; }
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  void Expect(char c, char const* why) {
    if (!Accept(c)) BadPath(path_, why);
  }
  bool AcceptWord(std::string_view word) {
    // A remainder shorter than the word is clipped by substr and simply does not match.
    if (path_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  /// A name up to the next '/', '[', ']', '=' or end.
  std::string_view Name() {
    std::size_t const start = pos_;
    while (!AtEnd() && path_[pos_] != '/' && path_[pos_] != '[' && path_[pos_] != ']' &&
           path_[pos_] != '=')
      ++pos_;
    // This refuses a doubled or trailing slash and a selector without a name.
    if (pos_ == start) BadPath(path_, "Empty name");
    return path_.substr(start, pos_ - start);
  }

  std::string Quoted() {
    char const quote = Peek();
    if (quote != '"' && quote != '\'') BadPath(path_, "Missing quoted value");
    ++pos_;
    // The value runs to the next quote of the same kind, so it may hold slashes, brackets and the
    // other quote. An empty value is accepted.
    std::size_t const end = path_.find(quote, pos_);
    if (end == std::string_view::npos) BadPath(path_, "Unterminated quoted value");
    std::string value(path_.substr(pos_, end - pos_));
    pos_ = end + 1;
    return value;
  }

  std::string_view Path() const { return path_; }

 private:
  std::string_view path_;
  std::size_t pos_ = 0;
};

/// Splits "pfx:name" (or "name", which belongs to defaultNS) into an interned URI and a local name.
void ResolveQName(std::string_view path, std::string_view qname, std::string const* defaultNS,
                  PathStep& step) {
  // Only the first colon splits; a second one stays in the local part, where the name check
  // refuses it.
  std::size_t const colon = qname.find(':');
  if (colon == std::string_view::npos) {
    if (!IsXMLNCName(qname)) BadPath(path, "Invalid name");
    step.ns = defaultNS;
    step.name.assign(qname.data(), qname.size());
    return;
  }
  std::string_view const prefix = qname.substr(0, colon);
  std::string_view const local = qname.substr(colon + 1);
  if (!IsXMLNCName(prefix) || !IsXMLNCName(local)) BadPath(path, "Invalid name");
  std::string const* const uri = InternedNamespaceOfPrefix(prefix);
  if (!uri)
    ThrowXMPError(kErr_BadSchema, "Unknown namespace prefix \"" + std::string(prefix) +
                                      "\" in path \"" + std::string(path) + "\"");
  step.ns = uri;
  step.name.assign(local.data(), local.size());
}

}  // namespace

PathSteps ParsePath(std::string const* schemaNS, std::string_view path) {
  if (path.empty()) ThrowXMPError(kErr_BadXPath, "Empty property path");
  PathReader reader(path);
  PathSteps steps;

  PathStep first;
  ResolveQName(path, reader.Name(), schemaNS, first);
  // Compared by address. The first name may omit its prefix, but a prefix that is given must lead
  // to the same schema.
  if (first.ns != schemaNS)
    ThrowXMPError(kErr_BadSchema,
                  "The prefix of \"" + std::string(path) + "\" names another namespace");
  steps.push_back(std::move(first));

  while (!reader.AtEnd()) {
    PathStep step;
    if (reader.Accept('/')) {
      // Both marks mean a qualifier.
      if (reader.Accept('?') || reader.Accept('@')) step.kind = StepKind::kQualifier;
      ResolveQName(path, reader.Name(), schemaNS, step);
    } else if (reader.Accept('[')) {
      char const c = reader.Peek();
      if (c >= '0' && c <= '9') {
        std::int64_t index = 0;
        while (reader.Peek() >= '0' && reader.Peek() <= '9') {
          index = index * 10 + (reader.Peek() - '0');
          // Checked after each digit, so the 64-bit value cannot overflow however long the number
          // is; 2147483648 is refused at its last digit.
          if (index > INT32_MAX) BadPath(path, "Array index too large");
          reader.Accept(reader.Peek());
        }
        if (index < 1) ThrowXMPError(kErr_BadIndex, "Array index below 1 in path \"" + std::string(path) + "\"");
        step.kind = StepKind::kIndex;
        step.index = static_cast<std::int32_t>(index);
      } else if (reader.AcceptWord("last()")) {
        step.kind = StepKind::kLast;
      } else {
        bool const isQualifier = reader.Accept('?') || reader.Accept('@');
        ResolveQName(path, reader.Name(), schemaNS, step);
        reader.Expect('=', "Missing '=' in selector");
        step.value = reader.Quoted();
        if (isQualifier) {
          // The prefix is required: a bare lang resolves to the schema's namespace and is refused.
          if (step.ns != XmlNS() || step.name != "lang")
            BadPath(path, "Only xml:lang qualifier selectors are supported");
          step.kind = StepKind::kLangSelector;
          // Brought to the form the parser stores, so that the two can be compared directly.
          step.value = NormalizeLangValue(step.value);
        } else {
          step.kind = StepKind::kFieldSelector;
        }
      }
      // Closes all the bracket forms, and also catches leftovers such as the x in [12x].
      reader.Expect(']', "Missing ']'");
    } else {
      BadPath(path, "Unexpected character");
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

std::string QualifiedName(std::string_view ns, std::string_view localName) {
  if (ns.empty()) ThrowXMPError(kErr_BadSchema, "Empty namespace URI");
  // Without this check a name holding a slash or bracket would be read back as further steps.
  if (!IsXMLNCName(localName))
    ThrowXMPError(kErr_BadXPath, "Invalid name \"" + std::string(localName) + "\"");
  std::string prefix;
  if (!GetNamespacePrefix(ns, &prefix))
    ThrowXMPError(kErr_BadSchema, "Unregistered namespace URI \"" + std::string(ns) + "\"");
  return prefix + ":" + std::string(localName);
}

}  // namespace xmp
}  // namespace korvel
