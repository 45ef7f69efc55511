// Transcript view: the selection, the inline editor, the word commands and the mouse.

#include <qelmetadataui/TextTranscriptEditorView.h>

#include <qelui/controls/UI_TextEdit.h>

namespace qelmetadataui {

bool TextTranscriptEditorView::UI_DoPreMouseEvent(qelui::ui::UI_Node* target,
                                                  qelui::ui::MouseEvent const& event) {
  return UI_SubView::UI_DoPreMouseEvent(target, event);
}

bool TextTranscriptEditorView::UI_DoMouseEvent(qelui::ui::UI_Node* target,
                                               qelui::ui::MouseEvent const& event) {
  return UI_SubView::UI_DoMouseEvent(target, event);
}

WordInfo const* TextTranscriptEditorView::SelectedWord() const {
  return selectedWordInfo ? &*selectedWordInfo : nullptr;
}

TickTime TextTranscriptEditorView::SelectedWordMinStartTime() const {
  return qelmediatypes::kTime_Invalid;
}
TickTime TextTranscriptEditorView::SelectedWordMaxStartTime() const {
  return qelmediatypes::kTime_Invalid;
}
TickTime TextTranscriptEditorView::SelectedWordMinDuration() const {
  return qelmediatypes::kTime_Zero;
}
TickTime TextTranscriptEditorView::SelectedWordMaxDuration() const {
  return qelmediatypes::kTime_Invalid;
}

void TextTranscriptEditorView::NotifyOnSelectedWordChanged(SelectedWordListener const& listener) {
  selectedWordListeners.push_back(listener);
}

bool TextTranscriptEditorView::SelectMarker(MarkerListIterator, bool) { return false; }

void TextTranscriptEditorView::RefreshSelectedWord(bool notify) {
  selectedWordInfo = boost::none;
  if (speechTrack && selectedMarker != speechTrack->MarkerListIteratorEnd())
    selectedWordInfo = MarkerToWordInfo(selectedMarker->second);
  SyncEditorWithSelection(notify);
}

void TextTranscriptEditorView::SyncEditorWithSelection(bool notify) {
  if (!notify) return;
  for (SelectedWordListener const& listener : selectedWordListeners) {
    if (listener && *listener) (*listener)(SelectedWord());
  }
}

void TextTranscriptEditorView::CommitPendingEdit(Message*) {}
void TextTranscriptEditorView::SetSelectedWordText(U16String const&) {}
void TextTranscriptEditorView::StoreSelectedWord() {}
void TextTranscriptEditorView::BeginEdit() {}
void TextTranscriptEditorView::InvalidateView(Message*) { UI_Invalidate(nullptr, 0); }
void TextTranscriptEditorView::InsertWordBefore() {}
void TextTranscriptEditorView::InsertWordAfter() {}
void TextTranscriptEditorView::DeleteWord() {}
void TextTranscriptEditorView::MergeWithNextWord() {}
void TextTranscriptEditorView::MergeWithPreviousWord() {}
void TextTranscriptEditorView::ShowWordContextMenu(PointF) {}
void TextTranscriptEditorView::CopyAllToClipboard() {}

MarkerListIterator TextTranscriptEditorView::WordAtPoint(PointF) const {
  return speechTrack ? speechTrack->MarkerListIteratorEnd() : MarkerListIterator();
}

}  // namespace qelmetadataui
