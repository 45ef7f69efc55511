#pragma once
// A UTF-16 output string stream that formats numbers (std::basic_ostringstream<char16_t> has no
// numeric facets and cannot). Numbers are formatted as the classic "C" locale does.

#include <cstdint>
#include <ios>
#include <qelcore/Strings.h>

namespace qelcore {

class oUTF16StringStream {
 public:
  oUTF16StringStream& operator<<(int v);
  oUTF16StringStream& operator<<(long v);
  oUTF16StringStream& operator<<(long long v);
  oUTF16StringStream& operator<<(unsigned v);
  oUTF16StringStream& operator<<(unsigned long v);
  oUTF16StringStream& operator<<(unsigned long long v);
  oUTF16StringStream& operator<<(double v);
  oUTF16StringStream& operator<<(U16String const& text);
  oUTF16StringStream& operator<<(char16_t const* text);
  oUTF16StringStream& operator<<(char16_t c);

  /// Digits after the decimal point for doubles when fixed, significant digits otherwise (6).
  void precision(int digits) { precision_ = digits; }
  /// Fixed-point notation for doubles, as std::fixed.
  void fixed(bool on) { fixed_ = on; }

  /// The states that raise std::ios_base::failure when set; setting it on a stream already in such
  /// a state raises at once, as the standard streams do.
  void exceptions(std::ios_base::iostate which);
  std::ios_base::iostate rdstate() const { return state_; }
  void setstate(std::ios_base::iostate which);
  bool fail() const { return (state_ & (std::ios_base::failbit | std::ios_base::badbit)) != 0; }

  U16String const& str() const { return text_; }
  void str(U16String text) { text_ = std::move(text); }

 private:
  template <class N>
  oUTF16StringStream& AppendNumber(N v);

  U16String text_;
  int precision_ = 6;
  bool fixed_ = false;
  std::ios_base::iostate state_ = std::ios_base::goodbit;
  std::ios_base::iostate exceptions_ = std::ios_base::goodbit;
};

}  // namespace qelcore
