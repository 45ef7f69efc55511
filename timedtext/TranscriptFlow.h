#pragma once
// Where the transcript's flowing text stands before each word, kept from one layout pass to the
// next: the pen's x, the line, the band toggle and the speaker of the word before. A pass starts
// from the state before the first word it needs instead of laying out every word above the view,
// and reads the line of the word it scrolls to, and the last line, from here.
//
//   flow.Use(TranscriptFlow::Measures{left, wrapWidth});
//   TranscriptFlow::State state = flow.Before(flow.FirstWordFrom(line, words), words);
//   for (...) { if (m.BeginLabel(state)) ...; m.EndLabel(state, ...); m.Wrap(state, w); ...
//               m.EndWord(state, w); }
//
// The states are made as passes ask for them, for one left edge and wrap width; other measures,
// or another font (the owner says so with Forget), make them anew. An edit keeps the states up to
// the edited word and makes the later ones again only until the flow stands where it stood before
// the edit with the same x and speaker: from there on every word lies as it lay, a whole number of
// lines lower or higher and perhaps in the other band, so the rest are moved instead of made.

#include <cstddef>
#include <cstdint>
#include <vector>
#include <qelcore/Strings.h>
#include <qelui/pictor/Pictor.h>

namespace qelmetadataui {

/// Added after every word and after every speaker label.
constexpr float kWordGap = 4.0f;

/// The brackets around a speaker label, localised and measured once for the process, in the font
/// of the first pass that lays out a label.
struct SpeakerBrackets {
  qelcore::U16String prefix;
  qelcore::U16String suffix;
  float prefixWidth = 0.0f;
  float suffixWidth = 0.0f;
};
SpeakerBrackets const& GetSpeakerBrackets(qelui::pictor::FontInterface const& font);

class TranscriptFlow {
 public:
  /// The flow before a word.
  struct State {
    float x = 0.0f;
    std::uint32_t line = 0;     // counted from the first line, 0
    std::uint32_t speaker = 0;  // the speaker of the word before (0: the empty text, or none)
    bool toggle = false;        // the band toggle
  };

  /// What the flow needs of the words: their number, and each one's speaker and widths.
  class Words {
   public:
    virtual std::size_t Count() = 0;
    virtual std::uint32_t Speaker(std::size_t index) = 0;
    virtual float Width(std::size_t index) = 0;
    virtual float SpeakerWidth(std::size_t index) = 0;
    virtual SpeakerBrackets const& Brackets() = 0;

   protected:
    ~Words() = default;
  };

  /// The flow's arithmetic, shared by the kept states and the pass that draws: every word lies
  /// where these steps put it, whether or not it or its label is drawn.
  struct Measures {
    float left = 0.0f;       // where lines begin
    float wrapWidth = 0.0f;  // a word whose end lies past it begins the next line

    bool operator==(Measures const& other) const {
      return left == other.left && wrapWidth == other.wrapWidth;
    }
    /// A label before a word of another speaker: after words of a speaker it begins a new line
    /// in the other band (returns true); after words without one it goes on on their line.
    bool BeginLabel(State& state) const;
    /// Past the label of speaker, speakerWidth wide, and its gap.
    void EndLabel(State& state, std::uint32_t speaker, float speakerWidth,
                  SpeakerBrackets const& brackets) const;
    /// A word that does not fit on its line, also one that begins it, begins the next.
    void Wrap(State& state, float width) const;
    /// Past the word and its gap.
    void EndWord(State& state, float width) const { state.x += width + kWordGap; }
  };

  /// Lays out with measures from now on; other measures than before forget every state.
  void Use(Measures const& measures);
  /// Forgets every state (the words were made again, or measured in another font).
  void Forget();

  /// The state before the word at index; index equal to the number of words gives the state
  /// after the last word, whose line is the last line.
  State const& Before(std::size_t index, Words& words);
  /// The first word whose line is line or a later one; the number of words when there is none.
  std::size_t FirstWordFrom(std::uint32_t line, Words& words);

  /// Edits, told with the word's index after the words changed: a word changed in place (its
  /// text, and so its width, or its speaker), a word added at index, the word at index removed.
  void WordChanged(std::size_t index);
  void WordInserted(std::size_t index);
  void WordRemoved(std::size_t index);

 private:
  /// Makes the states good up to the one before the word at through, and stops early once the
  /// last good state's line is untilLine or later.
  void Make(std::size_t through, std::uint32_t untilLine, Words& words);
  /// The states after the word at index no longer follow from the one before them.
  void Edited(std::size_t index);

  Measures measures_;
  /// The state before each word, and after the last. The first good_ are good. The rest are
  /// states from before the edits since, in runs that start at good_ and at each of runStarts_
  /// (ascending, all above good_): within a run every state follows from the one before it as the
  /// words now stand, so once the flow is found standing at one of them as it stood, the rest of
  /// the run is right but for a move by whole lines and perhaps into the other band.
  std::vector<State> states_;
  std::size_t good_ = 0;
  std::vector<std::size_t> runStarts_;
};

}  // namespace qelmetadataui
