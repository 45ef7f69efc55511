/*
 * Builds the text of an error and raises it as an exception carrying the level, the key, the
 * UTF-16 message with its UTF-8 form, and two numbers.
 */
#include <qelcore/Error.h>

#include <qelcore/Localizer.h>

namespace qelcore {

// what_ is converted from the member message_, since the parameter has been moved from, so
// message_ must be declared before what_.
Exception::Exception(config::ErrorLevel level, char const* key, U16String message,
                     unsigned long number1, long number2)
    : level_(level),
      key_(key != nullptr ? key : ""),
      message_(std::move(message)),
      number1_(number1),
      number2_(number2),
      what_(utility::UTF16to8(message_)) {}

namespace config {

void ThrowError(ErrorLevel level, char const* key, unsigned long number1, long number2,
                bool localize, ReplacementValue const& r0, ReplacementValue const& r1,
                ReplacementValue const& r2, ReplacementValue const& r3) {
  U16String text = localize ? Localizer::Get().Localize(key)
                            : utility::UTF8to16(key != nullptr ? key : "");
  text = utility::ReplaceInString(text, r0.text, r1.text, r2.text, r3.text);
  throw Exception(level, key, std::move(text), number1, number2);
}

}  // namespace config
}  // namespace qelcore
