// Temporary bodies so that users of the interface can build against it.
#include <korvelxmp/XMPEntryPoints.h>
#include <korvelxmp/XMPIterator.h>
#include <korvelxmp/XMPMeta.h>
#include <korvelxmp/XMPNamespaceRegistry.h>
#include <korvelxmp/XMPPath.h>

namespace korvel {
namespace xmp {

// Supplies bodies for the whole interface declared in the included headers, so that code using it
// compiles and links. Most of them end in NotYet, which raises kErr_Unavailable through
// ThrowXMPError, whatever the arguments. What does work is the life of an XMPMeta: New creates
// one, AddRef and Release count its owners, and the object name can be stored and read back.
// XMPIterator has the same counting, but both of its factories throw. The entry point lookup at
// the end throws nothing and answers null.
[[noreturn]] void ThrowXMPError(std::int32_t id, std::string message) {
  throw XMPException(id, std::move(message));
}
namespace {
// The noreturn mark lets functions with a result consist of this call alone: control cannot reach
// their closing brace, so no return statement is needed.
[[noreturn]] void NotYet() { ThrowXMPError(kErr_Unavailable, "Not available yet"); }
}  // namespace

// Defined ahead of the constructor and destructor because both need the complete type: one
// allocates an Impl, the other destroys it.
struct XMPMeta::Impl {
  std::string name;
};

XMPMeta::XMPMeta() : impl_(std::make_unique<Impl>()) {}
// Defaulted here and not where the class is declared, since deleting the Impl requires its full
// definition.
XMPMeta::~XMPMeta() = default;
XMPMetaPtr XMPMeta::New() { return XMPMetaPtr(new XMPMeta()); }
XMPMetaPtr XMPMeta::Parse(std::string_view, OptionBits) { NotYet(); }
// Relaxed order is enough for taking a reference: the caller already holds one, so the object
// cannot vanish meanwhile and no other data is published through the count.
void XMPMeta::AddRef() const { refCount_.fetch_add(1, std::memory_order_relaxed); }
void XMPMeta::Release() const {
  // fetch_sub answers the count before the subtraction: with two owners the first Release sees 2
  // and leaves the object alone, the second sees 1 and deletes it. The acquire-release order makes
  // everything other owners wrote before their own Release visible to the deleting thread. No
  // member may be touched after this statement.
  if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
// A snapshot only: other threads may change the count before the caller looks at the answer.
std::uint32_t XMPMeta::RefCount() const { return refCount_.load(); }
XMPMetaPtr XMPMeta::Clone() const { NotYet(); }
void XMPMeta::Erase() { NotYet(); }
void XMPMeta::ParseFromBuffer(std::string_view, OptionBits) { NotYet(); }
std::string XMPMeta::SerializeToBuffer(OptionBits) const { NotYet(); }
// The reference points into the object, so it ends with the object and shows any later
// SetObjectName.
std::string const& XMPMeta::GetObjectName() const { return impl_->name; }
// Copies the characters, so the caller's buffer may go away after the call.
void XMPMeta::SetObjectName(std::string_view n) { impl_->name = std::string(n); }
bool XMPMeta::GetProperty(std::string_view, std::string_view, std::string*, OptionBits*) const { NotYet(); }
// A string literal or C string selects this overload rather than the string_view one below, and
// only this one can be handed a plain null pointer as the value.
void XMPMeta::SetProperty(std::string_view, std::string_view, char const*, OptionBits) { NotYet(); }
void XMPMeta::SetProperty(std::string_view, std::string_view, std::string_view, OptionBits) { NotYet(); }
bool XMPMeta::DoesPropertyExist(std::string_view, std::string_view) const { NotYet(); }
void XMPMeta::DeleteProperty(std::string_view, std::string_view) { NotYet(); }
bool XMPMeta::GetProperty_Bool(std::string_view, std::string_view, bool*, OptionBits*) const { NotYet(); }
bool XMPMeta::GetProperty_Int64(std::string_view, std::string_view, std::int64_t*, OptionBits*) const { NotYet(); }
bool XMPMeta::GetProperty_Float(std::string_view, std::string_view, double*, OptionBits*) const { NotYet(); }
void XMPMeta::SetProperty_Bool(std::string_view, std::string_view, bool, OptionBits) { NotYet(); }
void XMPMeta::SetProperty_Int64(std::string_view, std::string_view, std::int64_t, OptionBits) { NotYet(); }
void XMPMeta::SetProperty_Float(std::string_view, std::string_view, double, OptionBits) { NotYet(); }
std::int32_t XMPMeta::CountArrayItems(std::string_view, std::string_view) const { NotYet(); }
bool XMPMeta::GetArrayItem(std::string_view, std::string_view, std::int32_t, std::string*, OptionBits*) const { NotYet(); }
bool XMPMeta::DoesArrayItemExist(std::string_view, std::string_view, std::int32_t) const { NotYet(); }
void XMPMeta::SetArrayItem(std::string_view, std::string_view, std::int32_t, char const*, OptionBits) { NotYet(); }
void XMPMeta::AppendArrayItem(std::string_view, std::string_view, OptionBits, char const*, OptionBits) { NotYet(); }
void XMPMeta::DeleteArrayItem(std::string_view, std::string_view, std::int32_t) { NotYet(); }
bool XMPMeta::GetStructField(std::string_view, std::string_view, std::string_view, std::string_view, std::string*, OptionBits*) const { NotYet(); }
void XMPMeta::SetStructField(std::string_view, std::string_view, std::string_view, std::string_view, char const*, OptionBits) { NotYet(); }
bool XMPMeta::DoesStructFieldExist(std::string_view, std::string_view, std::string_view, std::string_view) const { NotYet(); }
void XMPMeta::DeleteStructField(std::string_view, std::string_view, std::string_view, std::string_view) { NotYet(); }
bool XMPMeta::GetQualifier(std::string_view, std::string_view, std::string_view, std::string_view, std::string*, OptionBits*) const { NotYet(); }
void XMPMeta::SetQualifier(std::string_view, std::string_view, std::string_view, std::string_view, char const*, OptionBits) { NotYet(); }
bool XMPMeta::DoesQualifierExist(std::string_view, std::string_view, std::string_view, std::string_view) const { NotYet(); }
void XMPMeta::DeleteQualifier(std::string_view, std::string_view, std::string_view, std::string_view) { NotYet(); }
bool XMPMeta::GetLocalizedText(std::string_view, std::string_view, std::string_view, std::string_view, std::string*, std::string*, OptionBits*) const { NotYet(); }
void XMPMeta::SetLocalizedText(std::string_view, std::string_view, std::string_view, std::string_view, std::string_view, OptionBits) { NotYet(); }
void XMPMeta::DeleteLocalizedText(std::string_view, std::string_view, std::string_view, std::string_view) { NotYet(); }
std::size_t XMPMeta::CountSchemas() const { NotYet(); }
void XMPMeta::DeleteSchema(std::string_view) { NotYet(); }

XMPIteratorPtr XMPIterator::New(XMPMeta const&, std::string_view, std::string_view, OptionBits) { NotYet(); }
XMPIteratorPtr XMPIterator::NewOverRegistry() { NotYet(); }
void XMPIterator::AddRef() const { refCount_.fetch_add(1, std::memory_order_relaxed); }
void XMPIterator::Release() const {
  // Works like XMPMeta::Release: whoever takes the count from 1 to 0 deletes the iterator.
  if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
bool XMPIterator::Next(std::string*, std::string*, std::string*, OptionBits*) { NotYet(); }
void XMPIterator::Skip(OptionBits) { NotYet(); }

bool RegisterNamespace(std::string_view, std::string_view, std::string*) { NotYet(); }
bool GetNamespacePrefix(std::string_view, std::string*) { NotYet(); }
bool GetNamespaceURI(std::string_view, std::string*) { NotYet(); }
void DeleteNamespace(std::string_view) { NotYet(); }
std::vector<std::pair<std::string, std::string>> RegisteredNamespaces() { NotYet(); }

std::string ComposeArrayItemPath(std::string_view, std::string_view, std::int32_t) { NotYet(); }
std::string ComposeStructFieldPath(std::string_view, std::string_view, std::string_view, std::string_view) { NotYet(); }
std::string ComposeQualifierPath(std::string_view, std::string_view, std::string_view, std::string_view) { NotYet(); }
std::string ComposeLangSelector(std::string_view, std::string_view, std::string_view) { NotYet(); }
std::string ComposeFieldSelector(std::string_view, std::string_view, std::string_view, std::string_view, std::string_view) { NotYet(); }
std::string NormalizeLangValue(std::string_view) { NotYet(); }

}  // namespace xmp
}  // namespace korvel

// Answers null for every ordinal. XMPEntryPoints.cpp defines the same unmangled symbol with a real
// table, so a binary links one of the two files, not both.
extern "C" XMPEntryPoint KorvelXMP_GetEntryPoint(std::int32_t) { return nullptr; }
