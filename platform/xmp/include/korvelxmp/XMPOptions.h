#pragma once
// Option bits of properties, arrays, parsing, serialising and iteration.

#include <cstdint>

namespace korvel {
namespace xmp {

using OptionBits = std::uint32_t;

// Property options: the form of a node, reported by the getters and accepted by the setters.
enum : OptionBits {
  kProp_ValueIsURI = 0x00000002,      ///< a simple value written as rdf:resource
  kProp_HasQualifiers = 0x00000010,
  kProp_IsQualifier = 0x00000020,
  kProp_HasLang = 0x00000040,         ///< has an xml:lang qualifier
  kProp_HasType = 0x00000080,         ///< has an rdf:type qualifier
  kProp_ValueIsStruct = 0x00000100,
  kProp_ValueIsArray = 0x00000200,
  kProp_ArrayIsOrdered = 0x00000400,  ///< rdf:Seq (and every rdf:Alt)
  kProp_ArrayIsAlternate = 0x00000800,
  kProp_ArrayIsAltText = 0x00001000,  ///< an rdf:Alt whose items all carry xml:lang
  kProp_IsSchemaNode = 0x80000000,    ///< reported by iteration for a schema

  kProp_CompositeMask = kProp_ValueIsStruct | kProp_ValueIsArray,
  kProp_ArrayFormMask =
      kProp_ValueIsArray | kProp_ArrayIsOrdered | kProp_ArrayIsAlternate | kProp_ArrayIsAltText,
};

// Array forms, for creating an array.
enum : OptionBits {
  kArray_Bag = kProp_ValueIsArray,
  kArray_Seq = kProp_ValueIsArray | kProp_ArrayIsOrdered,
  kArray_Alt = kProp_ValueIsArray | kProp_ArrayIsOrdered | kProp_ArrayIsAlternate,
  kArray_AltText = kArray_Alt | kProp_ArrayIsAltText,
};

/// Array index meaning the last item in paths and item calls.
inline constexpr std::int32_t kArrayLastItem = -1;

// Parse options.
enum : OptionBits {
  kParse_RequireWrapper = 0x00000001,  ///< fail unless the packet wrapper element is present
};

// Serialise options.
enum : OptionBits {
  kSerialize_OmitPacketWrapper = 0x00000010,  ///< no <?xpacket?> and no x:xmpmeta element
  kSerialize_ReadOnlyPacket = 0x00000020,     ///< end="r" instead of end="w"
};

// Iteration options.
enum : OptionBits {
  kIter_JustChildren = 0x00000100,   ///< only the direct children of the starting node
  kIter_JustLeafNodes = 0x00000200,  ///< only nodes without children
  kIter_JustLeafName = 0x00000400,   ///< report the last step of a path, not the whole path
  kIter_OmitQualifiers = 0x00001000,
  kIter_SkipSubtree = 0x00000001,    ///< for Skip: do not visit the children of the last node
  kIter_SkipSiblings = 0x00000002,   ///< for Skip: leave the last node's level
};

}  // namespace xmp
}  // namespace korvel
