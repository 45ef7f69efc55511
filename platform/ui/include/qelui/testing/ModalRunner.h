#pragma once
// The modal runner of the headless framework. Every modal run (a dialog, a message box, an input
// box, a confirmation box, a context or pop-up menu) hands a ModalSession to the next queued
// handler, which acts on it as a person would; when no handler is queued, or the handler leaves
// the session open, the run ends cancelled. Every run is recorded in History.

#include <string>
#include <vector>
#include <boost/function.hpp>
#include <qelui/dialogs/ContextMenu.h>
#include <qelui/dialogs/UI_Dialog.h>
#include <qelui/ui/UI_NodeManager.h>

namespace qelui {
namespace testing {

enum ModalKind {
  kModal_Dialog = 0,
  kModal_InputBox = 1,
  kModal_ConfirmationBox = 2,
  kModal_StopAlert = 3,
  kModal_ContextMenu = 4,
  kModal_PopupMenu = 5
};

class ModalSession {
 public:
  /// A dialog run (the message boxes are dialogs of their kinds).
  ModalSession(ModalKind kind, dialogs::UI_Dialog* dialog, ui::U16String const& message = ui::U16String());
  /// A menu run.
  ModalSession(ModalKind kind, dialogs::OS_MenuP const& menu, ui::UI_Node* view);

  ModalKind GetKind() const { return kind_; }
  bool IsMenu() const { return kind_ == kModal_ContextMenu || kind_ == kModal_PopupMenu; }
  /// The dialog's title (empty for menus), and the message box's message or prompt.
  ui::U16String GetTitle() const;
  ui::U16String const& GetMessage() const { return message_; }
  dialogs::UI_Dialog* GetDialog() const { return dialog_; }
  bool IsOpen() const;

  // Dialogs: widgets are found by identifier (and checked for their class).
  ui::UI_Node* FindWidget(std::string const& id) const;
  template <class T>
  T* Find(std::string const& id) const { return dynamic_cast<T*>(FindWidget(id)); }
  /// The index-th node of class T in tree order.
  template <class T>
  T* FindOfType(std::size_t index = 0) const {
    std::vector<ui::UI_Node*> all;
    Collect(dialog_, all);
    for (ui::UI_Node* n : all) {
      if (T* t = dynamic_cast<T*>(n)) {
        if (index-- == 0) return t;
      }
    }
    return nullptr;
  }
  /// Clicks the widget's centre (through the node manager); false when there is no such widget.
  bool Click(std::string const& id);
  void Click(ui::UI_Node* node);
  /// Turns the wheel over the widget's centre by delta notches (Shift: sideways in scroll views).
  void Wheel(ui::UI_Node* node, float delta, ui::ModifierFlags modifiers = ui::ModifierFlags());
  /// Gives the widget the focus (a click on a field does the same), selects all its text and
  /// types text as keys.
  bool TypeInto(std::string const& id, ui::U16String const& text);
  void Type(ui::U16String const& text);
  void Key(ui::KeyboardCode code, ui::ModifierFlags modifiers = ui::ModifierFlags());
  /// Clicks OK or Cancel (the dialog's buttons when set, else closes directly).
  void ClickOK();
  void ClickCancel();

  // Menus.
  dialogs::OS_Menu const* GetMenu() const { return menu_.get(); }
  ui::UI_Node* GetMenuView() const { return view_; }
  /// Chooses an enabled item; false (and nothing chosen) when it is absent or disabled.
  bool Choose(int commandId);
  bool ChooseText(ui::U16String const& text);
  void Dismiss() { open_ = false; }
  int GetChosenCommand() const { return chosen_; }

 private:
  static void Collect(ui::UI_Node* node, std::vector<ui::UI_Node*>& out);
  ModalKind kind_;
  dialogs::UI_Dialog* dialog_ = nullptr;
  ui::U16String message_;
  dialogs::OS_MenuP menu_;
  ui::UI_Node* view_ = nullptr;
  int chosen_ = 0;
  bool open_ = true;
};

class ModalRunner {
 public:
  using Handler = boost::function<void(ModalSession&)>;
  struct Record {
    ModalKind kind;
    ui::U16String title;
    ui::U16String message;
    bool handled;
  };
  /// Queues a handler for the next modal run (handlers are taken first in, first out).
  static void Queue(Handler const& handler);
  static std::size_t PendingHandlers();
  /// Drops queued handlers and the history.
  static void Clear();
  /// Every modal run so far, oldest first.
  static std::vector<Record> const& History();
  /// Runs session: the next handler acts on it; without one nothing happens. The caller treats a
  /// session still open afterwards as cancelled.
  static void Run(ModalSession& session);
};

}  // namespace testing
}  // namespace qelui
