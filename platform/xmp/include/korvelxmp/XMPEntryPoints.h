#pragma once
// The toolkit's entry points by ordinal. libkorvelxmp exports one C function,
// KorvelXMP_GetEntryPoint, that gives the entry point of an ordinal (null for an unknown one);
// the caller casts it to the signature listed below.
//
// Every entry point but the reference-count ones (5, 6, 64, 65) takes an XMPCallResult last,
// whose message the caller sets to null before the call. On failure the entry point sets message
// to the error text (which stays valid until the process ends; the caller never frees it) and
// int32Value to the toolkit's error number. On success message stays null and the result is in the
// field the signature names: a bool in int32Value (non-zero is true), a count in int32Value, a new
// object in pointerValue (holding one reference, which the caller owns).
//
// Strings passed in are NUL-terminated UTF-8 (a null pointer reads as the empty text), except the
// packet of ordinal 60, which has an explicit length. A text result is delivered through the
// caller's assign procedure with the caller's string object; a null string object skips it.

#include <cstddef>
#include <cstdint>

// The toolkit's objects, opaque to callers of the entry points.
struct __XMPMeta__;
struct __XMPIterator__;

extern "C" {

struct XMPCallResult {
  char const* message;    // null before the call; non-null after it = failure, the error text
  void* pointerValue;     // new toolkit object of a creating call
  double floatValue;      // double result
  std::int64_t int64Value;  // 64-bit integer result
  std::int32_t int32Value;  // bool results, 32-bit counts, the error number on failure
  std::uint32_t padding;
};

/// Assigns text (length bytes) to the caller's string object client.
typedef void (*XMPAssignStringProc)(void* client, char const* text, std::uint32_t length);

typedef void (*XMPEntryPoint)(void);

__attribute__((visibility("default"))) XMPEntryPoint KorvelXMP_GetEntryPoint(std::int32_t ordinal);

}  // extern "C"

static_assert(sizeof(XMPCallResult) == 40, "XMPCallResult is exchanged as a 40-byte record");
static_assert(offsetof(XMPCallResult, pointerValue) == 8 && offsetof(XMPCallResult, floatValue) == 16 &&
                  offsetof(XMPCallResult, int64Value) == 24 && offsetof(XMPCallResult, int32Value) == 32,
              "XMPCallResult layout");

namespace korvel {
namespace xmp {

using MetaRef = __XMPMeta__*;
using IterRef = __XMPIterator__*;
using CallResult = XMPCallResult;
using AssignProc = XMPAssignStringProc;
using U32 = std::uint32_t;
using I32 = std::int32_t;
using CStr = char const*;

/// The ordinals and the signature of each entry point.
enum Ordinal : std::int32_t {
  kOrd_NewMeta = 4,                 // (result) -> pointerValue
  kOrd_IncrementMetaRef = 5,        // (meta)
  kOrd_DecrementMetaRef = 6,        // (meta)
  kOrd_RegisterNamespace = 15,      // (uri, suggestedPrefix, client, assign, result) -> bool
  kOrd_GetNamespacePrefix = 16,     // (uri, client, assign, result) -> bool
  kOrd_GetNamespaceURI = 17,        // (prefix, client, assign, result) -> bool
  kOrd_DeleteNamespace = 18,        // (uri, result)
  kOrd_GetProperty = 19,            // (meta, ns, path, value, assign, U32* options, result) -> bool
  kOrd_GetArrayItem = 20,           // (meta, ns, array, I32 index, value, assign, U32*, result) -> bool
  kOrd_GetStructField = 22,         // (meta, ns, struct, fieldNS, field, value, assign, U32*, result) -> bool
  kOrd_GetQualifier = 23,           // (meta, ns, prop, qualNS, qual, value, assign, U32*, result) -> bool
  kOrd_SetProperty = 24,            // (meta, ns, path, value, U32 options, result)
  kOrd_SetArrayItem = 25,           // (meta, ns, array, I32 index, value, U32 options, result)
  kOrd_AppendArrayItem = 26,        // (meta, ns, array, U32 arrayOptions, value, U32 options, result)
  kOrd_SetStructField = 27,         // (meta, ns, struct, fieldNS, field, value, U32 options, result)
  kOrd_SetQualifier = 28,           // (meta, ns, prop, qualNS, qual, value, U32 options, result)
  kOrd_DeleteProperty = 29,         // (meta, ns, path, result)
  kOrd_DeleteArrayItem = 30,        // (meta, ns, array, I32 index, result)
  kOrd_DeleteStructField = 31,      // (meta, ns, struct, fieldNS, field, result)
  kOrd_DeleteQualifier = 32,        // (meta, ns, prop, qualNS, qual, result)
  kOrd_DoesPropertyExist = 33,      // (meta, ns, path, result) -> bool
  kOrd_DoesArrayItemExist = 34,     // (meta, ns, array, I32 index, result) -> bool
  kOrd_DoesStructFieldExist = 35,   // (meta, ns, struct, fieldNS, field, result) -> bool
  kOrd_DoesQualifierExist = 36,     // (meta, ns, prop, qualNS, qual, result) -> bool
  kOrd_GetLocalizedText = 37,       // (meta, ns, alt, generic, specific, actualLang, value, assign, U32*, result) -> bool
  kOrd_SetLocalizedText = 38,       // (meta, ns, alt, generic, specific, value, U32 options, result)
  kOrd_DeleteLocalizedText = 39,    // (meta, ns, alt, generic, specific, result)
  kOrd_Clone = 56,                  // (meta, U32 options, result) -> pointerValue
  kOrd_CountArrayItems = 57,        // (meta, ns, array, result) -> int32Value
  kOrd_SerializeToBuffer = 58,      // (meta, out, assign, U32 options, result)
  kOrd_ParseFromBuffer = 60,        // (meta, buffer, U32 length, U32 options, result)
  kOrd_Erase = 61,                  // (meta, result)
  kOrd_NewIterator = 62,            // (meta, ns, propPath, U32 options, result) -> pointerValue
  kOrd_NewRegistryIterator = 63,    // (ns, propPath, U32 options, result) -> pointerValue
  kOrd_IncrementIterRef = 64,       // (iter)
  kOrd_DecrementIterRef = 65,       // (iter)
  kOrd_IteratorNext = 66,           // (iter, ns, path, value, assign, U32* options, result) -> bool
  kOrd_IteratorSkip = 67,           // (iter, U32 options, result)
  kOrd_ComposeArrayItemPath = 68,   // (ns, array, I32 index, out, assign, result)
  kOrd_ComposeStructFieldPath = 69, // (ns, struct, fieldNS, field, out, assign, result)
  kOrd_ComposeQualifierPath = 70,   // (ns, prop, qualNS, qual, out, assign, result)
  kOrd_ComposeLangSelector = 71,    // (ns, array, lang, out, assign, result)
  kOrd_ComposeFieldSelector = 72,   // (ns, array, fieldNS, field, fieldValue, out, assign, result)
  kOrd_RemoveProperties = 96,       // (meta, ns, propName, U32 options, result): both empty remove
                                    // everything, an empty propName the whole schema
};

}  // namespace xmp
}  // namespace korvel
