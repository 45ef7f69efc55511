#pragma once
// Unique identifiers: 128 random bits (version 4).

#include <array>
#include <cstdint>
#include <qelcore/Strings.h>

namespace qelcore {
namespace utility {

class Guid {
 public:
  static Guid CreateUnique();
  /// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in upper-case hexadecimal.
  U16String AsString() const;
  bool operator==(Guid const& o) const { return bytes_ == o.bytes_; }
  bool operator!=(Guid const& o) const { return bytes_ != o.bytes_; }

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace utility
}  // namespace qelcore
