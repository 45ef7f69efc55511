// The transcript view's selection, inline editing and word commands, driven as a person would:
// presses on words where the last paint drew them, typing into the inline editor, Return, and
// context-menu choices; every edit is checked in the markers written back into the XMP.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <boost/make_shared.hpp>
#include <boost/optional.hpp>
#include <boost/optional/optional_io.hpp>
#include <qelcore/Strings.h>
#include <qelmetadataui/TextTranscriptEditorView.h>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/ModalRunner.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

#include "support/MetadataFixtures.h"
#include "support/TranscriptFixtures.h"

namespace qelmetadataui {
namespace {

using qelcore::utility::UTF16to8;
using qelcore::utility::UTF8to16;
using qeltest::TranscriptWord;
using qelui::controls::UI_ScrollBar;
using qelui::controls::UI_TextEdit;
using qelui::dialogs::OS_Menu;
using qelui::pictor::RecordingSupplier;
using qelui::pictor::RecordingSurface;
using qelui::pictor::SurfaceCall;
using qelui::testing::ModalRunner;
using qelui::testing::ModalSession;
using qelui::testing::RootWindow;
using qelui::ui::PointT;
using qelui::ui::RectT;
using qelui::ui::UI_NodeManager;

/// A word of the fixture transcripts; times in milliseconds, which the track also counts in.
TranscriptWord Word(std::string text, long startMs, long durationMs, std::string speaker,
                    std::string primary = std::string(), std::string secondary = std::string()) {
  TranscriptWord word;
  word.text = std::move(text);
  word.speaker = std::move(speaker);
  word.startMs = startMs;
  word.durationMs = durationMs;
  word.primary = std::move(primary);
  word.secondary = std::move(secondary);
  return word;
}

/// A packet with one speech track holding words. A clip with a DocumentID keeps its word list
/// across its own edits; one without reloads at every change of its metadata.
std::string SpeechPacket(std::vector<TranscriptWord> const& words, bool withDocumentID = true) {
  std::string body = qeltest::SpeechTrackBody(words);
  if (!withDocumentID) {
    std::size_t const start = body.find("<xmpMM:DocumentID>");
    std::size_t const end = body.find("</xmpMM:DocumentID>");
    body.erase(start, end + std::string("</xmpMM:DocumentID>").size() - start);
  }
  return body;
}

/// A marker as the XMP holds it after the view wrote it.
struct Written {
  std::string text;
  std::string start;
  std::string duration;
  std::string speaker;
  std::string probability;
  std::string primary;
  std::string secondary;
};

std::vector<std::string> Texts(std::vector<Written> const& markers) {
  std::vector<std::string> texts;
  for (Written const& m : markers) texts.push_back(m.text);
  return texts;
}

/// The listeners' calls: the selected word's text, or none for null.
using Heard = std::vector<boost::optional<std::string>>;

class TranscriptEditingTest : public ::testing::Test {
 protected:
  static constexpr float kWidth = 400;
  static constexpr float kHeight = 200;

  TranscriptEditingTest() : window(RootWindow::Create(kWidth, kHeight, &supplier)) {
    ModalRunner::Clear();
  }
  ~TranscriptEditingTest() override {
    ModalRunner::Clear();
    UI_NodeManager::Get()->SetClipboardText(U16String());
  }

  /// Shows the transcript of a new provider over packet, listened to, and paints it.
  void Open(std::string const& packet) {
    provider = qeltest::ProviderFromPacket(packet);
    view = new TextTranscriptEditorView(provider);
    window->ChildPushBack(view);
    view->UI_SetLocalRectF(RectT<float>(0, 0, kWidth, kHeight));
    listener = boost::make_shared<TextTranscriptEditorView::SelectedWordFunction>(
        [this](WordInfo const* word) {
          heard.push_back(word ? boost::optional<std::string>(UTF16to8(word->text)) : boost::none);
        });
    view->NotifyOnSelectedWordChanged(listener);
    heard.clear();
    Paint();
  }
  void Open(std::vector<TranscriptWord> const& words) { Open(SpeechPacket(words)); }

  void Paint() {
    lastPaint =
        supplier.CreateRecordingSurface(static_cast<int>(kWidth), static_cast<int>(kHeight));
    window->Paint(lastPaint.get());
  }

  /// The window point inside the word's text as the last paint drew it (its first drawing).
  PointT<float> PointOfWord(std::string const& text) const {
    U16String const wanted = UTF8to16(text);
    for (SurfaceCall const& call : lastPaint->Calls(SurfaceCall::kDrawString)) {
      if (call.text == wanted) {
        PointT<float> const p = call.DevicePoint();
        return PointT<float>(p.x + 1, p.y - 4);
      }
    }
    ADD_FAILURE() << "the last paint drew no word " << text;
    return PointT<float>(-100, -100);
  }
  bool Drawn(std::string const& text) const {
    for (SurfaceCall const& call : lastPaint->Calls(SurfaceCall::kDrawString)) {
      if (call.text == UTF8to16(text)) return true;
    }
    return false;
  }

