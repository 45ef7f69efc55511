// The interactive part of the transcript view: the selection and what a change of it does, the
// inline editor of the selected word, the word commands of the context menu, the mouse, and the
// host's selected-word callbacks.
//
//   selection     SelectMarker, RefreshSelectedWord, SyncEditorWithSelection, the time bounds
//   listeners     NotifyOnSelectedWordChanged
//   editing       BeginEdit, CommitPendingEdit, SetSelectedWordText, StoreSelectedWord
//   commands      insert, delete, merge, the context menu, Copy All
//   mouse         WordAtPoint, UI_DoPreMouseEvent, UI_DoMouseEvent
//
// Every edit changes the speech track's markers in place and then writes them with
// CommitTrackChanges. That call ends an update access, so the provider may call OnMetadataChanged
// before it returns, and a reload there replaces the temporal document and with it every marker
// iterator taken before. An operation that goes on after a commit holds a reference to the
// document it started on, so that the old markers stay alive, and ends when the view's document
// is no longer that one: the reload has already refreshed the selection and told the listeners.

#include <qelmetadataui/TextTranscriptEditorView.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_TextEdit.h>
#include <qelui/dialogs/ContextMenu.h>
#include <qelui/ui/UI_NodeManager.h>
#include "binding/CoreGlue.h"
#include "timedtext/TranscriptText.h"

