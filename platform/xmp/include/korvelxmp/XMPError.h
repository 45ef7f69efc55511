#pragma once
// The toolkit's exception: an error number and a message. Every failure of the toolkit's C++
// interface is raised as XMPException; the entry points by ordinal report the same number and text
// through the call-result record.

#include <cstdint>
#include <exception>
#include <string>

namespace korvel {
namespace xmp {

/// The toolkit's error numbers.
enum ErrorCode : std::int32_t {
  kErr_Unknown = 0,
  kErr_Unavailable = 2,     ///< no such entry point or operation
  kErr_BadObject = 3,       ///< a null or dead toolkit object
  kErr_BadParam = 4,        ///< a null or empty argument where one is needed
  kErr_BadValue = 5,        ///< a value that cannot be stored (bad UTF-8, control characters)
  kErr_InternalFailure = 9,
  kErr_NoMemory = 15,
  kErr_BadSchema = 101,     ///< empty or unregistered namespace URI, unknown prefix
  kErr_BadXPath = 102,      ///< malformed path expression or composition of the wrong kind
  kErr_BadOptions = 103,    ///< contradictory option bits
  kErr_BadIndex = 104,      ///< array index out of range
  kErr_BadIterPosition = 105,
  kErr_BadParse = 106,
  kErr_BadSerialize = 107,
  kErr_BadXML = 201,        ///< not well-formed XML, DTDs, too deep nesting
  kErr_BadRDF = 202,        ///< well-formed XML that is not the RDF the toolkit reads
  kErr_BadXMP = 203,        ///< RDF that breaks the XMP data model (duplicates, mixed forms)
};

class XMPException : public std::exception {
 public:
  XMPException(std::int32_t id, std::string message) : id_(id), message_(std::move(message)) {}

  std::int32_t GetID() const { return id_; }
  std::string const& GetErrMsg() const { return message_; }
  char const* what() const noexcept override { return message_.c_str(); }

 private:
  std::int32_t id_;
  std::string message_;
};

/// Raises XMPException with the number and message.
[[noreturn]] void ThrowXMPError(std::int32_t id, std::string message);

}  // namespace xmp
}  // namespace korvel
