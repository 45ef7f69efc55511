#pragma once
// Dialogs. A UI_Dialog is the view of a dialog window (its OS_Dialog): it is a root of its own
// (a window), runs modally in RunModal, and closes with OK (result code 1) or as cancelled. A
// modal run hands the dialog to the next handler queued with qelui::testing::ModalRunner; with
// none queued, or when the handler leaves it open, the run ends as cancelled, so nothing blocks.

#include <boost/intrusive_ptr.hpp>
#include <qelui/controls/UI_Button.h>
#include <qelui/ui/UI_Node.h>

namespace qelui {
namespace dialogs {

using qelcore::U16String;
using qelcore::geom::PointT;
using qelcore::geom::RectT;

enum DialogResult { kDialogResult_None = 0, kDialogResult_OK = 1, kDialogResult_Cancel = 2 };

/// The dialog's window: title, sizes and the result code.
class OS_Dialog {
 public:
  explicit OS_Dialog(class UI_Dialog* view) : view_(view) {}
  void SetTitle(U16String const& title) { title_ = title; }
  U16String const& GetTitle() const { return title_; }
  void SetMinimumSize(PointT<float> const& size);
  void SetMaximumSize(PointT<float> const& size);
  /// Sizes the dialog's view (within the minimum and maximum).
  void SetContentSize(PointT<float> const& size);
  PointT<float> GetMinimumSize() const { return min_; }
  PointT<float> GetMaximumSize() const { return max_; }
  PointT<float> GetContentSize() const;
  int GetResult() const { return result_; }
  void SetResult(int result) { result_ = result; }

 private:
  UI_Dialog* view_;
  U16String title_;
  PointT<float> min_;
  PointT<float> max_{1e6f, 1e6f};
  int result_ = kDialogResult_None;
};

class UI_Dialog : public ui::UI_SubView {
 public:
  /// supplier: what the dialog draws with; parent: the node it is shown over (not owned).
  UI_Dialog(U16String const& title = U16String(), pictor::SupplierInterface const* supplier = nullptr,
            ui::UI_Node* parent = nullptr);
  ~UI_Dialog() override;
  OS_Dialog* GetWindow() { return &window_; }
  OS_Dialog const* GetWindow() const { return &window_; }
  ui::UI_Node* GetParentWindowNode() const { return parentNode_; }
  /// The dialog closes with OK when ok is clicked and as cancelled when cancel is.
  void SetButtons(boost::intrusive_ptr<controls::UI_Button> const& ok,
                  boost::intrusive_ptr<controls::UI_Button> const& cancel);
  controls::UI_Button* GetOKButton() const { return ok_.get(); }
  controls::UI_Button* GetCancelButton() const { return cancel_.get(); }
  /// The node that takes the focus when the run starts (the first focusable node otherwise).
  void SetInitialFocus(ui::UI_Node* node) { initialFocus_ = node; }
  void CloseWithOK();
  void CloseWithCancel();
  bool IsOpen() const { return open_; }
  /// Runs the dialog modally; returns the result code.
  int RunModal();
  /// The same for a message box: kind is a qelui::testing::ModalKind, message its text.
  int RunModal(int kind, U16String const& message);

  void UI_Draw(pictor::Pictor* pictor) const override;
  /// Escape cancels the dialog.
  bool UI_DoKeyboardEvent(ui::UI_Node* target, ui::KeyboardEvent const& event) override;

 private:
  OS_Dialog window_;
  ui::UI_Node* parentNode_;
  boost::intrusive_ptr<controls::UI_Button> ok_;
  boost::intrusive_ptr<controls::UI_Button> cancel_;
  ui::MessageNotifier okFn_;
  ui::MessageNotifier cancelFn_;
  ui::UI_Node* initialFocus_ = nullptr;
  bool open_ = false;
};

using UI_DialogP = boost::intrusive_ptr<UI_Dialog>;

}  // namespace dialogs
}  // namespace qelui
