/*
 * Runs a dialog as a modal window and keeps its content size within limits. RunModal pushes the
 * window, sets the focus, lets ModalRunner work, and then undoes both. Closing only records a
 * result and clears the open flag; the window itself is removed when RunModal finishes. The
 * buttons reach the two closing methods through functions that the dialog can empty.
 */
#include <qelui/dialogs/UI_Dialog.h>

#include <algorithm>
#include <qelui/pictor/Theme.h>
#include <qelui/testing/ModalRunner.h>
#include <qelui/ui/UI_NodeManager.h>

namespace qelui {
namespace dialogs {

void OS_Dialog::SetMinimumSize(PointT<float> const& size) { min_ = size; }
void OS_Dialog::SetMaximumSize(PointT<float> const& size) { max_ = size; }

// The minimum wins if the limits contradict each other: with a minimum of 200 and a maximum of
// 100, any width becomes 200. The position of the frame is kept.
void OS_Dialog::SetContentSize(PointT<float> const& size) {
  float const w = std::min(std::max(size.x, min_.x), std::max(max_.x, min_.x));
  float const h = std::min(std::max(size.y, min_.y), std::max(max_.y, min_.y));
  RectT<float> const frame = view_->UI_GetLocalRectF(true);
  view_->UI_SetLocalRectF(RectT<float>(frame.x, frame.y, w, h));
}

PointT<float> OS_Dialog::GetContentSize() const {
  RectT<float> const r = view_->UI_GetLocalRectF(false);
  return PointT<float>(r.width, r.height);
}

UI_Dialog::UI_Dialog(U16String const& title, pictor::SupplierInterface const* supplier, ui::UI_Node* parent)
    : window_(this), parentNode_(parent) {
  window_.SetTitle(title);
  // Without a supplier of its own the dialog draws with the parent's; with neither it has none.
  UI_SetDrawSupplier(supplier != nullptr ? supplier : (parent != nullptr ? parent->UI_GetDrawSupplier() : nullptr));
  UI_SetLayoutsChildren(true);
}

UI_Dialog::~UI_Dialog() {
  if (okFn_) *okFn_ = boost::function<void(ui::MessageT<ui::UI_Node>*)>();
  if (cancelFn_) *cancelFn_ = boost::function<void(ui::MessageT<ui::UI_Node>*)>();
}

void UI_Dialog::SetButtons(boost::intrusive_ptr<controls::UI_Button> const& ok,
                           boost::intrusive_ptr<controls::UI_Button> const& cancel) {
  // The buttons' functions hold a plain pointer: the dialog empties them when it goes.
  if (okFn_) *okFn_ = boost::function<void(ui::MessageT<ui::UI_Node>*)>();
  if (cancelFn_) *cancelFn_ = boost::function<void(ui::MessageT<ui::UI_Node>*)>();
  ok_ = ok;
  cancel_ = cancel;
  if (ok_) {
    okFn_.reset(new boost::function<void(ui::MessageT<ui::UI_Node>*)>([this](ui::MessageT<ui::UI_Node>*) { CloseWithOK(); }));
    ok_->NotifyWhenChanged(okFn_);
  }
  if (cancel_) {
    cancelFn_.reset(new boost::function<void(ui::MessageT<ui::UI_Node>*)>([this](ui::MessageT<ui::UI_Node>*) { CloseWithCancel(); }));
    cancel_->NotifyWhenChanged(cancelFn_);
  }
}

void UI_Dialog::CloseWithOK() {
  window_.SetResult(kDialogResult_OK);
  open_ = false;
}

void UI_Dialog::CloseWithCancel() {
  window_.SetResult(kDialogResult_Cancel);
  open_ = false;
}

int UI_Dialog::RunModal() { return RunModal(testing::kModal_Dialog, U16String()); }

int UI_Dialog::RunModal(int kind, U16String const& message) {
  // A handler may drop the last other reference to the dialog while it runs. This one keeps it
  // valid up to the reading of the result at the end.
  ui::UI_NodeP const keep = ui::KeepAlive(this);
  ui::UI_NodeManager* manager = ui::UI_NodeManager::Get();
  // Has to be read before the focus is cleared below, or there would be nothing to give back.
  ui::UI_NodeP const previousFocus = ui::KeepAlive(manager->GetKeyboardFocus());
  window_.SetResult(kDialogResult_None);
  open_ = true;
  manager->PushWindow(this);
  manager->SetKeyboardFocus(nullptr);
  // If the wanted node is not set, is not inside this dialog or refuses the focus, the manager
  // picks a node instead.
  if (initialFocus_ == nullptr || !initialFocus_->UI_IsChildOf(this) || !initialFocus_->UI_GainKeyboardFocus()) {
    manager->AdvanceFocus(true);
  }
  // The window and focus are handed back also when a handler throws.
  auto finish = [&] {
    // A run that ends without a closing call counts as cancelled.
    if (open_) CloseWithCancel();
    manager->RemoveWindow(this);
    ui::UI_Node* focus = manager->GetKeyboardFocus();
    // The focus goes back only if it is still inside this dialog, so a handler that moved it
    // elsewhere keeps its choice. A former focus that now lies in this dialog is not restored, as
    // its window has just been removed.
    if (focus != nullptr && focus->UI_IsChildOf(this)) {
      manager->SetKeyboardFocus(previousFocus && previousFocus->UI_GetRootNode() != this ? previousFocus.get() : nullptr);
    }
  };
  testing::ModalSession session(static_cast<testing::ModalKind>(kind), this, message);
  try {
    testing::ModalRunner::Run(session);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Runs after the window is gone, so pending tasks meet the manager without this dialog. When a
  // handler throws, this step is skipped.
  manager->RunPendingTasks();
  return window_.GetResult();
}

void UI_Dialog::UI_Draw(pictor::Pictor* pictor) const {
  if (pictor != nullptr && pictor->GetSurface() != nullptr) {
    pictor->GetSurface()->FillRect(pictor::GetColor(pictor::kTheme_WindowBackground), UI_GetLocalRectF(false));
  }
  ui::UI_SubView::UI_Draw(pictor);
}

bool UI_Dialog::UI_DoKeyboardEvent(ui::UI_Node*, ui::KeyboardEvent const& event) {
  if (!event.CompareCode(ui::kKeyCode_Escape)) return false;
  if (event.IsActionKeyDown()) {
    // Pressing the button, instead of closing directly, takes the same path as a click on it. The
    // release of the key counts as handled too but does nothing.
    if (cancel_) cancel_->Press();
    else CloseWithCancel();
  }
  return true;
}

}  // namespace dialogs
}  // namespace qelui