namespace qelmetadataui {

namespace {

using qelcore::utility::UTF16to8;
using qelcore::utility::UTF8to16;

// Context-menu command ids.
enum WordCommand {
  kCommand_Primary = 1,
  kCommand_Secondary = 2,
  kCommand_InsertWordBefore = 3,
  kCommand_InsertWordAfter = 4,
  kCommand_DeleteWord = 5,
  kCommand_MergeWithNextWord = 6,
  kCommand_MergeWithPreviousWord = 7,
  kCommand_Cut = 8,
  kCommand_Copy = 9,
  kCommand_Paste = 10,
  kCommand_CopyAll = 11
};

struct MenuTexts {
  U16String insertBefore =
      LocalizeString("$$$/qelmetadataui/TextTranscriptView/InsertWordBefore=Insert Word Before");
  U16String insertAfter =
      LocalizeString("$$$/qelmetadataui/TextTranscriptView/InsertWordAfter=Insert Word After");
  U16String deleteWord =
      LocalizeString("$$$/qelmetadataui/TextTranscriptView/DeleteWord=Delete Word");
  U16String mergeNext =
      LocalizeString("$$$/qelmetadataui/TextTranscriptView/MergeWithNextWord=Merge With Next Word");
  U16String mergePrevious = LocalizeString(
      "$$$/qelmetadataui/TextTranscriptView/MergeWithPreviousWord=Merge With Previous Word");
  U16String cut = LocalizeString("$$$/qelmetadataui/TextTranscriptView/Cut=Cut");
  U16String copy = LocalizeString("$$$/qelmetadataui/TextTranscriptView/Copy=Copy");
  U16String paste = LocalizeString("$$$/qelmetadataui/TextTranscriptView/Paste=Paste");
  U16String copyAll = LocalizeString("$$$/qelmetadataui/TextTranscriptView/CopyAll=Copy All");
};

MenuTexts const& GetMenuTexts() {
  static MenuTexts const texts;
  return texts;
}

U16String const& EmptyWordText() {
  static U16String const text =
      LocalizeString("$$$/qelmetadataui/TextTranscriptView/EmptyWord=(User String)");
  return text;
}

// Whether XMP can hold text: no C0 control characters but tab, line feed and carriage return, and
// neither U+FFFE nor U+FFFF (the toolkit refuses such values). Lone surrogates are no obstacle:
// they become U+FFFD on the way to UTF-8.
bool IsStorableText(U16String const& text) {
  for (char16_t const c : text) {
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Selection

bool TextTranscriptEditorView::HasSelectedWord() const {
  return speechTrack != nullptr && selectedMarker != speechTrack->MarkerListIteratorEnd();
}

bool TextTranscriptEditorView::SelectMarker(MarkerListIterator marker, bool notify) {
  if (speechTrack == nullptr || marker == selectedMarker) return false;
  boost::shared_ptr<XMPDocOpsTemporal> const document = temporalDoc;
  CommitPendingEdit();
  // The pending edit was written; a reload then has replaced the track, cleared the selection
  // and told the listeners, and marker belongs to a track that is gone.
  if (temporalDoc != document) return true;
  selectedMarker = marker;
  RefreshSelectedWord(notify);
  return true;
}

void TextTranscriptEditorView::RefreshSelectedWord(bool notify) {
  if (HasSelectedWord()) {
    selectedWordInfo = MarkerToWordInfo(selectedMarker->second);
    scrollAnchor = selectedMarker;
  } else {
    selectedWordInfo = boost::none;
  }
  UI_Invalidate(nullptr, 0);
  SyncEditorWithSelection(notify);
}

void TextTranscriptEditorView::SyncEditorWithSelection(bool notify) {
  if (selectedWordInfo && wordEditor) {
    wordEditor->SetValue(selectedWordInfo->text);
    if (wordEditor->UI_IsShown())
      wordEditor->SetSelection(0, 0);
    else
      wordEditor->SelectAll();
  }
  if (!notify) return;
  // A copy of the list: a listener may register another one, which prunes the list.
  std::list<SelectedWordListener> const listeners = selectedWordListeners;
  for (SelectedWordListener const& listener : listeners) {
    if (!listener || !*listener) continue;
    // Called as a copy, so that a listener that empties itself in place keeps running.
    boost::function<void(WordInfo const*)> const function = *listener;
    function(SelectedWord());
  }
}

WordInfo const* TextTranscriptEditorView::SelectedWord() const {
  return selectedWordInfo ? &*selectedWordInfo : nullptr;
}

TickTime TextTranscriptEditorView::SelectedWordMinStartTime() const {
  if (!HasSelectedWord()) return qelmediatypes::kTime_Invalid;
  if (selectedMarker == speechTrack->MarkerListIteratorBegin()) return qelmediatypes::kTime_Zero;
  return MarkerEndTime(std::prev(selectedMarker)->second);
}

TickTime TextTranscriptEditorView::SelectedWordMaxStartTime() const {
  if (!HasSelectedWord()) return qelmediatypes::kTime_Invalid;
  MarkerListIterator const next = std::next(selectedMarker);
  if (next == speechTrack->MarkerListIteratorEnd()) return qelmediatypes::kTime_Max;
  return MarkerStartTime(next->second) - MarkerDuration(selectedMarker->second);
}

TickTime TextTranscriptEditorView::SelectedWordMinDuration() const {
  return qelmediatypes::kTime_Zero;
}

TickTime TextTranscriptEditorView::SelectedWordMaxDuration() const {
  if (!HasSelectedWord()) return qelmediatypes::kTime_Invalid;
  MarkerListIterator const next = std::next(selectedMarker);
  if (next == speechTrack->MarkerListIteratorEnd()) return qelmediatypes::kTime_Max;
  return MarkerStartTime(next->second) - MarkerStartTime(selectedMarker->second);
}

// ---------------------------------------------------------------------------------------------
// Listeners

void TextTranscriptEditorView::NotifyOnSelectedWordChanged(SelectedWordListener const& listener) {
  selectedWordListeners.remove_if([](SelectedWordListener const& l) { return !l || !*l; });
  selectedWordListeners.push_back(listener);
}

// ---------------------------------------------------------------------------------------------
// Editing

void TextTranscriptEditorView::BeginEdit() {
  if (!wordEditor) return;
  wordEditor->UI_Show(true);
  wordEditor->UI_GainKeyboardFocus();
  wordEditor->SetSelection(0, 0);
  UI_Invalidate(nullptr, 0);
}

void TextTranscriptEditorView::InvalidateView(Message*) { UI_Invalidate(nullptr, 0); }

void TextTranscriptEditorView::CommitPendingEdit(Message*) {
  if (!HasSelectedWord() || !wordEditor) return;
  // A copy: applying the text sets the editor's value.
  U16String const text = wordEditor->GetValue();
  SetSelectedWordText(text);
}

void TextTranscriptEditorView::SetSelectedWordText(U16String const& text) {
  if (!HasSelectedWord() || !selectedWordInfo) return;
  // The word's own text is no edit, also when it is empty: leaving a word without text that the
  // user did not touch keeps it.
  if (text == selectedWordInfo->text) return;
  if (text.empty()) {
    DeleteWord();
    return;
  }
  if (!IsStorableText(text)) {
    // XMP cannot hold the text: the word keeps its own, and the editor shows it again.
    SyncEditorWithSelection(false);
    return;
  }
  // What will be stored: a lone surrogate becomes U+FFFD as it does in the marker.
  U16String const stored = UTF8to16(UTF16to8(text));
  if (stored == selectedWordInfo->text) return;
  selectedWordInfo->text = stored;
  StoreSelectedWord();
}

void TextTranscriptEditorView::StoreSelectedWord() {
  if (!selectedWordInfo) return;
  selectedWordInfo->probability = -1;
  if (HasSelectedWord()) {
    // In place: the marker keeps its position and its key, the start never changes here, and
    // what other applications stored in it beside the word stays.
    StoreWordInMarker(*selectedWordInfo, selectedMarker->second);
    layoutText->MarkerChanged(selectedMarker);
    boost::shared_ptr<XMPDocOpsTemporal> const document = temporalDoc;
    CommitTrackChanges();
    // A reload inside the commit has refreshed the selection and told the listeners already.
    if (temporalDoc != document) return;
  }
  SyncEditorWithSelection(true);
}

void TextTranscriptEditorView::RemoveWordMarker(MarkerListIterator marker) {
  // Nothing may keep naming the marker once it is gone: the hit map until the next paint, the
  // scroll anchor until the paint that seeks it.
  for (auto& line : hitMap) {
    for (auto word = line.second.begin(); word != line.second.end();) {
      if (word->second == marker)
        word = line.second.erase(word);
      else
        ++word;
    }
  }
  MarkerListIterator const end = speechTrack->MarkerListIteratorEnd();
  if (scrollAnchor == marker) scrollAnchor = end;
  if (selectedMarker == marker) selectedMarker = end;
  layoutText->MarkerRemoving(marker);
  speechTrack->RemoveMarker(marker);
}

// ---------------------------------------------------------------------------------------------
// Word commands

void TextTranscriptEditorView::DeleteWord() {
  if (!HasSelectedWord()) return;
  boost::shared_ptr<XMPDocOpsTemporal> const document = temporalDoc;
  RemoveWordMarker(selectedMarker);
  CommitTrackChanges();
  if (temporalDoc != document) return;
  RefreshSelectedWord(true);
}

void TextTranscriptEditorView::InsertWordBefore() {
  if (!HasSelectedWord() || !selectedWordInfo ||
      selectedMarker == speechTrack->MarkerListIteratorBegin())
    return;
  TickTime const t0 = SelectedWordMinStartTime();
  WordInfo const word(U16String(), U16String(), EmptyWordText(), -1, t0,
                      selectedWordInfo->start - t0, selectedWordInfo->speaker);
  InsertAndEdit(selectedMarker, word);
}

void TextTranscriptEditorView::InsertWordAfter() {
  if (!HasSelectedWord() || !selectedWordInfo) return;
  MarkerListIterator const next = std::next(selectedMarker);
  if (next == speechTrack->MarkerListIteratorEnd()) return;
  TickTime const t1 = selectedWordInfo->GetEnd();
  WordInfo const word(U16String(), U16String(), EmptyWordText(), -1, t1,
                      SelectedWordMaxDuration() - selectedWordInfo->duration,
                      selectedWordInfo->speaker);
  InsertAndEdit(next, word);
}

void TextTranscriptEditorView::InsertAndEdit(MarkerListIterator position, WordInfo const& word) {
  // The new marker's own iterator: where starts overlap, the track keeps it in start order, which
  // need not be right before position.
  MarkerListIterator const added = speechTrack->AddMarker(position, WordToMarker(word));
  layoutText->MarkerAdded(*speechTrack, added);
  boost::shared_ptr<XMPDocOpsTemporal> const document = temporalDoc;
  // As a selection change, without telling the listeners yet: the left word's pending edit first.
  SelectMarker(added, false);
  if (temporalDoc != document || selectedMarker != added) return;
  StoreSelectedWord();
  if (temporalDoc != document || selectedMarker != added) return;
  BeginEdit();
  // Typing replaces the placeholder text.
  wordEditor->SelectAll();
}

void TextTranscriptEditorView::MergeWithNextWord() {
  if (!HasSelectedWord()) return;
  MarkerListIterator const next = std::next(selectedMarker);
  if (next == speechTrack->MarkerListIteratorEnd()) return;
  WordInfo const following = MarkerToWordInfo(next->second);
  MarkerListIterator const word = selectedMarker;
  boost::shared_ptr<XMPDocOpsTemporal> const document = temporalDoc;
  CommitPendingEdit();
  // An empty pending text has deleted the word: nothing is left to merge into.
  if (temporalDoc != document || selectedMarker != word) return;
  RemoveWordMarker(next);
  RefreshSelectedWord(false);
  if (!selectedWordInfo) return;
  selectedWordInfo->primary.clear();
  selectedWordInfo->secondary.clear();
  selectedWordInfo->text += following.text;
  selectedWordInfo->duration = following.GetEnd() - selectedWordInfo->start;
  StoreSelectedWord();
}

void TextTranscriptEditorView::MergeWithPreviousWord() {
  if (!HasSelectedWord() || selectedMarker == speechTrack->MarkerListIteratorBegin()) return;
  WordInfo const word = MarkerToWordInfo(selectedMarker->second);
  MarkerListIterator const previous = std::prev(selectedMarker);
  // The pending text is dropped: the refresh below gives the editor the previous word's text.
  RemoveWordMarker(selectedMarker);
  selectedMarker = previous;
  RefreshSelectedWord(false);
  if (!selectedWordInfo) return;
  selectedWordInfo->primary.clear();
  selectedWordInfo->secondary.clear();
  selectedWordInfo->text += word.text;
  selectedWordInfo->duration = word.GetEnd() - selectedWordInfo->start;
  StoreSelectedWord();
}

void TextTranscriptEditorView::CopyAllToClipboard() {
  if (speechTrack == nullptr) return;
  U16String text;
  U16String lastSpeaker;
  bool labelWritten = false;
  MarkerListIterator const end = speechTrack->MarkerListIteratorEnd();
  for (MarkerListIterator m = speechTrack->MarkerListIteratorBegin(); m != end; ++m) {
    WordInfo const word = MarkerToWordInfo(m->second);
    if (word.speaker != lastSpeaker) {
      if (labelWritten) text += u"\n";
      labelWritten = true;
      lastSpeaker = word.speaker;
      text += u"[";
      text += word.speaker;
      text += u"] ";
    }
    text += word.text;
    if (std::next(m) != end) text += u" ";
  }
  std::unique_ptr<qelui::ui::ClipboardSendData> const writer = qelui::ui::NewClipboardSendData();
  writer->AddText(text);
  writer->SendToClipboard();
}

void TextTranscriptEditorView::ShowWordContextMenu(PointF point) {
  if (!HasSelectedWord() || !selectedWordInfo || !wordEditor) return;
  MenuTexts const& texts = GetMenuTexts();
  // Copies: the commands change the selected word.
  WordInfo const word = *selectedWordInfo;
  bool const first = selectedMarker == speechTrack->MarkerListIteratorBegin();
  bool const last = std::next(selectedMarker) == speechTrack->MarkerListIteratorEnd();
  bool const editing = wordEditor->UI_IsShown();

  qelui::dialogs::OS_MenuP const menu = qelui::dialogs::CreateOSMenu();
  bool alternatives = false;
  if (!word.primary.empty() && word.primary != word.text) {
    menu->AppendItem(word.primary, kCommand_Primary);
    alternatives = true;
  }
  if (!word.secondary.empty() && word.secondary != word.text) {
    menu->AppendItem(word.secondary, kCommand_Secondary);
    alternatives = true;
  }
  if (alternatives) menu->AppendSeparator();
  menu->AppendItem(texts.insertBefore, kCommand_InsertWordBefore);
  menu->AppendItem(texts.insertAfter, kCommand_InsertWordAfter);
  menu->AppendItem(texts.deleteWord, kCommand_DeleteWord);
  menu->AppendItem(texts.mergeNext, kCommand_MergeWithNextWord);
  menu->AppendItem(texts.mergePrevious, kCommand_MergeWithPreviousWord);
  menu->AppendSeparator();
  menu->AppendItem(texts.cut, kCommand_Cut);
  menu->AppendItem(texts.copy, kCommand_Copy);
  menu->AppendItem(texts.paste, kCommand_Paste);
  menu->AppendSeparator();
  menu->AppendItem(texts.copyAll, kCommand_CopyAll);
  menu->EnableItem(kCommand_InsertWordBefore, !first);
  menu->EnableItem(kCommand_InsertWordAfter, !last);
  menu->EnableItem(kCommand_MergeWithNextWord, !last);
  menu->EnableItem(kCommand_MergeWithPreviousWord, !first);
  menu->EnableItem(kCommand_Cut, editing && wordEditor->CanCut());
  menu->EnableItem(kCommand_Copy, wordEditor->CanCopy());
  menu->EnableItem(kCommand_Paste, editing && wordEditor->CanPaste());
  menu->EnableItem(kCommand_CopyAll,
                   speechTrack->MarkerListIteratorBegin() != speechTrack->MarkerListIteratorEnd());

  switch (qelui::dialogs::UI_DoContextMenu(menu, this, point)) {
    case kCommand_Primary: SetSelectedWordText(word.primary); break;
    case kCommand_Secondary: SetSelectedWordText(word.secondary); break;
    case kCommand_InsertWordBefore: InsertWordBefore(); break;
    case kCommand_InsertWordAfter: InsertWordAfter(); break;
    case kCommand_DeleteWord: DeleteWord(); break;
    case kCommand_MergeWithNextWord: MergeWithNextWord(); break;
    case kCommand_MergeWithPreviousWord: MergeWithPreviousWord(); break;
    case kCommand_Cut: wordEditor->Cut(); break;
    case kCommand_Copy: wordEditor->Copy(); break;
    case kCommand_Paste: wordEditor->Paste(); break;
    case kCommand_CopyAll: CopyAllToClipboard(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse

MarkerListIterator TextTranscriptEditorView::WordAtPoint(PointF point) const {
  MarkerListIterator const none = speechTrack->MarkerListIteratorEnd();
  auto const line = hitMap.lower_bound(point.y);
  if (line == hitMap.end()) return none;
  auto const word = line->second.lower_bound(point.x);
  if (word == line->second.end()) return none;
  return word->second;
}

bool TextTranscriptEditorView::UI_DoPreMouseEvent(qelui::ui::UI_Node* target,
                                                  qelui::ui::MouseEvent const& event) {
  if (speechTrack != nullptr && event.IsAction(qelui::ui::kMouseAction_Down) &&
      event.IsButton(qelui::ui::kMouseButton_Right) && target != nullptr &&
      target->UI_IsChildOf(this)) {
    qelcore::geom::PointT<long> const global = event.GetGlobalMousePosition();
    PointF const point =
        UI_GlobalToLocalF(PointF(static_cast<float>(global.x), static_cast<float>(global.y)));
    MarkerListIterator const word = WordAtPoint(point);
    if (word != speechTrack->MarkerListIteratorEnd()) {
      SelectMarker(word, true);
      ShowWordContextMenu(point);
      return true;
    }
  }
  return UI_SubView::UI_DoPreMouseEvent(target, event);
}

bool TextTranscriptEditorView::UI_DoMouseEvent(qelui::ui::UI_Node* target,
                                               qelui::ui::MouseEvent const& event) {
  if (event.IsAction(qelui::ui::kMouseAction_Wheel)) {
    float const delta = event.GetMouseWheelDelta();
    if (delta != 0 && event.GetMouseWheelAxis() == qelui::ui::kWheelAxis_Vertical && scrollBar &&
        !scrollBar->UI_IsDisabled()) {
      // Any positive delta scrolls towards the end, also part of a notch.
      scrollBar->DoScroll(delta > 0, false, std::fabs(delta));
      return true;
    }
    return UI_SubView::UI_DoMouseEvent(target, event);
  }
  if (speechTrack != nullptr && target == this && event.IsAction(qelui::ui::kMouseAction_Down) &&
      event.IsButton(qelui::ui::kMouseButton_Left)) {
    MarkerListIterator const word = WordAtPoint(event.GetPosition());
    bool const hit = word != speechTrack->MarkerListIteratorEnd();
    bool const changed = SelectMarker(word, true);
    bool const editorShown = wordEditor && wordEditor->UI_IsShown();
    if (hit && selectedWordInfo && (!changed || (event.IsLeftButtonDoubleClick() && editorShown))) {
      BeginEdit();
      return true;
    }
    UI_GainKeyboardFocus();
    if (wordEditor) wordEditor->UI_Show(false);
  }
  return UI_SubView::UI_DoMouseEvent(target, event);
}

}  // namespace qelmetadataui