  void Click(std::string const& word) { window->Click(PointOfWord(word)); }
  /// Selects the word and opens its editor (a second press on the selected word).
  void Edit(std::string const& word) {
    Click(word);
    Paint();
    Click(word);
  }
  /// Opens the word's context menu and lets handler act on it.
  void ContextMenu(std::string const& word, ModalRunner::Handler const& handler) {
    ModalRunner::Queue(handler);
    window->Press(PointOfWord(word), qelui::ui::kMouseButton_Right);
    window->Release(PointOfWord(word), qelui::ui::kMouseButton_Right);
  }
  /// Chooses the item with that text from the word's context menu.
  void Choose(std::string const& word, std::string const& item) {
    bool chosen = false;
    ContextMenu(word, [&chosen, item](ModalSession& session) {
      chosen = session.ChooseText(UTF8to16(item));
    });
    EXPECT_TRUE(chosen) << "no enabled item " << item;
  }
  /// The items of the word's context menu, a disabled one in brackets, a separator as "-".
  std::vector<std::string> MenuOf(std::string const& word) {
    std::vector<std::string> items;
    ContextMenu(word, [&items](ModalSession& session) {
      for (OS_Menu::Item const& item : session.GetMenu()->GetItems()) {
        if (item.separator)
          items.push_back("-");
        else if (item.enabled)
          items.push_back(UTF16to8(item.text));
        else
          items.push_back("(" + UTF16to8(item.text) + ")");
      }
      session.Dismiss();
    });
    return items;
  }

  UI_TextEdit* Editor() const {
    for (std::size_t i = 0; i < view->ChildCount(); ++i) {
      if (auto* edit = dynamic_cast<UI_TextEdit*>(view->UI_GetChild(i))) return edit;
    }
    return nullptr;
  }
  bool Editing() const {
    return Editor()->UI_IsShown() && UI_NodeManager::Get()->GetKeyboardFocus() == Editor();
  }

  std::string SelectedText() const {
    WordInfo const* word = view->SelectedWord();
    return word ? UTF16to8(word->text) : std::string("<none>");
  }

  /// The speech track's markers as the provider's XMP now holds them.
  std::vector<Written> WrittenMarkers() const {
    std::vector<Written> markers;
    for (int i = 1;; ++i) {
      std::string const item = "Tracks[1]/xmpDM:markers[" + std::to_string(i) + "]/xmpDM:";
      auto field = [&](std::string const& name) {
        return qeltest::TextAt(
            provider, qeltest::MakePath(qelmetadata::kStandardSchema_XMPDynamicMedia, item + name));
      };
      Written m;
      m.start = field("startTime");
      if (m.start.empty()) break;
      m.text = field("name");
      m.duration = field("duration");
      m.speaker = field("speaker");
      m.probability = field("probability");
      for (int k = 1;; ++k) {
        std::string const param = "cuePointParams[" + std::to_string(k) + "]/xmpDM:";
        std::string const key = field(param + "key");
        if (key.empty()) break;
        (key == "primary" ? m.primary : m.secondary) = field(param + "value");
      }
      markers.push_back(m);
    }
    return markers;
  }

