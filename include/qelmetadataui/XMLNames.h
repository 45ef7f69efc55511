#pragma once
// XML names of custom schemas and properties. The user types a free name; the library derives a
// simple XML name (a name without a colon) from it. Both functions look at one UTF-16 code unit
// at a time: a character outside the Basic Multilingual Plane counts as two invalid units.

#include <qelcore/Strings.h>
#include <qelmetadataui/Export.h>

namespace qelmetadataui {

/// A simple XML name made of text, one unit per unit of text: the first unit kept when it may
/// start a name, every later one when it may be part of a name, any other unit replaced by "_".
/// A result that begins with "xml" in any case gets one "_" in front. Empty text gives empty text;
/// nothing is trimmed, merged or shortened, and uniqueness is the caller's to test.
QELMETADATAUI_API qelcore::U16String GenerateXMLNameFromUnicodeString(qelcore::U16String const& text);

/// True when text is already a simple XML name: not empty, its first unit a name start character,
/// every later one a name character, and not beginning with "xml" in any case.
QELMETADATAUI_API bool VerifySimpleXMLName(qelcore::U16String const& text);

}  // namespace qelmetadataui
