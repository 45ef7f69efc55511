#pragma once
// The call protocol shared by the XMP client wrappers: the toolkit is reached only by ordinal,
// through the entry point that KorvelXMP_GetEntryPoint gives, with a fresh call-result record
// passed last. A record whose message is set after the call becomes XMP_Error (its number in
// int32Value); otherwise the record holds the result.

#include <cstdint>
#include <utility>
#include <korvelxmp/XMPEntryPoints.h>
#include "binding/XMP_Error.h"

using XMP_StringPtr = char const*;
using XMP_StringLen = std::uint32_t;
using XMP_Index = std::int32_t;
using XMP_Int32 = std::int32_t;
using XMP_Int64 = std::int64_t;
using XMP_OptionBits = std::uint32_t;
using XMPMetaRef = __XMPMeta__*;
using XMPIteratorRef = __XMPIterator__*;

namespace xmpclient {

/// The glue's own error numbers.
inline constexpr XMP_Int32 kGlueErr_Unavailable = 2;
inline constexpr XMP_Int32 kGlueErr_BadParam = 4;

/// The entry point of ordinal as a function of type F. A toolkit without it raises XMP_Error 2.
template <class F>
F* Entry(XMP_Int32 ordinal) {
  XMPEntryPoint const entry = KorvelXMP_GetEntryPoint(ordinal);
  if (!entry) throw XMP_Error(kGlueErr_Unavailable, "The XMP toolkit has no such entry point");
  return reinterpret_cast<F*>(entry);
}

/// Raises the failure a record reports.
inline void ThrowIfFailed(XMPCallResult const& result) {
  if (result.message) throw XMP_Error(result.int32Value, result.message);
}

/// Calls ordinal (of type void(args..., XMPCallResult*)) with a fresh record and returns the
/// filled record, raising XMP_Error when the call failed.
template <class... Params, class... Args>
XMPCallResult Invoke(XMP_Int32 ordinal, Args&&... args) {
  XMPCallResult result{};
  result.message = nullptr;
  Entry<void(Params..., XMPCallResult*)>(ordinal)(std::forward<Args>(args)..., &result);
  ThrowIfFailed(result);
  return result;
}

/// Stores the toolkit's text into the client string object that client points to (an empty text
/// for null): the body of each wrapper's AssignClientString.
template <class tStringObj>
void AssignTo(void* client, XMP_StringPtr text, XMP_StringLen length) {
  tStringObj& target = *static_cast<tStringObj*>(client);
  if (text) {
    target.assign(text, length);
  } else {
    target.clear();
  }
}

/// The results a record carries.
inline bool BoolResult(XMPCallResult const& result) { return result.int32Value != 0; }
inline XMP_Int32 Int32Result(XMPCallResult const& result) { return result.int32Value; }

/// The reference-count ordinals take the object only and report nothing; a toolkit without them
/// leaves the count alone (nothing can be raised from a destructor).
template <class Ref>
void AdjustReference(XMP_Int32 ordinal, Ref ref) {
  if (!ref) return;
  if (XMPEntryPoint const entry = KorvelXMP_GetEntryPoint(ordinal))
    reinterpret_cast<void (*)(Ref)>(entry)(ref);
}

}  // namespace xmpclient
