#pragma once
// The framework's error: raised by ThrowError with a localised message and two numbers that the
// caller passes through unchanged.

#include <exception>
#include <string>
#include <qelcore/Strings.h>

namespace qelcore {
namespace config {

enum ErrorLevel { kErrorLevel_Warning = 0, kErrorLevel_Error = 1, kErrorLevel_Fatal = 2 };

/// Text for an "@n" placeholder of an error message; a default-constructed value is empty and
/// leaves its placeholder empty.
struct ReplacementValue {
  ReplacementValue() = default;
  explicit ReplacementValue(U16String value) : text(std::move(value)), isSet(true) {}
  U16String text;
  bool isSet = false;
};

}  // namespace config

class Exception : public std::exception {
 public:
  Exception(config::ErrorLevel level, char const* key, U16String message, unsigned long number1,
            long number2);

  config::ErrorLevel GetLevel() const { return level_; }
  /// The localisation key the error was raised with (never null).
  char const* GetKey() const { return key_.c_str(); }
  /// The localised message, placeholders filled.
  U16String const& GetMessage() const { return message_; }
  unsigned long GetNumber1() const { return number1_; }
  long GetNumber2() const { return number2_; }
  /// The message in UTF-8.
  char const* what() const noexcept override { return what_.c_str(); }

 private:
  config::ErrorLevel level_;
  std::string key_;
  U16String message_;
  unsigned long number1_;
  long number2_;
  std::string what_;
};

namespace config {

/// Raises qelcore::Exception. The message is the localisation of key when localize is true, else
/// the key's text as it stands; the four values fill "@0" to "@3". Never returns.
[[noreturn]] void ThrowError(ErrorLevel level, char const* key, unsigned long number1, long number2,
                             bool localize, ReplacementValue const& r0 = ReplacementValue(),
                             ReplacementValue const& r1 = ReplacementValue(),
                             ReplacementValue const& r2 = ReplacementValue(),
                             ReplacementValue const& r3 = ReplacementValue());

}  // namespace config
}  // namespace qelcore
