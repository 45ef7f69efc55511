/*
 * Reads and prints frame rates such as f25 or f30000s1001, and keeps a track's markers in a
 * multimap keyed by start tick. Added markers are adopted by the track's ledger and listed as
 * changed; removed ones report themselves from their destructor.
 */
#include <qeltemporalxmp/XMPTrack.h>

#include <charconv>
#include <iterator>

#include "XMPItemOrder.h"
#include "XMPMarkerLedger.h"

namespace {

// Bounds that keep every conversion between frames and ticks inside 128-bit arithmetic.
constexpr std::int64_t kMaxRateNumerator = std::int64_t(1) << 48;
constexpr std::int64_t kMaxRateDenominator = std::int64_t(1) << 32;

// Accepts digits alone, from 1 to max: a sign, trailing text or an overflow fails and leaves out
// untouched.
bool ParsePositive(char const* first, char const* last, std::int64_t max, std::int64_t& out) {
  if (first == last || *first < '0' || *first > '9') return false;
  std::int64_t value = 0;
  auto const result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last || value <= 0 || value > max) return false;
  out = value;
  return true;
}

}  // namespace

// f25 gives 25/1 and f30000s1001 gives 30000/1001, while f25s fails on its empty denominator. The
// members are set after both parts parse, so a failure keeps the old rate.
bool XMPFrameRate::Parse(std::string const& text) {
  if (text.size() < 2 || text[0] != 'f') return false;
  char const* const begin = text.data() + 1;
  char const* const end = text.data() + text.size();
  char const* separator = begin;
  while (separator != end && *separator != 's') ++separator;
  std::int64_t num = 0;
  std::int64_t den = 1;
  if (!ParsePositive(begin, separator, kMaxRateNumerator, num)) return false;
  if (separator != end && !ParsePositive(separator + 1, end, kMaxRateDenominator, den)) {
    return false;
  }
  numerator = num;
  denominator = den;
  return true;
}

std::string XMPFrameRate::ToString() const {
  std::string text = "f" + std::to_string(numerator);
  if (denominator != 1) text += "s" + std::to_string(denominator);
  return text;
}

XMPTrack::XMPTrack(std::string const& type, std::string const& name, XMPFrameRate const& frameRate)
    : ledger_(std::make_shared<XMPMarkerLedger>()),
      items_(std::make_unique<XMPItemOrder>()),
      type_(type),
      name_(name),
      frameRate_(frameRate) {}

// Runs before the members are destroyed, so the dying markers find the ledger closed and record no
// removals.
XMPTrack::~XMPTrack() { ledger_->closed = true; }

MarkerListIterator XMPTrack::AddMarker(MarkerListIterator position,
                                       XMPTemporalMetadataInfo const& marker) {
  // With keys 0, 10 and 20, a start of 15 fits a hint at 20; a hint at the end does not fit and is
  // replaced.
  std::int64_t const start = marker.startTicks;
  bool const fits = (position == markers_.end() || start <= position->first) &&
                    (position == markers_.begin() || std::prev(position)->first <= start);
  // A hint whose neighbours bound the key is where the multimap inserts, immediately before it;
  // the upper bound of the key is always such a hint.
  MarkerListIterator const added = markers_.insert(fits ? position : markers_.upper_bound(start),
                                                   MarkerList::value_type(start, marker));
  // Adopt resets the listed slot, so it has to come before List. The other way round, a later
  // Release could not clear the marker's entry in changed.
  XMPMarkerLedger::Adopt(added->second, ledger_, start);
  ledger_->List(added->second);
  return added;
}

void XMPTrack::RemoveMarker(MarkerListIterator marker) {
  if (marker == markers_.end()) return;
  // The marker tells the ledger as it goes.
  markers_.erase(marker);
}
