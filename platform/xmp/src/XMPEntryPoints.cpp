// The entry points by ordinal: thin adapters from the C calling convention (NUL-terminated texts,
// client strings filled through the caller's assign procedure, the call-result record last) to
// the C++ interface. No exception leaves an entry point: each becomes the record's message and
// error number.

#include <korvelxmp/XMPEntryPoints.h>

#include <array>
#include <mutex>
#include <new>
#include <unordered_set>
#include <korvelxmp/XMPIterator.h>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPNamespaceRegistry.h>
#include <korvelxmp/XMPPath.h>

namespace korvel {
namespace xmp {
namespace {

// Turns calls made through plain function pointers into calls on XMPMeta, XMPIterator, the
// namespace registry and the path composers. A caller asks KorvelXMP_GetEntryPoint for an ordinal
// and gets a pointer from a table built once. Nearly every adapter runs its work inside Call,
// which catches exceptions and writes them to the caller's CallResult; the four reference count
// adapters have no record and skip null references instead. Inside the body, Text, Meta and Iter
// convert the arguments, and the answer leaves through the record, the caller's assign procedure
// or an options pointer. Objects cross the boundary as counted references, which Detach hands over
// and the decrement entries give back.
constexpr std::size_t kMaxKeptMessages = 4096;

/// Error texts handed to callers stay valid until the process ends: each distinct text is kept
/// once. Past a bound, further new texts share one general text, so memory stays bounded.
char const* KeepMessage(std::string const& message) {
  // Guards the set below, which callers on different threads share. The statics themselves are
  // initialised once, on first use, even when several threads arrive together.
  static std::mutex mutex;
  // The returned pointers lead into the strings stored here. An unordered_set keeps its elements
  // in place when it grows, so they stay valid as long as nothing is erased; a container that
  // moves its elements would break them, above all for short strings stored inside the string
  // object.
  static std::unordered_set<std::string> kept;
  static std::string const overflow = "XMP toolkit error (details dropped)";
  std::lock_guard<std::mutex> lock(mutex);
  // Looked up before the limit is checked, so a text already kept still gets its own pointer when
  // the set is full.
  auto const found = kept.find(message);
  if (found != kept.end()) return found->c_str();
  // With 4096 texts kept, the next new one gets the general text. That text lives outside the set
  // and does not count towards the limit.
  if (kept.size() >= kMaxKeptMessages) return overflow.c_str();
  return kept.insert(message).first->c_str();
}

// Runs body with the caller's record and converts whatever it throws into an error number and a
// message. A body that returns normally leaves message as it was, and Call itself clears no field
// beforehand. Without a record the body is not run at all, so a setter called that way changes
// nothing.
template <class Body>
void Call(CallResult* result, Body body) {
  if (!result) return;  // nowhere to report anything: do nothing
  // The first matching handler wins, so bad_alloc must stand before std::exception, its base
  // class; otherwise running out of memory would be reported as an internal failure.
  try {
    body(*result);
  } catch (XMPException const& e) {
    // int32Value serves both as the answer and as the error number, so a failure overwrites
    // anything the body had put there. A number is an error only together with a message.
    result->int32Value = e.GetID();
    result->message = KeepMessage(e.GetErrMsg());
  } catch (std::bad_alloc const&) {
    result->int32Value = kErr_NoMemory;
    result->message = KeepMessage("Out of memory");
  } catch (std::exception const& e) {
    result->int32Value = kErr_InternalFailure;
    result->message = KeepMessage(e.what());
  } catch (...) {
    result->int32Value = kErr_Unknown;
    result->message = KeepMessage("Unknown exception in the XMP toolkit");
  }
}

// Building a string_view from a null pointer is undefined, so null becomes the empty view; the
// functions behind it cannot tell a null text from an empty one. The view borrows the caller's
// characters and copies nothing.
std::string_view Text(CStr text) { return text ? std::string_view(text) : std::string_view(); }

void Assign(void* client, AssignProc assign, std::string const& text) {
  // Either pointer may be null when the caller does not want this text. An empty text is still
  // assigned, with length 0, which lets the client string be emptied. The length goes along with
  // the data, so a NUL inside the text does not cut it short.
  if (client && assign) assign(client, text.data(), static_cast<std::uint32_t>(text.size()));
}

// Borrows the object without touching its reference count; the caller's own reference must keep it
// alive during the call. The throw for null relies on running inside Call, so use this only in a
// body passed to it.
XMPMeta& Meta(MetaRef ref) {
  if (!ref) ThrowXMPError(kErr_BadObject, "Null XMP object");
  return *XMPMeta::FromRef(ref);
}

// The counterpart of Meta for iterators, with the same need to run inside Call.
XMPIterator& Iter(IterRef ref) {
  if (!ref) ThrowXMPError(kErr_BadObject, "Null XMP iterator");
  return *XMPIterator::FromRef(ref);
}

/// Hands a new object to the caller with the one reference the caller now owns.
void* Detach(XMPMetaPtr meta) {
  // The smart pointer parameter drops its own reference when this function returns. Counting one
  // up first leaves that one for the caller: 1 becomes 2 here and 1 again on return. Without it
  // the caller would get a pointer to a deleted object.
  meta->AddRef();
  // Converted to the opaque base type before it becomes void*, because void* forgets the type: the
  // caller takes the value back as that base pointer, whose address need not equal that of the
  // XMPMeta.
  return static_cast<__XMPMeta__*>(meta.get());
}
void* Detach(XMPIteratorPtr it) {
  // Same exchange of references as for XMPMeta above.
  it->AddRef();
  return static_cast<__XMPIterator__*>(it.get());
}

// --- XMP objects ---------------------------------------------------------------------------------

void NewMeta(CallResult* r) {
  // The caller owns the object in pointerValue and gives it back through DecrementMetaRef.
  Call(r, [&](CallResult& res) { res.pointerValue = Detach(XMPMeta::New()); });
}
// There is no record to report to, so null is skipped silently instead of raising kErr_BadObject
// as Meta does.
void IncrementMetaRef(MetaRef ref) {
  if (ref) XMPMeta::FromRef(ref)->AddRef();
}
// May delete the object, after which the reference must not be used again unless the caller holds
// another one.
void DecrementMetaRef(MetaRef ref) {
  if (ref) XMPMeta::FromRef(ref)->Release();
}
void RegisterNamespaceEntry(CStr uri, CStr prefix, void* out, AssignProc assign, CallResult* r) {
  Call(r, [&](CallResult& res) {
    std::string registered;
    // 0 is not a failure here: the URI is registered, but under another prefix than the suggested
    // one. If "dc" belongs to a different URI, the caller gets 0 and a prefix such as "dc_1_",
    // which is why the prefix is assigned in both cases.
    res.int32Value = RegisterNamespace(Text(uri), Text(prefix), &registered) ? 1 : 0;
    Assign(out, assign, registered);
  });
}
void GetNamespacePrefixEntry(CStr uri, void* out, AssignProc assign, CallResult* r) {
  Call(r, [&](CallResult& res) {
    std::string prefix;
    bool const found = GetNamespacePrefix(Text(uri), &prefix);
    res.int32Value = found ? 1 : 0;
    // For an unknown URI the client string keeps its old content, so the caller must look at
    // int32Value before using it.
    if (found) Assign(out, assign, prefix);
  });
}
void GetNamespaceURIEntry(CStr prefix, void* out, AssignProc assign, CallResult* r) {
  Call(r, [&](CallResult& res) {
    std::string uri;
    // The reverse lookup, with the same rule: 0 and an untouched client string when the prefix is
    // unknown.
    bool const found = GetNamespaceURI(Text(prefix), &uri);
    res.int32Value = found ? 1 : 0;
    if (found) Assign(out, assign, uri);
  });
}
void DeleteNamespaceEntry(CStr uri, CallResult* r) {
  Call(r, [&](CallResult&) { DeleteNamespace(Text(uri)); });
}

/// A getter's answer: found in int32Value; the value and options only when found.
void Found(CallResult& res, bool found, std::string const& value, void* out, AssignProc assign,
           U32* options, OptionBits bits) {
  // An absent value is an ordinary answer, not an error: message stays as it was, and so do the
  // client string and *options.
  res.int32Value = found ? 1 : 0;
  if (!found) return;
  Assign(out, assign, value);
  if (options) *options = bits;
}

void GetPropertyEntry(MetaRef m, CStr ns, CStr path, void* out, AssignProc assign, U32* options,
                      CallResult* r) {
  Call(r, [&](CallResult& res) {
    std::string value;
    OptionBits bits = 0;
    // The getter fills locals first and Found copies them out afterwards, so the caller's string
    // and options are unchanged if the getter throws. The other getters below follow the same
    // pattern.
    bool const found = Meta(m).GetProperty(Text(ns), Text(path), &value, &bits);
    Found(res, found, value, out, assign, options, bits);
  });
}
void GetArrayItemEntry(MetaRef m, CStr ns, CStr array, I32 index, void* out, AssignProc assign,
                       U32* options, CallResult* r) {
  Call(r, [&](CallResult& res) {
    std::string value;
    OptionBits bits = 0;
    // The index is passed on unchanged: items count from 1, and kArrayLastItem (-1) means the last
    // one.
    bool const found = Meta(m).GetArrayItem(Text(ns), Text(array), index, &value, &bits);
    Found(res, found, value, out, assign, options, bits);
  });
}
void GetStructFieldEntry(MetaRef m, CStr ns, CStr structPath, CStr fieldNS, CStr field, void* out,
                         AssignProc assign, U32* options, CallResult* r) {
  Call(r, [&](CallResult& res) {
    std::string value;
    OptionBits bits = 0;
    bool const found =
        Meta(m).GetStructField(Text(ns), Text(structPath), Text(fieldNS), Text(field), &value, &bits);
    Found(res, found, value, out, assign, options, bits);
  });
}
void GetQualifierEntry(MetaRef m, CStr ns, CStr prop, CStr qualNS, CStr qual, void* out,
                       AssignProc assign, U32* options, CallResult* r) {
  Call(r, [&](CallResult& res) {
    std::string value;
    OptionBits bits = 0;
    bool const found =
        Meta(m).GetQualifier(Text(ns), Text(prop), Text(qualNS), Text(qual), &value, &bits);
    Found(res, found, value, out, assign, options, bits);
  });
}
void SetPropertyEntry(MetaRef m, CStr ns, CStr path, CStr value, U32 options, CallResult* r) {
  // The value goes on as a raw pointer, not through Text, so a null value stays distinct from an
  // empty text when it reaches SetProperty. The array item, field and qualifier setters below do
  // the same.
  Call(r, [&](CallResult&) { Meta(m).SetProperty(Text(ns), Text(path), value, options); });
}
void SetArrayItemEntry(MetaRef m, CStr ns, CStr array, I32 index, CStr value, U32 options,
                       CallResult* r) {
  Call(r, [&](CallResult&) { Meta(m).SetArrayItem(Text(ns), Text(array), index, value, options); });
}
void AppendArrayItemEntry(MetaRef m, CStr ns, CStr array, U32 arrayOptions, CStr value,
                          U32 options, CallResult* r) {
  Call(r, [&](CallResult&) {
    // Two option words of the same type surround the value: arrayOptions before it, options after
    // it. Swapping them would still compile.
    Meta(m).AppendArrayItem(Text(ns), Text(array), arrayOptions, value, options);
  });
}
void SetStructFieldEntry(MetaRef m, CStr ns, CStr structPath, CStr fieldNS, CStr field, CStr value,
                         U32 options, CallResult* r) {
  Call(r, [&](CallResult&) {
    Meta(m).SetStructField(Text(ns), Text(structPath), Text(fieldNS), Text(field), value, options);
  });
}
void SetQualifierEntry(MetaRef m, CStr ns, CStr prop, CStr qualNS, CStr qual, CStr value,
                       U32 options, CallResult* r) {
  Call(r, [&](CallResult&) {
    Meta(m).SetQualifier(Text(ns), Text(prop), Text(qualNS), Text(qual), value, options);
  });
}
void DeletePropertyEntry(MetaRef m, CStr ns, CStr path, CallResult* r) {
  Call(r, [&](CallResult&) { Meta(m).DeleteProperty(Text(ns), Text(path)); });
}
void DeleteArrayItemEntry(MetaRef m, CStr ns, CStr array, I32 index, CallResult* r) {
  Call(r, [&](CallResult&) { Meta(m).DeleteArrayItem(Text(ns), Text(array), index); });
}
void DeleteStructFieldEntry(MetaRef m, CStr ns, CStr structPath, CStr fieldNS, CStr field,
                            CallResult* r) {
  Call(r, [&](CallResult&) {
    Meta(m).DeleteStructField(Text(ns), Text(structPath), Text(fieldNS), Text(field));
  });
}
void DeleteQualifierEntry(MetaRef m, CStr ns, CStr prop, CStr qualNS, CStr qual, CallResult* r) {
  Call(r, [&](CallResult&) {
    Meta(m).DeleteQualifier(Text(ns), Text(prop), Text(qualNS), Text(qual));
  });
}
void DoesPropertyExistEntry(MetaRef m, CStr ns, CStr path, CallResult* r) {
  // The bool converts to 1 or 0; a missing property gives 0 without a message, while a null object
  // gives an error number with one.
  Call(r, [&](CallResult& res) { res.int32Value = Meta(m).DoesPropertyExist(Text(ns), Text(path)); });
}
void DoesArrayItemExistEntry(MetaRef m, CStr ns, CStr array, I32 index, CallResult* r) {
  Call(r, [&](CallResult& res) {
    res.int32Value = Meta(m).DoesArrayItemExist(Text(ns), Text(array), index);
  });
}
void DoesStructFieldExistEntry(MetaRef m, CStr ns, CStr structPath, CStr fieldNS, CStr field,
                               CallResult* r) {
  Call(r, [&](CallResult& res) {
    res.int32Value =
        Meta(m).DoesStructFieldExist(Text(ns), Text(structPath), Text(fieldNS), Text(field));
  });
}
void DoesQualifierExistEntry(MetaRef m, CStr ns, CStr prop, CStr qualNS, CStr qual, CallResult* r) {
  Call(r, [&](CallResult& res) {
    res.int32Value = Meta(m).DoesQualifierExist(Text(ns), Text(prop), Text(qualNS), Text(qual));
  });
}
void GetLocalizedTextEntry(MetaRef m, CStr ns, CStr alt, CStr generic, CStr specific,
                           void* actualLang, void* out, AssignProc assign, U32* options,
                           CallResult* r) {
  Call(r, [&](CallResult& res) {
    std::string lang;
    std::string value;
    OptionBits bits = 0;
    bool const found = Meta(m).GetLocalizedText(Text(ns), Text(alt), Text(generic), Text(specific),
                                                &lang, &value, &bits);
    // The language found goes out through the same assign procedure as the text, but into its own
    // client string. Either string may be null by itself, for a caller that wants only the other.
    if (found) Assign(actualLang, assign, lang);
    Found(res, found, value, out, assign, options, bits);
  });
}
void SetLocalizedTextEntry(MetaRef m, CStr ns, CStr alt, CStr generic, CStr specific, CStr value,
                           U32 options, CallResult* r) {
  Call(r, [&](CallResult&) {
    // Here the value does pass through Text, unlike in the other setters, so a null value arrives
    // as an empty text.
    Meta(m).SetLocalizedText(Text(ns), Text(alt), Text(generic), Text(specific), Text(value), options);
  });
}
void DeleteLocalizedTextEntry(MetaRef m, CStr ns, CStr alt, CStr generic, CStr specific,
                              CallResult* r) {
  Call(r, [&](CallResult&) {
    Meta(m).DeleteLocalizedText(Text(ns), Text(alt), Text(generic), Text(specific));
  });
}
// The options are ignored, but the parameter has to stay: callers pass arguments by position, and
// the record comes after it. The copy comes with a reference of its own, to be released apart from
// that of the original.
void CloneEntry(MetaRef m, U32 /*options*/, CallResult* r) {
  Call(r, [&](CallResult& res) { res.pointerValue = Detach(Meta(m).Clone()); });
}
void CountArrayItemsEntry(MetaRef m, CStr ns, CStr array, CallResult* r) {
  Call(r, [&](CallResult& res) { res.int32Value = Meta(m).CountArrayItems(Text(ns), Text(array)); });
}
void SerializeEntry(MetaRef m, void* out, AssignProc assign, U32 options, CallResult* r) {
  // The serialised text is a temporary that dies at the end of this statement, so the assign
  // procedure must copy the bytes rather than keep the pointer.
  Call(r, [&](CallResult&) { Assign(out, assign, Meta(m).SerializeToBuffer(options)); });
}
void ParseEntry(MetaRef m, CStr buffer, U32 length, U32 options, CallResult* r) {
  Call(r, [&](CallResult&) {
    // Resolved first, so a null object is reported ahead of a bad buffer.
    XMPMeta& meta = Meta(m);
    // Null with length 0 passes as an empty buffer; null with any other length is refused before
    // anything could read through it.
    if (!buffer && length != 0) ThrowXMPError(kErr_BadParam, "Null buffer");
    // The length bounds the view, so the buffer needs no terminating NUL and may contain NUL
    // bytes.
    meta.ParseFromBuffer(std::string_view(buffer ? buffer : "", length), options);
  });
}
void EraseEntry(MetaRef m, CallResult* r) {
  Call(r, [&](CallResult&) { Meta(m).Erase(); });
}

// --- Iterators -----------------------------------------------------------------------------------

void NewIteratorEntry(MetaRef m, CStr ns, CStr path, U32 options, CallResult* r) {
  Call(r, [&](CallResult& res) {
    // The caller owns the new iterator and releases it through DecrementIterRef, not
    // DecrementMetaRef.
    res.pointerValue = Detach(XMPIterator::New(Meta(m), Text(ns), Text(path), options));
  });
}
// Takes the same kinds of arguments as the object iterator apart from the object, but uses none of
// them: the iterator covers the registry whatever namespace, path or options are given.
void NewRegistryIteratorEntry(CStr /*ns*/, CStr /*path*/, U32 /*options*/, CallResult* r) {
  Call(r, [&](CallResult& res) { res.pointerValue = Detach(XMPIterator::NewOverRegistry()); });
}
void IncrementIterRef(IterRef ref) {
  if (ref) XMPIterator::FromRef(ref)->AddRef();
}
// May delete the iterator, like DecrementMetaRef for objects.
void DecrementIterRef(IterRef ref) {
  if (ref) XMPIterator::FromRef(ref)->Release();
}
void IteratorNextEntry(IterRef it, void* ns, void* path, void* value, AssignProc assign,
                       U32* options, CallResult* r) {
  Call(r, [&](CallResult& res) {
    std::string schema, propPath, propValue;
    OptionBits bits = 0;
    bool const found = Iter(it).Next(&schema, &propPath, &propValue, &bits);
    res.int32Value = found ? 1 : 0;
    // 0 without a message marks the end of the iteration. The three client strings and *options
    // then still hold what the previous step left in them, so a loop must test int32Value first.
    if (!found) return;
    Assign(ns, assign, schema);
    Assign(path, assign, propPath);
    Assign(value, assign, propValue);
    if (options) *options = bits;
  });
}
void IteratorSkipEntry(IterRef it, U32 options, CallResult* r) {
  // Acts on the node that Next reported last; kIter_SkipSubtree and kIter_SkipSiblings are the
  // bits meant for it.
  Call(r, [&](CallResult&) { Iter(it).Skip(options); });
}

// --- Paths ---------------------------------------------------------------------------------------

void ComposeArrayItemPathEntry(CStr ns, CStr array, I32 index, void* out, AssignProc assign,
                               CallResult* r) {
  // Index 3 gives "name[3]" and -1 gives "name[last()]"; 0 raises kErr_BadIndex, which Call puts
  // in the record. The composers leave int32Value alone on success, so their result is the
  // assigned string only.
  Call(r, [&](CallResult&) { Assign(out, assign, ComposeArrayItemPath(Text(ns), Text(array), index)); });
}
void ComposeStructFieldPathEntry(CStr ns, CStr structName, CStr fieldNS, CStr field, void* out,
                                 AssignProc assign, CallResult* r) {
  Call(r, [&](CallResult&) {
    Assign(out, assign, ComposeStructFieldPath(Text(ns), Text(structName), Text(fieldNS), Text(field)));
  });
}
void ComposeQualifierPathEntry(CStr ns, CStr prop, CStr qualNS, CStr qual, void* out,
                               AssignProc assign, CallResult* r) {
  Call(r, [&](CallResult&) {
    Assign(out, assign, ComposeQualifierPath(Text(ns), Text(prop), Text(qualNS), Text(qual)));
  });
}
void ComposeLangSelectorEntry(CStr ns, CStr array, CStr lang, void* out, AssignProc assign,
                              CallResult* r) {
  Call(r, [&](CallResult&) {
    // The language is normalised on the way, so "EN-us" ends up in the selector as "en-US".
    Assign(out, assign, ComposeLangSelector(Text(ns), Text(array), Text(lang)));
  });
}
void ComposeFieldSelectorEntry(CStr ns, CStr array, CStr fieldNS, CStr field, CStr fieldValue,
                               void* out, AssignProc assign, CallResult* r) {
  Call(r, [&](CallResult&) {
    // A null fieldValue gives a selector that compares with the empty text.
    Assign(out, assign,
           ComposeFieldSelector(Text(ns), Text(array), Text(fieldNS), Text(field), Text(fieldValue)));
  });
}

// The scope of the removal depends on which texts are empty, null counting as empty: with neither
// namespace nor property the whole object is erased, with a namespace alone that schema goes, and
// with both a single property goes. A caller passing two nulls by mistake therefore loses
// everything in the object. The options have no effect.
void RemovePropertiesEntry(MetaRef m, CStr ns, CStr prop, U32 /*options*/, CallResult* r) {
  Call(r, [&](CallResult&) {
    XMPMeta& meta = Meta(m);
    if (Text(ns).empty()) {
      // A property without a namespace is refused before anything is removed; falling through
      // would erase the whole object instead.
      if (!Text(prop).empty()) ThrowXMPError(kErr_BadSchema, "A property name needs its schema namespace");
      meta.Erase();
    } else if (Text(prop).empty()) {
      meta.DeleteSchema(Text(ns));
    } else {
      meta.DeleteProperty(Text(ns), Text(prop));
    }
  });
}

// --- The table -----------------------------------------------------------------------------------

constexpr std::size_t kOrdinalCount = 128;

// Stores functions of different signatures under one pointer type. The cast discards the
// signature, so the caller must cast back to the exact one before calling. Changing an adapter's
// parameters still compiles here but breaks callers that use the old form.
template <class F>
XMPEntryPoint Entry(F* function) {
  return reinterpret_cast<XMPEntryPoint>(function);
}

std::array<XMPEntryPoint, kOrdinalCount> MakeTable() {
  // The braces set every slot to null, so an ordinal without an entry below answers null rather
  // than garbage. The ordinals index the array unchecked, so each must stay below kOrdinalCount.
  std::array<XMPEntryPoint, kOrdinalCount> table{};
  table[kOrd_NewMeta] = Entry(&NewMeta);
  table[kOrd_IncrementMetaRef] = Entry(&IncrementMetaRef);
  table[kOrd_DecrementMetaRef] = Entry(&DecrementMetaRef);
  table[kOrd_RegisterNamespace] = Entry(&RegisterNamespaceEntry);
  table[kOrd_GetNamespacePrefix] = Entry(&GetNamespacePrefixEntry);
  table[kOrd_GetNamespaceURI] = Entry(&GetNamespaceURIEntry);
  table[kOrd_DeleteNamespace] = Entry(&DeleteNamespaceEntry);
  table[kOrd_GetProperty] = Entry(&GetPropertyEntry);
  table[kOrd_GetArrayItem] = Entry(&GetArrayItemEntry);
  table[kOrd_GetStructField] = Entry(&GetStructFieldEntry);
  table[kOrd_GetQualifier] = Entry(&GetQualifierEntry);
  table[kOrd_SetProperty] = Entry(&SetPropertyEntry);
  table[kOrd_SetArrayItem] = Entry(&SetArrayItemEntry);
  table[kOrd_AppendArrayItem] = Entry(&AppendArrayItemEntry);
  table[kOrd_SetStructField] = Entry(&SetStructFieldEntry);
  table[kOrd_SetQualifier] = Entry(&SetQualifierEntry);
  table[kOrd_DeleteProperty] = Entry(&DeletePropertyEntry);
  table[kOrd_DeleteArrayItem] = Entry(&DeleteArrayItemEntry);
  table[kOrd_DeleteStructField] = Entry(&DeleteStructFieldEntry);
  table[kOrd_DeleteQualifier] = Entry(&DeleteQualifierEntry);
  table[kOrd_DoesPropertyExist] = Entry(&DoesPropertyExistEntry);
  table[kOrd_DoesArrayItemExist] = Entry(&DoesArrayItemExistEntry);
  table[kOrd_DoesStructFieldExist] = Entry(&DoesStructFieldExistEntry);
  table[kOrd_DoesQualifierExist] = Entry(&DoesQualifierExistEntry);
  table[kOrd_GetLocalizedText] = Entry(&GetLocalizedTextEntry);
  table[kOrd_SetLocalizedText] = Entry(&SetLocalizedTextEntry);
  table[kOrd_DeleteLocalizedText] = Entry(&DeleteLocalizedTextEntry);
  table[kOrd_Clone] = Entry(&CloneEntry);
  table[kOrd_CountArrayItems] = Entry(&CountArrayItemsEntry);
  table[kOrd_SerializeToBuffer] = Entry(&SerializeEntry);
  table[kOrd_ParseFromBuffer] = Entry(&ParseEntry);
  table[kOrd_Erase] = Entry(&EraseEntry);
  table[kOrd_NewIterator] = Entry(&NewIteratorEntry);
  table[kOrd_NewRegistryIterator] = Entry(&NewRegistryIteratorEntry);
  table[kOrd_IncrementIterRef] = Entry(&IncrementIterRef);
  table[kOrd_DecrementIterRef] = Entry(&DecrementIterRef);
  table[kOrd_IteratorNext] = Entry(&IteratorNextEntry);
  table[kOrd_IteratorSkip] = Entry(&IteratorSkipEntry);
  table[kOrd_ComposeArrayItemPath] = Entry(&ComposeArrayItemPathEntry);
  table[kOrd_ComposeStructFieldPath] = Entry(&ComposeStructFieldPathEntry);
  table[kOrd_ComposeQualifierPath] = Entry(&ComposeQualifierPathEntry);
  table[kOrd_ComposeLangSelector] = Entry(&ComposeLangSelectorEntry);
  table[kOrd_ComposeFieldSelector] = Entry(&ComposeFieldSelectorEntry);
  table[kOrd_RemoveProperties] = Entry(&RemovePropertiesEntry);
  return table;
}

}  // namespace
}  // namespace xmp
}  // namespace korvel

extern "C" XMPEntryPoint KorvelXMP_GetEntryPoint(std::int32_t ordinal) {
  // Built on the first call, once even if several threads make it together, and constant from then
  // on, so later lookups need no lock.
  static std::array<XMPEntryPoint, korvel::xmp::kOrdinalCount> const table = korvel::xmp::MakeTable();
  // Ordinals 0 to 127 reach the table; -1 and 128 both answer null.
  if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= table.size()) return nullptr;
  // Can still be null, as the table has more slots than entries, so callers must test the pointer
  // before calling through it.
  return table[static_cast<std::size_t>(ordinal)];
}
