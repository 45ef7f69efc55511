// What XML can carry: names, text and namespace URIs, checked on the code points of their UTF-8.

#include "XMPNames.h"

#include <cstdint>
#include <memory>
#include <expat.h>
#include <korvelxmp/XMPError.h>
#include <korvelxmp/XMPMeta.h>

namespace korvel {
namespace xmp {
namespace {

constexpr std::uint32_t kBadCodePoint = 0xFFFFFFFF;
// Namespace declarations may not bind a prefix to this one (nor may a packet use it otherwise).
constexpr char kXMLNSNamespace[] = "http://www.w3.org/2000/xmlns/";

/// The code point that starts at text[at], which moves past it; kBadCodePoint for bytes that are
/// no well-formed UTF-8 (a stray or missing continuation byte, an overlong form, a surrogate, a
/// value above U+10FFFF).
std::uint32_t NextCodePoint(std::string_view text, std::size_t& at) {
  auto const byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char const lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t length;
  std::uint32_t codePoint;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return kBadCodePoint;
  }
  if (at + length > text.size()) return kBadCodePoint;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return kBadCodePoint;
    codePoint = (codePoint << 6) | (byte(at + k) & 0x3F);
  }
  bool const overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
  bool const surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (overlong || surrogate || codePoint > 0x10FFFF) return kBadCodePoint;
  at += length;
  return codePoint;
}

struct Range {
  std::uint32_t first;
  std::uint32_t last;
};

bool InRanges(std::uint32_t c, Range const* ranges, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (c >= ranges[i].first && c <= ranges[i].last) return true;
  }
  return false;
}

// NameStartChar and NameChar of XML 1.0 (fifth edition), without the colon.
constexpr Range kNameStartRanges[] = {
    {'A', 'Z'},         {'_', '_'},         {'a', 'z'},         {0xC0, 0xD6},
    {0xD8, 0xF6},       {0xF8, 0x2FF},      {0x370, 0x37D},     {0x37F, 0x1FFF},
    {0x200C, 0x200D},   {0x2070, 0x218F},   {0x2C00, 0x2FEF},   {0x3001, 0xD7FF},
    {0xF900, 0xFDCF},   {0xFDF0, 0xFFFD},   {0x10000, 0xEFFFF},
};
constexpr Range kNameOnlyRanges[] = {
    {'-', '.'}, {'0', '9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040},
};

bool IsNameStart(std::uint32_t c) {
  return InRanges(c, kNameStartRanges, sizeof kNameStartRanges / sizeof kNameStartRanges[0]);
}
bool IsNameCharacter(std::uint32_t c) {
  return IsNameStart(c) ||
         InRanges(c, kNameOnlyRanges, sizeof kNameOnlyRanges / sizeof kNameOnlyRanges[0]);
}

bool IsASCIINameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsASCIINameCharacter(unsigned char c) {
  return IsASCIINameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

/// Whether the XML reader takes name as the name of an element. One parser per thread, reset for
/// each question.
bool ReaderAcceptsName(std::string_view name) {
  struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
  };
  thread_local std::unique_ptr<XML_ParserStruct, ParserFree> parser;
  if (parser) {
    XML_ParserReset(parser.get(), "UTF-8");
  } else {
    parser.reset(XML_ParserCreate("UTF-8"));
    if (!parser) ThrowXMPError(kErr_NoMemory, "Cannot create the XML parser");
  }
  std::string element;
  element.reserve(name.size() + 3);
  element += '<';
  element += name;
  element += "/>";
  return XML_Parse(parser.get(), element.data(), static_cast<int>(element.size()), XML_TRUE) ==
         XML_STATUS_OK;
}

}  // namespace

bool IsXMLNCName(std::string_view name) {
  if (name.empty()) return false;
  bool ascii = true;
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char const c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      ascii = false;
      break;
    }
    if (!(i == 0 ? IsASCIINameStart(c) : IsASCIINameCharacter(c))) return false;
  }
  if (ascii) return true;  // nearly every name: no table and no reader needed

  for (std::size_t at = 0; at < name.size();) {
    bool const first = at == 0;
    std::uint32_t const c = NextCodePoint(name, at);
    if (c == kBadCodePoint || !(first ? IsNameStart(c) : IsNameCharacter(c))) return false;
  }
  // The same name is often asked about many times in a row (every step of a path under it).
  thread_local std::string lastAccepted;
  if (name == lastAccepted) return true;
  if (!ReaderAcceptsName(name)) return false;
  lastAccepted.assign(name.data(), name.size());
  return true;
}

bool IsXMLText(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    unsigned char const c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c < 0x80) {  // the common case, without decoding
      ++at;
      continue;
    }
    std::uint32_t const codePoint = NextCodePoint(text, at);
    if (codePoint == kBadCodePoint || codePoint == 0xFFFE || codePoint == 0xFFFF) return false;
    if (codePoint < 0x20 && codePoint != '\t' && codePoint != '\n' && codePoint != '\r') return false;
  }
  return true;
}

void CheckValueText(std::string_view text) {
  if (!IsXMLText(text))
    ThrowXMPError(kErr_BadValue,
                  "The value is not UTF-8 text XML can carry (broken UTF-8, NUL or another "
                  "control character, U+FFFE or U+FFFF)");
}

void CheckNamespaceURI(std::string_view uri) {
  if (uri.empty()) ThrowXMPError(kErr_BadSchema, "Empty namespace URI");
  if (!IsXMLText(uri))
    ThrowXMPError(kErr_BadSchema, "The namespace URI is not UTF-8 text XML can carry");
  if (uri == kXMLNSNamespace)
    ThrowXMPError(kErr_BadSchema, "The namespace of xmlns declarations cannot hold properties");
}

}  // namespace xmp
}  // namespace korvel
