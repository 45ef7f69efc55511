/*
 * Answers modal dialogs and menus from queued handlers, so that code which opens one can run
 * without a user. Run() records the session, takes the oldest handler and calls it; the handler
 * then acts through the session, by sending input events to widgets or by choosing a menu command.
 * The queue and history are shared by the whole process, so leftovers reach the next user unless
 * Clear() is called.
 */
#include <qelui/testing/ModalRunner.h>

#include <deque>
#include <qelui/controls/UI_TextEdit.h>

namespace qelui {
namespace testing {

namespace {

struct RunnerState {
  std::deque<ModalRunner::Handler> handlers;
  std::vector<ModalRunner::Record> history;
};

RunnerState& State() {
  // Created at first use and deliberately never deleted, so it remains usable while other static
  // objects are being destroyed.
  static RunnerState* state = new RunnerState();
  return *state;
}

}  // namespace

ModalSession::ModalSession(ModalKind kind, dialogs::UI_Dialog* dialog, ui::U16String const& message)
    : kind_(kind), dialog_(dialog), message_(message) {}

ModalSession::ModalSession(ModalKind kind, dialogs::OS_MenuP const& menu, ui::UI_Node* view)
    : kind_(kind), menu_(menu), view_(view) {}

ui::U16String ModalSession::GetTitle() const {
  return dialog_ != nullptr ? dialog_->GetWindow()->GetTitle() : ui::U16String();
}

// A dialog is asked for its own state; a menu session uses open_, which Choose() clears.
bool ModalSession::IsOpen() const { return dialog_ != nullptr ? dialog_->IsOpen() : open_; }

// Lists a parent before its children, depth first, and appends to what out already holds.
void ModalSession::Collect(ui::UI_Node* node, std::vector<ui::UI_Node*>& out) {
  if (node == nullptr) return;
  out.push_back(node);
  for (std::size_t i = 0; i < node->UI_GetChildCount(); ++i) Collect(node->UI_GetChild(i), out);
}

ui::UI_Node* ModalSession::FindWidget(std::string const& id) const {
  return dialog_ != nullptr ? dialog_->UI_FindByIdentifier(id) : nullptr;
}

void ModalSession::Click(ui::UI_Node* node) {
  if (node == nullptr) return;
  ui::RectT<float> const r = node->UI_GetLocalRectF(false);
  // The point is worked out once, before the press, so the release lands at the same place even if
  // the press moves the node.
  ui::PointT<float> const p = node->UI_LocalToGlobalF(ui::PointT<float>(r.width * 0.5f, r.height * 0.5f));
  ui::UI_NodeManager* manager = ui::UI_NodeManager::Get();
  manager->DispatchMouseEvent(ui::MouseEvent(ui::kMouseAction_Down, ui::kMouseButton_Left, p));
  manager->DispatchMouseEvent(ui::MouseEvent(ui::kMouseAction_Up, ui::kMouseButton_Left, p));
}

void ModalSession::Wheel(ui::UI_Node* node, float delta, ui::ModifierFlags modifiers) {
  if (node == nullptr) return;
  ui::RectT<float> const r = node->UI_GetLocalRectF(false);
  ui::PointT<float> const p = node->UI_LocalToGlobalF(ui::PointT<float>(r.width * 0.5f, r.height * 0.5f));
  ui::UI_NodeManager::Get()->DispatchMouseEvent(
      ui::MouseEvent::Wheel(p, delta, ui::kWheelAxis_Vertical, modifiers));
}

bool ModalSession::Click(std::string const& id) {
  ui::UI_Node* node = FindWidget(id);
  if (node == nullptr) return false;
  Click(node);
  return true;
}

bool ModalSession::TypeInto(std::string const& id, ui::U16String const& text) {
  ui::UI_Node* node = FindWidget(id);
  if (node == nullptr || !node->UI_GainKeyboardFocus()) return false;
  // Selecting the old text first makes the typed text replace it rather than add to it.
  if (auto* edit = dynamic_cast<controls::UI_TextEdit*>(node)) edit->SelectAll();
  Type(text);
  return true;
}

void ModalSession::Type(ui::U16String const& text) {
  ui::UI_NodeManager* manager = ui::UI_NodeManager::Get();
  for (char16_t c : text) {
    ui::KeyboardEvent const down = ui::KeyboardEvent::Character(c);
    manager->DispatchKeyboardEvent(down);
    manager->DispatchKeyboardEvent(ui::KeyboardEvent(ui::kKeyAction_Up, down.GetCode(), ui::ModifierFlags(), c));
  }
}

void ModalSession::Key(ui::KeyboardCode code, ui::ModifierFlags modifiers) {
  ui::UI_NodeManager* manager = ui::UI_NodeManager::Get();
  manager->DispatchKeyboardEvent(ui::KeyboardEvent(ui::kKeyAction_Down, code, modifiers));
  manager->DispatchKeyboardEvent(ui::KeyboardEvent(ui::kKeyAction_Up, code, modifiers));
}

void ModalSession::ClickOK() {
  if (dialog_ == nullptr) return;
  // Prefers a real click, so the button's own handling runs; a dialog without the button is closed
  // directly.
  if (dialog_->GetOKButton() != nullptr) Click(dialog_->GetOKButton());
  else dialog_->CloseWithOK();
}

void ModalSession::ClickCancel() {
  if (dialog_ == nullptr) return;
  if (dialog_->GetCancelButton() != nullptr) Click(dialog_->GetCancelButton());
  else dialog_->CloseWithCancel();
}

// Records the command and marks the session closed. A dialog session, or an item that is not
// enabled, changes nothing and gives false.
bool ModalSession::Choose(int commandId) {
  if (!menu_ || !menu_->IsItemEnabled(commandId)) return false;
  chosen_ = commandId;
  open_ = false;
  return true;
}

bool ModalSession::ChooseText(ui::U16String const& text) {
  return menu_ && Choose(menu_->FindCommand(text));
}

void ModalRunner::Queue(Handler const& handler) { State().handlers.push_back(handler); }

std::size_t ModalRunner::PendingHandlers() { return State().handlers.size(); }

void ModalRunner::Clear() {
  State().handlers.clear();
  State().history.clear();
}

std::vector<ModalRunner::Record> const& ModalRunner::History() { return State().history; }

void ModalRunner::Run(ModalSession& session) {
  RunnerState& state = State();
  bool const handled = !state.handlers.empty();
  // Recorded before the handler runs, so a modal opened from inside the handler comes later in the
  // history. Unanswered modals are recorded too, with handled false.
  state.history.push_back(Record{session.GetKind(), session.GetTitle(), session.GetMessage(), handled});
  if (!handled) return;
  // Copied and popped before the call: a handler that opens another modal re-enters Run(), which
  // must find the next handler at the front.
  Handler const handler = state.handlers.front();
  state.handlers.pop_front();
  // An empty handler is still used up and counts as handled, but does nothing.
  if (!handler.empty()) handler(session);
}

}  // namespace testing
}  // namespace qelui
