/*
 * Collects text and formatted numbers in a UTF-16 string. Numbers go through AppendNumber and a
 * narrow stream, while text is added directly. A failed stream ignores further output, and
 * setstate throws if the failure is one that exceptions() selected.
 */
#include <qelcore/StringStream.h>

#include <iomanip>
#include <locale>
#include <sstream>

namespace qelcore {

// The classic locale keeps the output free of digit grouping and decimal commas, whatever the
// global locale is. Precision and fixed notation are applied to floating-point types only.
template <class N>
oUTF16StringStream& oUTF16StringStream::AppendNumber(N v) {
  if (fail()) return *this;
  std::ostringstream narrow;
  narrow.imbue(std::locale::classic());
  if (std::is_floating_point<N>::value) {
    if (fixed_) narrow << std::fixed;
    narrow << std::setprecision(precision_);
  }
  narrow << v;
  if (!narrow) {
    setstate(std::ios_base::badbit);
    return *this;
  }
  // The formatted characters are plain ASCII, so each one widens to a single UTF-16 unit.
  for (char c : narrow.str()) text_.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return *this;
}

oUTF16StringStream& oUTF16StringStream::operator<<(int v) { return AppendNumber(v); }
oUTF16StringStream& oUTF16StringStream::operator<<(long v) { return AppendNumber(v); }
oUTF16StringStream& oUTF16StringStream::operator<<(long long v) { return AppendNumber(v); }
oUTF16StringStream& oUTF16StringStream::operator<<(unsigned v) { return AppendNumber(v); }
oUTF16StringStream& oUTF16StringStream::operator<<(unsigned long v) { return AppendNumber(v); }
oUTF16StringStream& oUTF16StringStream::operator<<(unsigned long long v) { return AppendNumber(v); }
oUTF16StringStream& oUTF16StringStream::operator<<(double v) { return AppendNumber(v); }

oUTF16StringStream& oUTF16StringStream::operator<<(U16String const& text) {
  if (!fail()) text_ += text;
  return *this;
}

oUTF16StringStream& oUTF16StringStream::operator<<(char16_t const* text) {
  // Null is checked first, so it sets badbit even on a stream that has already failed.
  if (text == nullptr) {
    setstate(std::ios_base::badbit);
  } else if (!fail()) {
    text_ += text;
  }
  return *this;
}

oUTF16StringStream& oUTF16StringStream::operator<<(char16_t c) {
  if (!fail()) text_.push_back(c);
  return *this;
}

void oUTF16StringStream::exceptions(std::ios_base::iostate which) {
  exceptions_ = which;
  // Throws at once if a selected bit is already set, as the standard streams do.
  if ((state_ & exceptions_) != 0) throw std::ios_base::failure("oUTF16StringStream failed");
}

void oUTF16StringStream::setstate(std::ios_base::iostate which) {
  // The bit is recorded before the throw, so the stream stays failed after the exception is
  // caught.
  state_ |= which;
  if ((state_ & exceptions_) != 0) throw std::ios_base::failure("oUTF16StringStream failed");
}

}  // namespace qelcore
