#include "timedtext/TranscriptFlow.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "binding/CoreGlue.h"

namespace qelmetadataui {

SpeakerBrackets const& GetSpeakerBrackets(qelui::pictor::FontInterface const& font) {
  static SpeakerBrackets const brackets = [&font] {
    SpeakerBrackets made;
    made.prefix = LocalizeString("$$$/qelmetadataui/TextTranscriptView/SpeakerPrefix=[");
    made.suffix = LocalizeString("$$$/qelmetadataui/TextTranscriptView/SpeakerSuffix=]");
    made.prefixWidth = font.GetTextWidth(made.prefix.c_str(), -1);
    made.suffixWidth = font.GetTextWidth(made.suffix.c_str(), -1);
    return made;
  }();
  return brackets;
}

// The arithmetic of the flow ---------------------------------------------------------------------

bool TranscriptFlow::Measures::BeginLabel(State& state) const {
  if (state.speaker == 0) return false;
  state.toggle = !state.toggle;
  state.x = left;
  ++state.line;
  return true;
}

void TranscriptFlow::Measures::EndLabel(State& state, std::uint32_t speaker, float speakerWidth,
                                        SpeakerBrackets const& brackets) const {
  state.x += speakerWidth + brackets.prefixWidth + brackets.suffixWidth + kWordGap;
  state.speaker = speaker;
}

void TranscriptFlow::Measures::Wrap(State& state, float width) const {
  if (state.x + width > wrapWidth) {
    state.x = left;
    ++state.line;
  }
}

// The kept states ---------------------------------------------------------------------------------

void TranscriptFlow::Use(Measures const& measures) {
  if (measures == measures_) return;
  measures_ = measures;
  Forget();
}

void TranscriptFlow::Forget() {
  states_.clear();
  runStarts_.clear();
  good_ = 0;
}

TranscriptFlow::State const& TranscriptFlow::Before(std::size_t index, Words& words) {
  Make(index, std::numeric_limits<std::uint32_t>::max(), words);
  return states_[index];
}

std::size_t TranscriptFlow::FirstWordFrom(std::uint32_t line, Words& words) {
  std::size_t const count = words.Count();
  Make(count, line, words);
  // The state after a word holds that word's line.
  auto const after = std::partition_point(
      states_.begin() + 1, states_.begin() + static_cast<std::ptrdiff_t>(good_),
      [line](State const& state) { return state.line < line; });
  return std::min(static_cast<std::size_t>(after - states_.begin()) - 1, count);
}

void TranscriptFlow::Make(std::size_t through, std::uint32_t untilLine, Words& words) {
  if (states_.empty()) {
    State first;
    first.x = measures_.left;
    states_.push_back(first);
    good_ = 1;
  }
  while (good_ <= through && states_[good_ - 1].line < untilLine) {
    std::size_t const index = good_ - 1;  // the word laid out
    State state = states_[index];
    std::uint32_t const speaker = words.Speaker(index);
    if (speaker != state.speaker) {
      measures_.BeginLabel(state);
      measures_.EndLabel(state, speaker, words.SpeakerWidth(index), words.Brackets());
    }
    float const width = words.Width(index);
    measures_.Wrap(state, width);
    measures_.EndWord(state, width);

    if (good_ == states_.size()) {
      states_.push_back(state);
      ++good_;
      continue;
    }
    State& old = states_[good_];
    // The next run of kept states, which followed from one another as the words now stand.
    auto const nextRun = std::upper_bound(runStarts_.begin(), runStarts_.end(), good_);
    std::size_t const runEnd = nextRun == runStarts_.end() ? states_.size() : *nextRun;
    if (state.x == old.x && state.speaker == old.speaker) {
      // The flow stands as it stood: the words of the run lie as they lay, moved by whole lines
      // and perhaps into the other band.
      std::int64_t const lines = static_cast<std::int64_t>(state.line) - old.line;
      bool const flip = state.toggle != old.toggle;
      if (lines != 0 || flip) {
        for (std::size_t moved = good_; moved < runEnd; ++moved) {
          states_[moved].line = static_cast<std::uint32_t>(states_[moved].line + lines);
          states_[moved].toggle = states_[moved].toggle != flip;
        }
      }
      good_ = runEnd;
    } else {
      old = state;
      ++good_;
    }
    // A run that starts at the first state not known to be good is the one laid out next.
    runStarts_.erase(runStarts_.begin(),
                     std::upper_bound(runStarts_.begin(), runStarts_.end(), good_));
  }
}

// Edits -------------------------------------------------------------------------------------------

void TranscriptFlow::Edited(std::size_t index) {
  std::size_t const after = index + 1;  // the first state the edit changes
  if (after >= states_.size()) return;
  if (after < good_) {
    // The states from after on stay a run that followed from one another; the kept states that
    // were not good start one of their own.
    if (good_ < states_.size()) runStarts_.insert(runStarts_.begin(), good_);
    good_ = after;
  } else if (after > good_) {
    auto const at = std::lower_bound(runStarts_.begin(), runStarts_.end(), after);
    if (at == runStarts_.end() || *at != after) runStarts_.insert(at, after);
  }
}

void TranscriptFlow::WordChanged(std::size_t index) { Edited(index); }

void TranscriptFlow::WordInserted(std::size_t index) {
  if (index >= states_.size()) return;
  // The new word starts where the word it went before started; that word's state, now the one at
  // index + 1, is to be made again.
  State const start = states_[index];
  states_.insert(states_.begin() + static_cast<std::ptrdiff_t>(index), start);
  for (std::size_t& run : runStarts_) {
    if (run > index) ++run;
  }
  if (good_ > index) ++good_;
  Edited(index);
}

void TranscriptFlow::WordRemoved(std::size_t index) {
  // The word after it starts where the removed word started.
  std::size_t const removed = index + 1;  // the state before the word after it
  if (removed >= states_.size()) return;
  states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(removed));
  runStarts_.erase(std::remove(runStarts_.begin(), runStarts_.end(), removed), runStarts_.end());
  for (std::size_t& run : runStarts_) {
    if (run > removed) --run;
  }
  if (good_ > removed) --good_;
  Edited(index);
}

}  // namespace qelmetadataui
