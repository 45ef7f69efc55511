/*
 * Adds, subtracts and divides tick counts. Sums and differences first test for the invalid time,
 * then pass the raw result to Clamped, which keeps it within ordinary times.
 */
#include <qelmediatypes/TickTime.h>

namespace qelmediatypes {

namespace {

// INT64_MIN itself is the invalid time.
constexpr std::int64_t kLowestTicks = INT64_MIN + 1;

TickTime Clamped(std::int64_t ticks, bool overflowed, bool upwards) {
  if (overflowed) return upwards ? kTime_Max : TickTime::TicksToTime(kLowestTicks);
  // A result that lands exactly on the invalid value is an ordinary time that went too low.
  return TickTime::TicksToTime(ticks < kLowestTicks ? kLowestTicks : ticks);
}

}  // namespace

TickTime TickTime::operator+(TickTime const& other) const {
  if (*this == kTime_Invalid || other == kTime_Invalid) return kTime_Invalid;
  std::int64_t sum = 0;
  bool const overflowed = __builtin_add_overflow(ticks_, other.ticks_, &sum);
  // A sum overflows only when both operands have the same sign, so the sign of other gives the
  // direction.
  return Clamped(sum, overflowed, other.ticks_ > 0);
}

TickTime TickTime::operator-(TickTime const& other) const {
  if (*this == kTime_Invalid || other == kTime_Invalid) return kTime_Invalid;
  std::int64_t difference = 0;
  bool const overflowed = __builtin_sub_overflow(ticks_, other.ticks_, &difference);
  // Subtracting a negative time moves upwards, hence the reversed test.
  return Clamped(difference, overflowed, other.ticks_ < 0);
}

double TickTime::operator/(TickTime const& other) const {
  return static_cast<double>(ticks_) / static_cast<double>(other.ticks_);
}

}  // namespace qelmediatypes