  qeltest::ScopedMetadataFramework framework;
  RecordingSupplier supplier;
  qelui::testing::RootWindowP window;
  boost::shared_ptr<qelmetadata::PacketProvider> provider;
  boost::intrusive_ptr<TextTranscriptEditorView> view;
  TextTranscriptEditorView::SelectedWordListener listener;
  Heard heard;
  boost::intrusive_ptr<RecordingSurface> lastPaint;
};

std::vector<TranscriptWord> const kFourWords = {
    Word("Morning", 0, 10, "Anna"), Word("from", 12, 5, "Anna"), Word("the", 17, 4, "Anna"),
    Word("pier", 25, 8, "Anna")};

// ---- Selection and the listeners ----------------------------------------------------------------

TEST_F(TranscriptEditingTest, APressSelectsTheWordUnderItAndTellsTheListeners) {
  Open(kFourWords);
  Click("from");
  EXPECT_EQ(SelectedText(), "from");
  EXPECT_FALSE(Editing());
  EXPECT_EQ(heard, (Heard{std::string("from")}));
  EXPECT_EQ(view->SelectedWord()->start, qeltest::Ms(12));
  EXPECT_EQ(view->SelectedWord()->probability, 80);

  // A press away from every word clears the selection.
  window->Click(PointT<float>(kWidth / 2, kHeight - 20));
  EXPECT_EQ(SelectedText(), "<none>");
  EXPECT_EQ(heard.back(), boost::none);
}

TEST_F(TranscriptEditingTest, ASecondPressOnTheSelectedWordOpensItsEditor) {
  Open(kFourWords);
  Click("the");
  EXPECT_FALSE(Editing());
  Paint();
  Click("the");
  EXPECT_TRUE(Editing());
  EXPECT_EQ(Editor()->GetValue(), u"the");
  // The selection did not change: nobody is told again.
  EXPECT_EQ(heard.size(), 1u);

  // While editing, a double click on another word moves the editor there.
  window->Press(PointOfWord("pier"), qelui::ui::kMouseButton_Left, 2);
  window->Release(PointOfWord("pier"));
  EXPECT_EQ(SelectedText(), "pier");
  EXPECT_TRUE(Editing());
  EXPECT_EQ(Editor()->GetValue(), u"pier");
}

// The view sees presses aimed at its children first: a context press on the shown editor, which
// lies over the word being edited, opens that word's menu.
TEST_F(TranscriptEditingTest, AContextPressOnTheEditorOpensTheWordsMenu) {
  Open(kFourWords);
  Edit("from");
  Paint();
  ASSERT_TRUE(Editor()->UI_IsShown());
  PointT<float> const onEditor = RootWindow::PointIn(Editor());
  bool chosen = false;
  ModalRunner::Queue(
      [&chosen](ModalSession& session) { chosen = session.ChooseText(u"Delete Word"); });
  window->Press(onEditor, qelui::ui::kMouseButton_Right);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(Texts(WrittenMarkers()), (std::vector<std::string>{"Morning", "the", "pier"}));
}

// Where words overlap, a word inserted after one cannot stand right after it in start order: the
// new word is the one selected and written as edited, and its neighbours keep their state.
TEST_F(TranscriptEditingTest, AWordInsertedAmongOverlappingWordsIsTheOneSelected) {
  Open({Word("over", 0, 10, "A"), Word("lap", 5, 10, "A"), Word("end", 30, 5, "A")});
  Choose("over", "Insert Word After");
  std::vector<Written> const written = WrittenMarkers();
  ASSERT_EQ(Texts(written), (std::vector<std::string>{"over", "lap", "(User String)", "end"}));
  EXPECT_EQ(written[2].start, "10");
  EXPECT_EQ(written[2].probability, "-1");
  EXPECT_EQ(written[0].probability, "80");
  EXPECT_EQ(written[1].probability, "80");
  EXPECT_EQ(SelectedText(), "(User String)");
  EXPECT_TRUE(Editing());
}

TEST_F(TranscriptEditingTest, SelectedWordBoundsFollowTheNeighbours) {
  Open(kFourWords);
  EXPECT_EQ(view->SelectedWordMinStartTime(), qelmediatypes::kTime_Invalid);
  EXPECT_EQ(view->SelectedWordMaxStartTime(), qelmediatypes::kTime_Invalid);
  EXPECT_EQ(view->SelectedWordMaxDuration(), qelmediatypes::kTime_Invalid);
  EXPECT_EQ(view->SelectedWordMinDuration(), qelmediatypes::kTime_Zero);

  struct Row {
    char const* word;
    TickTime minStart, maxStart, maxDuration;
  } const rows[] = {
      {"Morning", qelmediatypes::kTime_Zero, qeltest::Ms(12 - 10), qeltest::Ms(12)},
      {"the", qeltest::Ms(17), qeltest::Ms(25 - 4), qeltest::Ms(25 - 17)},
      {"pier", qeltest::Ms(21), qelmediatypes::kTime_Max, qelmediatypes::kTime_Max},
  };
  for (Row const& row : rows) {
    Click(row.word);
    EXPECT_EQ(view->SelectedWordMinStartTime(), row.minStart) << row.word;
    EXPECT_EQ(view->SelectedWordMaxStartTime(), row.maxStart) << row.word;
    EXPECT_EQ(view->SelectedWordMaxDuration(), row.maxDuration) << row.word;
    EXPECT_EQ(view->SelectedWordMinDuration(), qelmediatypes::kTime_Zero) << row.word;
    Paint();
  }
}

TEST_F(TranscriptEditingTest, ListenersAreCalledOncePerRegistrationAndEmptiedOnesAreDropped) {
  Open(kFourWords);
  int calls = 0;
  auto const counting = boost::make_shared<TextTranscriptEditorView::SelectedWordFunction>(
      [&calls](WordInfo const*) { ++calls; });
  view->NotifyOnSelectedWordChanged(counting);
  view->NotifyOnSelectedWordChanged(counting);
  Click("from");
  EXPECT_EQ(calls, 2);

  // Emptied in place by the host: skipped at once, and let go at the next registration.
  long const held = counting.use_count();
  counting->clear();
  Paint();
  Click("pier");
  EXPECT_EQ(calls, 2);
  view->NotifyOnSelectedWordChanged(
      boost::make_shared<TextTranscriptEditorView::SelectedWordFunction>());
  EXPECT_EQ(counting.use_count(), held - 2);
  EXPECT_EQ(heard, (Heard{std::string("from"), std::string("pier")}));
}

// ---- The inline editor --------------------------------------------------------------------------

TEST_F(TranscriptEditingTest, ReturnWritesTheTypedTextAsAnEditedWord) {
  Open(kFourWords);
  Edit("pier");
  Editor()->SelectAll();
  window->Type(u"quay");
  EXPECT_EQ(WrittenMarkers()[3].text, "pier");  // pending until committed
  window->Key(qelui::ui::kKeyCode_Return);

  std::vector<Written> const written = WrittenMarkers();
  ASSERT_EQ(Texts(written), (std::vector<std::string>{"Morning", "from", "the", "quay"}));
  EXPECT_EQ(written[3].probability, "-1");
  EXPECT_EQ(written[3].start, "25");
  EXPECT_EQ(written[3].duration, "8");
  EXPECT_EQ(written[3].speaker, "Anna");
  EXPECT_EQ(written[2].probability, "80");
  // The view kept its list through its own save: the word stays selected and in its editor.
  EXPECT_EQ(SelectedText(), "quay");
  EXPECT_EQ(view->SelectedWord()->probability, -1);
  EXPECT_TRUE(Editing());
  EXPECT_EQ(heard.back(), boost::optional<std::string>("quay"));
}

TEST_F(TranscriptEditingTest, APendingEditGoesToTheWordBeingLeft) {
  Open(kFourWords);
  Edit("from");
  Editor()->SelectAll();
  window->Type(u"off");
  Paint();
  Click("pier");
  EXPECT_EQ(Texts(WrittenMarkers()), (std::vector<std::string>{"Morning", "off", "the", "pier"}));
  EXPECT_EQ(WrittenMarkers()[1].probability, "-1");
  EXPECT_EQ(SelectedText(), "pier");
  EXPECT_FALSE(Editing());
}

TEST_F(TranscriptEditingTest, EscapeWritesNothing) {
  Open(kFourWords);
  Edit("from");
  Editor()->SelectAll();
  window->Type(u"off");
  window->Key(qelui::ui::kKeyCode_Escape);
  EXPECT_EQ(Texts(WrittenMarkers()), (std::vector<std::string>{"Morning", "from", "the", "pier"}));
  EXPECT_EQ(SelectedText(), "from");
}

TEST_F(TranscriptEditingTest, AnEmptiedTextDeletesTheWord) {
  Open(kFourWords);
  Edit("the");
  Editor()->SelectAll();
  window->Key(qelui::ui::kKeyCode_Backspace);
  window->Key(qelui::ui::kKeyCode_Return);
  EXPECT_EQ(Texts(WrittenMarkers()), (std::vector<std::string>{"Morning", "from", "pier"}));
  EXPECT_EQ(SelectedText(), "<none>");
  EXPECT_EQ(heard.back(), boost::none);
}

// A word whose text is empty is shown in the editor as empty: passing over it (as playback
// selecting words by time does) is no edit and must neither delete it nor write the clip.
TEST_F(TranscriptEditingTest, PassingOverAWordWithoutTextKeepsIt) {
  Open({Word("um", 0, 5, "A"), Word("", 6, 2, "A"), Word("pier", 10, 5, "A")});
  view->SelectWordAtTimecode(qeltest::Ms(7), true);
  ASSERT_EQ(SelectedText(), "");
  view->SelectWordAtTimecode(qeltest::Ms(11), true);
  EXPECT_EQ(SelectedText(), "pier");
  std::vector<Written> const written = WrittenMarkers();
  ASSERT_EQ(Texts(written), (std::vector<std::string>{"um", "", "pier"}));
  EXPECT_EQ(written[1].probability, "80");
  EXPECT_EQ(heard, (Heard{std::string(""), std::string("pier")}));
}

// Pasted text is whatever the clipboard holds: the editor keeps one line of it, and a text that
// the XMP cannot hold is refused whole, leaving the word and every other word as they were.
TEST_F(TranscriptEditingTest, PastedTextIsStoredOnlyWhenTheXMPCanHoldIt) {
  struct Row {
    std::u16string clipboard;
    std::vector<std::string> written;
    std::string shown;
  } const rows[] = {
      {u"New York\nCity", {"Morning", "New York", "the", "pier"}, "New York"},
      {u"b\u00E4r \U0001F600",
       {"Morning", "b\u00E4r \U0001F600", "the", "pier"},
       "b\u00E4r \U0001F600"},
      {u"bell\u0007", {"Morning", "from", "the", "pier"}, "from"},
      {u"x\uFFFF", {"Morning", "from", "the", "pier"}, "from"},
  };
  for (Row const& row : rows) {
    Open(kFourWords);
    Edit("from");
    UI_NodeManager::Get()->SetClipboardText(row.clipboard);
    Editor()->SelectAll();
    Editor()->Paste();
    window->Key(qelui::ui::kKeyCode_Return);
    EXPECT_EQ(Texts(WrittenMarkers()), row.written) << UTF16to8(row.clipboard);
    EXPECT_EQ(SelectedText(), row.shown);
    EXPECT_EQ(UTF16to8(Editor()->GetValue()), row.shown);
    window->ChildRemove(view.get());
  }
}

// ---- Context menu -------------------------------------------------------------------------------

TEST_F(TranscriptEditingTest, TheMenuOffersWhatTheWordAllows) {
  Open({Word("harder", 0, 10, "A", "harbour", "harder"), Word("ferry", 12, 10, "A", "", "fairy"),
        Word("leaves", 24, 10, "A")});
  EXPECT_EQ(
      MenuOf("harder"),
      (std::vector<std::string>{"harbour", "-", "(Insert Word Before)", "Insert Word After",
                                "Delete Word", "Merge With Next Word", "(Merge With Previous Word)",
                                "-", "(Cut)", "Copy", "(Paste)", "-", "Copy All"}));
  Paint();
  EXPECT_EQ(MenuOf("ferry"), (std::vector<std::string>{
                                 "fairy", "-", "Insert Word Before", "Insert Word After",
                                 "Delete Word", "Merge With Next Word", "Merge With Previous Word",
                                 "-", "(Cut)", "Copy", "(Paste)", "-", "Copy All"}));
  Paint();
  EXPECT_EQ(MenuOf("leaves"),
            (std::vector<std::string>{"Insert Word Before", "(Insert Word After)", "Delete Word",
                                      "(Merge With Next Word)", "Merge With Previous Word", "-",
                                      "(Cut)", "Copy", "(Paste)", "-", "Copy All"}));
  // In the shown editor with a selection and a filled clipboard, cut and paste are offered too.
  Paint();
  Edit("ferry");
  Editor()->SelectAll();
  UI_NodeManager::Get()->SetClipboardText(u"boat");
  std::vector<std::string> const editing = MenuOf("ferry");
  EXPECT_EQ(std::vector<std::string>(editing.end() - 6, editing.end()),
            (std::vector<std::string>{"-", "Cut", "Copy", "Paste", "-", "Copy All"}));
}

TEST_F(TranscriptEditingTest, ChoosingAnAlternativeReplacesTheText) {
  Open({Word("harder", 0, 10, "A", "harbour", "hardy"), Word("ferry", 12, 10, "A")});
  Choose("harder", "harbour");
  std::vector<Written> const written = WrittenMarkers();
  EXPECT_EQ(Texts(written), (std::vector<std::string>{"harbour", "ferry"}));
  EXPECT_EQ(written[0].probability, "-1");
  // The alternatives stay with the word.
  EXPECT_EQ(written[0].primary, "harbour");
  EXPECT_EQ(written[0].secondary, "hardy");
  EXPECT_EQ(heard.back(), boost::optional<std::string>("harbour"));
}

TEST_F(TranscriptEditingTest, InsertingBeforeATouchingWordMakesAZeroLengthWordBeingEdited) {
  Open(kFourWords);
  Choose("the", "Insert Word Before");
  std::vector<Written> const written = WrittenMarkers();
  ASSERT_EQ(Texts(written),
            (std::vector<std::string>{"Morning", "from", "(User String)", "the", "pier"}));
  EXPECT_EQ(written[2].start, "17");
  EXPECT_EQ(written[2].duration, "0");
  EXPECT_EQ(written[2].probability, "-1");
  EXPECT_EQ(written[2].speaker, "Anna");
  EXPECT_EQ(SelectedText(), "(User String)");
  EXPECT_TRUE(Editing());
  EXPECT_EQ(Editor()->GetSelectedText(), u"(User String)");
  EXPECT_EQ(heard.back(), boost::optional<std::string>("(User String)"));

  // Typing replaces the placeholder.
  window->Type(u"of");
  window->Key(qelui::ui::kKeyCode_Return);
  EXPECT_EQ(Texts(WrittenMarkers()),
            (std::vector<std::string>{"Morning", "from", "of", "the", "pier"}));
}

TEST_F(TranscriptEditingTest, InsertingAfterAWordFillsTheGapToTheNext) {
  Open(kFourWords);
  Choose("the", "Insert Word After");
  std::vector<Written> const written = WrittenMarkers();
  ASSERT_EQ(Texts(written),
            (std::vector<std::string>{"Morning", "from", "the", "(User String)", "pier"}));
  EXPECT_EQ(written[3].start, "21");
  EXPECT_EQ(written[3].duration, "4");
  EXPECT_EQ(SelectedText(), "(User String)");
  EXPECT_TRUE(Editing());
}

TEST_F(TranscriptEditingTest, MergingWithTheNextWordJoinsTextAndTime) {
  Open({Word("New", 0, 6, "A", "Knew", "Gnu"), Word("York", 7, 9, "A", "Yolk"),
        Word("ferry", 20, 5, "A")});
  Choose("New", "Merge With Next Word");
  std::vector<Written> const written = WrittenMarkers();
  ASSERT_EQ(Texts(written), (std::vector<std::string>{"NewYork", "ferry"}));
  EXPECT_EQ(written[0].start, "0");
  EXPECT_EQ(written[0].duration, "16");
  EXPECT_EQ(written[0].probability, "-1");
  EXPECT_EQ(written[0].primary, "");
  EXPECT_EQ(written[0].secondary, "");
  EXPECT_EQ(SelectedText(), "NewYork");
  EXPECT_EQ(heard.back(), boost::optional<std::string>("NewYork"));
}

TEST_F(TranscriptEditingTest, MergingWithThePreviousWordJoinsIntoIt) {
  Open({Word("ferry", 0, 5, "A"), Word("New", 10, 6, "A", "Knew"), Word("York", 17, 9, "A")});
  Choose("York", "Merge With Previous Word");
  std::vector<Written> const written = WrittenMarkers();
  ASSERT_EQ(Texts(written), (std::vector<std::string>{"ferry", "NewYork"}));
  EXPECT_EQ(written[1].start, "10");
  EXPECT_EQ(written[1].duration, "16");
  EXPECT_EQ(written[1].primary, "");
  EXPECT_EQ(SelectedText(), "NewYork");
}

TEST_F(TranscriptEditingTest, MergingAWordWhosePendingTextIsEmptyOnlyDeletesIt) {
  Open({Word("New", 0, 6, "A"), Word("York", 7, 9, "A"), Word("ferry", 20, 5, "A")});
  Edit("New");
  Editor()->SelectAll();
  window->Key(qelui::ui::kKeyCode_Delete);
  Choose("New", "Merge With Next Word");
  EXPECT_EQ(Texts(WrittenMarkers()), (std::vector<std::string>{"York", "ferry"}));
  EXPECT_EQ(WrittenMarkers()[0].probability, "80");
  EXPECT_EQ(SelectedText(), "<none>");
}

// A command on the word being edited: inserting and merging with the next word write the typed
// text first; deleting and merging with the previous word drop it.
TEST_F(TranscriptEditingTest, CommandsApplyOrDropThePendingText) {
  struct Row {
    char const* item;
    std::vector<std::string> written;
  } const rows[] = {
      {"Insert Word Before", {"Morning", "from", "(User String)", "zap", "pier"}},
      {"Insert Word After", {"Morning", "from", "zap", "(User String)", "pier"}},
      {"Merge With Next Word", {"Morning", "from", "zappier"}},
      {"Delete Word", {"Morning", "from", "pier"}},
      {"Merge With Previous Word", {"Morning", "fromthe", "pier"}},
  };
  for (Row const& row : rows) {
    Open(kFourWords);
    Edit("the");
    Editor()->SelectAll();
    window->Type(u"zap");
    Choose("the", row.item);
    EXPECT_EQ(Texts(WrittenMarkers()), row.written) << row.item;
    window->ChildRemove(view.get());
  }
}

TEST_F(TranscriptEditingTest, DeletingTheLastWordLeavesAnEmptyTrack) {
  Open({Word("Alone", 0, 10, "A")});
  Choose("Alone", "Delete Word");
  EXPECT_TRUE(WrittenMarkers().empty());
  EXPECT_EQ(SelectedText(), "<none>");
  EXPECT_EQ(heard, (Heard{std::string("Alone"), boost::none}));
  Paint();
  EXPECT_FALSE(Drawn("Alone"));
}

// A deleted word is gone from the screen at once: the next paint draws every word that is left,
// and a press where it was drawn, before any paint, does not reach it.
TEST_F(TranscriptEditingTest, ADeletedWordCannotBeScrolledToOrPressed) {
  Open(kFourWords);
  Choose("from", "Delete Word");
  Paint();
  for (char const* word : {"Morning", "the", "pier"}) EXPECT_TRUE(Drawn(word)) << word;
  EXPECT_FALSE(Drawn("from"));

  PointT<float> const where = PointOfWord("the");
  Choose("the", "Delete Word");
  window->Click(where);
  EXPECT_EQ(SelectedText(), "pier");
  EXPECT_EQ(Texts(WrittenMarkers()), (std::vector<std::string>{"Morning", "pier"}));
}

TEST_F(TranscriptEditingTest, AContextPressAwayFromTheWordsOpensNoMenu) {
  Open(kFourWords);
  Click("the");
  ModalRunner::Clear();
  window->Press(PointT<float>(kWidth / 2, kHeight - 20), qelui::ui::kMouseButton_Right);
  EXPECT_TRUE(ModalRunner::History().empty());
  EXPECT_EQ(SelectedText(), "the");
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(TranscriptEditingTest, CutCopyAndPasteWorkOnTheEditorsText) {
  Open(kFourWords);
  // With the editor hidden, Copy takes the whole word.
  Click("pier");
  Paint();
  Choose("pier", "Copy");
  EXPECT_EQ(UI_NodeManager::Get()->GetClipboardText(), u"pier");

  Paint();
  Edit("Morning");
  Editor()->SetSelection(0, 4);
  Choose("Morning", "Cut");
  EXPECT_EQ(UI_NodeManager::Get()->GetClipboardText(), u"Morn");
  EXPECT_EQ(Editor()->GetValue(), u"ing");
  Editor()->SetSelection(3, 3);
  Choose("Morning", "Paste");
  EXPECT_EQ(Editor()->GetValue(), u"ingMorn");
  EXPECT_EQ(WrittenMarkers()[0].text, "Morning");  // pending until committed
  window->Key(qelui::ui::kKeyCode_Return);
  EXPECT_EQ(WrittenMarkers()[0].text, "ingMorn");
}

TEST_F(TranscriptEditingTest, CopyAllPutsTheTranscriptWithSpeakerLinesOnTheClipboard) {
  struct Row {
    std::vector<TranscriptWord> words;
    std::u16string text;
  } const rows[] = {
      {{Word("a", 0, 2, "S1"), Word("b", 3, 2, "S1"), Word("c", 6, 2, "S2")}, u"[S1] a b \n[S2] c"},
      {{Word("a", 0, 2, ""), Word("b", 3, 2, ""), Word("c", 6, 2, "")}, u"a b c"},
      {{Word("a", 0, 2, ""), Word("b", 3, 2, "S1"), Word("c", 6, 2, "")}, u"a [S1] b \n[] c"},
  };
  for (Row const& row : rows) {
    Open(row.words);
    Choose("b", "Copy All");
    EXPECT_EQ(UI_NodeManager::Get()->GetClipboardText(), row.text);
    window->ChildRemove(view.get());
  }
}

// ---- Reloads inside an edit
// -----------------------------------------------------------------------

// A clip without DocumentID reloads its word list at every change of its metadata, so also while
// the view writes its own edit: every edit is written as the track held it, and the view goes on
// with the reloaded list (no word selected).
TEST_F(TranscriptEditingTest, EditsOfAClipThatReloadsOnEveryChangeAreWritten) {
  Open(SpeechPacket(kFourWords, false));
  Edit("from");
  Editor()->SelectAll();
  window->Type(u"off");
  window->Key(qelui::ui::kKeyCode_Return);
  EXPECT_EQ(Texts(WrittenMarkers()), (std::vector<std::string>{"Morning", "off", "the", "pier"}));
  EXPECT_EQ(SelectedText(), "<none>");
  EXPECT_EQ(heard.back(), boost::none);

  // Leaving a word with a pending edit: the edit is written, and the reload ends the selection.
  Paint();
  Edit("the");
  Editor()->SelectAll();
  window->Type(u"a");
  Click("pier");
  EXPECT_EQ(Texts(WrittenMarkers()), (std::vector<std::string>{"Morning", "off", "a", "pier"}));
  EXPECT_EQ(SelectedText(), "<none>");

  Paint();
  Choose("pier", "Insert Word Before");
  EXPECT_EQ(Texts(WrittenMarkers()),
            (std::vector<std::string>{"Morning", "off", "a", "(User String)", "pier"}));
  Paint();
  Choose("Morning", "Merge With Next Word");
  EXPECT_EQ(Texts(WrittenMarkers()),
            (std::vector<std::string>{"Morningoff", "a", "(User String)", "pier"}));
  Paint();
  Choose("pier", "Merge With Previous Word");
  EXPECT_EQ(Texts(WrittenMarkers()),
            (std::vector<std::string>{"Morningoff", "a", "(User String)pier"}));
  Paint();
  Choose("a", "Delete Word");
  EXPECT_EQ(Texts(WrittenMarkers()), (std::vector<std::string>{"Morningoff", "(User String)pier"}));
  EXPECT_EQ(SelectedText(), "<none>");
}

// ---- Wheel --------------------------------------------------------------------------------------

TEST_F(TranscriptEditingTest, TheWheelScrollsTheTranscript) {
  Open(qeltest::NumberedWords(300));
  Paint();
  UI_ScrollBar* bar = nullptr;
  for (std::size_t i = 0; i < view->ChildCount(); ++i) {
    if (auto* b = dynamic_cast<UI_ScrollBar*>(view->UI_GetChild(i))) bar = b;
  }
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsScrollable());
  float const top = bar->GetValue().first;
  // Part of a notch still scrolls towards the end.
  window->Wheel(PointT<float>(50, 50), 0.5f);
  EXPECT_GT(bar->GetValue().first, top);
  float const moved = bar->GetValue().first;
  window->Wheel(PointT<float>(50, 50), -0.5f);
  EXPECT_LT(bar->GetValue().first, moved);
}

// ---- Repainting and searching after edits -------------------------------------------------------

std::vector<TranscriptWord> const kCrossing = {
    Word("Morning", 0, 10, "Anna"),   Word("from", 12, 5, "Anna"),
    Word("the", 17, 4, "Anna"),       Word("pier", 25, 8, "Anna", "peer", "pyre"),
    Word("we", 40, 5, "Bruno"),       Word("crossed", 50, 10, "Bruno"),
    Word("over", 62, 6, "Bruno"),     Word("to", 70, 3, "Bruno"),
    Word("the", 75, 3, "Bruno"),      Word("island", 80, 9, "Bruno"),
    Word("before", 92, 8, "Anna"),    Word("noon", 101, 7, "Anna")};

// Every edit changes what the layout reads of a marker; the paint after it must draw what a view
// reading the written metadata afresh draws: texts, where they wrap, labels, bands and marks.
TEST_F(TranscriptEditingTest, AfterEachEditThePaintDrawsWhatAFreshViewOfTheMetadataDraws) {
  struct Case {
    char const* name;
    std::function<void()> edit;
  };
  std::vector<Case> const cases = {
      {"typing a longer text",
       [this] {
         Edit("from");
         Editor()->SelectAll();
         window->Type(u"fromthebeginningofthecrossing");
         window->Key(qelui::ui::kKeyCode_Return);
       }},
      {"choosing an alternative", [this] { Choose("pier", "pyre"); }},
      {"inserting a word before", [this] { Choose("crossed", "Insert Word Before"); }},
      {"inserting a word after", [this] { Choose("island", "Insert Word After"); }},
      {"deleting a word", [this] { Choose("over", "Delete Word"); }},
      {"deleting the first word of a speaker", [this] { Choose("we", "Delete Word"); }},
      {"merging with the next word", [this] { Choose("to", "Merge With Next Word"); }},
      {"merging with the previous word", [this] { Choose("noon", "Merge With Previous Word"); }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    if (view) window->ChildRemove(view.get());
    Open(kCrossing);
    std::vector<std::string> const before = qeltest::VisibleDrawingOf(*lastPaint);
    c.edit();
    window->Click(PointT<float>(kWidth / 2, kHeight - 20));  // away from the words
    ASSERT_EQ(view->SelectedWord(), nullptr);
    Paint();
    std::vector<std::string> const edited = qeltest::VisibleDrawingOf(*lastPaint);
    EXPECT_NE(edited, before);

    window->ChildRemove(view.get());
    boost::intrusive_ptr<TextTranscriptEditorView> const fresh(
        new TextTranscriptEditorView(provider));
    window->ChildPushBack(fresh);
    fresh->UI_SetLocalRectF(RectT<float>(0, 0, kWidth, kHeight));
    Paint();  // the first paint after a load lays out twice
    Paint();
    EXPECT_EQ(edited, qeltest::VisibleDrawingOf(*lastPaint));
    window->ChildRemove(fresh.get());
    window->ChildPushBack(view);
  }
}

TEST_F(TranscriptEditingTest, SearchesStepThroughTheWordsAsTheEditsLeftThem) {
  Open(kFourWords);
  Edit("the");
  Editor()->SelectAll();
  window->Type(u"Harbour");
  window->Key(qelui::ui::kKeyCode_Return);
  Paint();
  Choose("from", "Delete Word");
  Paint();
  Choose("pier", "Insert Word Before");
  window->Type(u"Rope");
  window->Key(qelui::ui::kKeyCode_Return);
  ASSERT_EQ(Texts(WrittenMarkers()),
            (std::vector<std::string>{"Morning", "Harbour", "Rope", "pier"}));

  view->SetCurrentSearchTerm(u"R");
  std::vector<std::string> backward;
  while (view->SelectPreviousSearchOccurrence()) backward.push_back(SelectedText());
  EXPECT_EQ(backward, (std::vector<std::string>{"pier", "Rope", "Harbour", "Morning"}));
  view->SelectWordAtTimecode(qeltest::Ms(0), true);
  std::vector<std::string> forward;
  while (view->SelectNextSearchOccurrence()) forward.push_back(SelectedText());
  EXPECT_EQ(forward, (std::vector<std::string>{"Harbour", "Rope", "pier"}));

  // The old texts are gone from the search as from the track.
  for (char16_t const* gone : {u"the", u"from", u"user"}) {
    view->SetCurrentSearchTerm(gone);
    EXPECT_FALSE(view->HasPreviousSearchOccurrence()) << UTF16to8(gone);
  }
}

}  // namespace
}  // namespace qelmetadataui
