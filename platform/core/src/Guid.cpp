/*
 * Makes random version 4 identifiers and writes them as 36 characters of upper-case hex and
 * hyphens.
 */
#include <qelcore/Guid.h>

#include <random>

namespace qelcore {
namespace utility {

Guid Guid::CreateUnique() {
  static std::random_device device;
  // Two draws from the device form one 64-bit seed, taken on the first call only.
  static std::mt19937_64 generator(
      (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device()));
  Guid guid;
  // Each draw fills eight bytes, lowest first, so the array size must be a multiple of eight.
  for (std::size_t i = 0; i < guid.bytes_.size(); i += 8) {
    std::uint64_t bits = generator();
    for (std::size_t j = 0; j < 8; ++j) guid.bytes_[i + j] = static_cast<std::uint8_t>(bits >> (8 * j));
  }
  guid.bytes_[6] = static_cast<std::uint8_t>((guid.bytes_[6] & 0x0F) | 0x40);  // version 4
  guid.bytes_[8] = static_cast<std::uint8_t>((guid.bytes_[8] & 0x3F) | 0x80);  // variant 1
  return guid;
}

U16String Guid::AsString() const {
  static char const kHex[] = "0123456789ABCDEF";
  U16String text;
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back(u'-');
    text.push_back(static_cast<char16_t>(kHex[bytes_[i] >> 4]));
    text.push_back(static_cast<char16_t>(kHex[bytes_[i] & 0x0F]));
  }
  return text;
}

}  // namespace utility
}  // namespace qelcore
