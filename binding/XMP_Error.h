#pragma once
// The exception of every XMP client wrapper: the toolkit's error number and text, or one of the
// glue's own errors.

#include <cstdint>

class XMP_Error {
 public:
  XMP_Error(std::int32_t id, char const* message) : id_(id), message_(message) {}

  std::int32_t GetID() const { return id_; }
  /// The error text; the toolkit keeps it alive (or it is a literal), so it is never freed here.
  char const* GetErrMsg() const { return message_; }

 private:
  std::int32_t id_;
  char const* message_;
};
