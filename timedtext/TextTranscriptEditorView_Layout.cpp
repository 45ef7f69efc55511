// Transcript view: layout, drawing, the in/out points and the scroll bar's place.

#include <qelmetadataui/TextTranscriptEditorView.h>

#include <qelui/controls/UI_ScrollBar.h>
#include <qelui/controls/UI_TextEdit.h>

namespace qelmetadataui {

using qelui::controls::UI_ScrollBar;

void TextTranscriptEditorView::UI_Draw(Pictor* pictor) const { UI_SubView::UI_Draw(pictor); }

void TextTranscriptEditorView::UI_SizeChanged(RectF const& bounds) {
  UI_SubView::UI_SizeChanged(bounds);
}

void TextTranscriptEditorView::SetInPoint(TickTime time) { inPoint = time; }
void TextTranscriptEditorView::SetOutPoint(TickTime time) { outPoint = time; }
TickTime TextTranscriptEditorView::GetInPoint() const { return inPoint; }
TickTime TextTranscriptEditorView::GetOutPoint() const { return outPoint; }
void TextTranscriptEditorView::SetSubRangeStart(TickTime const& time) { subRangeStart = time; }
void TextTranscriptEditorView::SetSubRangeEnd(TickTime const& time) { subRangeEnd = time; }

float TextTranscriptEditorView::LayoutAndDrawWords(Pictor*) const { return 0.0f; }

bool TextTranscriptEditorView::GetWordHighlight(MarkerListIterator, double*, double*) const {
  return false;
}

void TextTranscriptEditorView::ScrollToShow(boost::intrusive_ptr<UI_ScrollBar> const&, float) {}

void TextTranscriptEditorView::DrawInPointIcon(Pictor*, PointF) const {}
void TextTranscriptEditorView::DrawOutPointIcon(Pictor*, PointF) const {}

void DrawWordRect(qelui::pictor::Pictor*, qelui::pictor::ColorRGBA const&,
                  qelcore::geom::PointT<float>, double, double) {}

}  // namespace qelmetadataui
