#pragma once
// The rules for what the toolkit writes as XML: names, namespace URIs and the nesting bound shared
// by the setters, the parser and the writer, and the registry's lookup for the path parser.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvel {
namespace xmp {

/// The deepest a node may lie below its schema (a top-level property is at depth 1; every field,
/// array item and qualifier is one level below its parent). Setters refuse deeper nodes and the
/// parser deeper packets, so whatever the data model holds can be written and read back.
inline constexpr std::size_t kMaxNodeDepth = 100;

/// An XML name without colons that the toolkit's XML reader accepts: a name start character, then
/// name characters, in well-formed UTF-8. Characters outside ASCII are checked against the XML 1.0
/// name classes and then by the reader itself, whose tables (those of the earlier editions of XML
/// 1.0) name fewer characters than the fifth edition.
bool IsXMLNCName(std::string_view name);

/// True when text is well-formed UTF-8 of characters XML can carry: no control characters but
/// tab, line feed and carriage return, no surrogates, no U+FFFE or U+FFFF (and so no NUL).
bool IsXMLText(std::string_view text);

/// Raises kErr_BadSchema unless uri is a namespace URI a packet can declare: not empty, XML text,
/// and not the namespace of the xmlns declarations themselves, which XML reserves.
void CheckNamespaceURI(std::string_view uri);

/// The interned URI (see InternNamespace) registered for prefix; null when the prefix is unknown.
/// One lookup and no copy of the URI: the path parser resolves a prefix at every step.
std::string const* InternedNamespaceOfPrefix(std::string_view prefix);

}  // namespace xmp
}  // namespace korvel
