#pragma once
// Media time: a signed 64-bit count of ticks, kTicksPerSecond ticks a second. The rate divides
// evenly by the common video frame rates (23.976 as 24000/1001, 25, 29.97 as 30000/1001, 50, 60)
// and audio sample rates (44.1 kHz, 48 kHz, 96 kHz), so their frames and samples are whole ticks.
//
// Two values are reserved: kTime_Invalid ("no time", the smallest tick count) and kTime_Max ("no
// upper bound", the largest). Arithmetic keeps them apart from ordinary times: a sum or
// difference with an invalid operand is invalid, and a result beyond the range of ordinary times
// is clamped to it (kTime_Max at the top, the invalid value's successor at the bottom), so it
// never wraps around.

#include <cstdint>

namespace qelmediatypes {

class TickTime {
 public:
  static constexpr std::int64_t kTicksPerSecond = 705600000;

  /// kTime_Zero.
  constexpr TickTime() = default;

  static constexpr TickTime TicksToTime(std::int64_t ticks) { return TickTime(ticks); }
  constexpr std::int64_t GetTicks() const { return ticks_; }

  constexpr bool operator==(TickTime const& other) const { return ticks_ == other.ticks_; }
  constexpr bool operator!=(TickTime const& other) const { return ticks_ != other.ticks_; }
  constexpr bool operator<(TickTime const& other) const { return ticks_ < other.ticks_; }
  constexpr bool operator>(TickTime const& other) const { return ticks_ > other.ticks_; }
  constexpr bool operator<=(TickTime const& other) const { return ticks_ <= other.ticks_; }
  constexpr bool operator>=(TickTime const& other) const { return ticks_ >= other.ticks_; }

  TickTime operator+(TickTime const& other) const;
  TickTime operator-(TickTime const& other) const;
  TickTime& operator+=(TickTime const& other) { return *this = *this + other; }
  TickTime& operator-=(TickTime const& other) { return *this = *this - other; }
  /// The ratio of two times, as the division of their tick counts in double (IEEE rules for a
  /// zero divisor).
  double operator/(TickTime const& other) const;

 private:
  explicit constexpr TickTime(std::int64_t ticks) : ticks_(ticks) {}

  std::int64_t ticks_ = 0;
};

inline constexpr TickTime kTime_Invalid = TickTime::TicksToTime(INT64_MIN);
inline constexpr TickTime kTime_Zero = TickTime::TicksToTime(0);
inline constexpr TickTime kTime_Max = TickTime::TicksToTime(INT64_MAX);

}  // namespace qelmediatypes
