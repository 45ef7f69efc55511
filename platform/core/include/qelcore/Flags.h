#pragma once
// A bit-flag value: modifier keys (unsigned char), control and drawing flags (unsigned long).

namespace qelcore {
namespace utility {

template <class T>
class Flags {
 public:
  Flags() = default;
  Flags(T value) : value_(value) {}  // NOLINT: raw values convert, as flags are written inline

  T Value() const { return value_; }
  bool IsEmpty() const { return value_ == T(0); }
  bool operator==(T raw) const { return value_ == raw; }
  bool operator!=(T raw) const { return value_ != raw; }
  bool operator==(Flags const& o) const { return value_ == o.value_; }
  bool operator!=(Flags const& o) const { return value_ != o.value_; }
  /// True when any bit of mask is set.
  bool Any(T mask) const { return (value_ & mask) != T(0); }
  /// True when every bit of mask is set.
  bool All(T mask) const { return (value_ & mask) == mask; }
  /// Sets the bits of mask when on, clears them otherwise.
  void Set(T mask, bool on) { value_ = on ? T(value_ | mask) : T(value_ & T(~mask)); }
  /// A copy without the bits of mask.
  Flags Without(T mask) const { return Flags(T(value_ & T(~mask))); }

 private:
  T value_ = T(0);
};

}  // namespace utility
}  // namespace qelcore
