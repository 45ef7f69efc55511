#pragma once
// Messages that controls send to the functions registered with them, and the notifier lists that
// hold those functions. A registration is never removed: its owner silences it by emptying the
// shared function in place, and the list skips empty functions.

#include <vector>
#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Flags.h>
#include <qelui/pictor/Pictor.h>

namespace qelui {
namespace ui {

class UI_Node;

/// The base of every message; carries the node that sent it.
template <class Node>
class MessageT {
 public:
  explicit MessageT(Node* source = nullptr) : source_(source) {}
  virtual ~MessageT() = default;
  Node* GetSource() const { return source_; }

 private:
  Node* source_;
};

/// A control's value changed by the user.
class UI_ControlChangedMessage : public MessageT<UI_Node> {
 public:
  using MessageT<UI_Node>::MessageT;
};

/// A button's (or check box's) value changed by the user; GetValue is the new value.
class UI_ButtonChangedMessage : public UI_ControlChangedMessage {
 public:
  UI_ButtonChangedMessage(UI_Node* source, long value)
      : UI_ControlChangedMessage(source), value_(value) {}
  long GetValue() const { return value_; }

 private:
  long value_;
};

/// A picture button asks for the image of its current state; the handler answers with SetImage.
class UI_PictureSupplyMessage : public MessageT<UI_Node const> {
 public:
  /// State bits of GetStateFlags.
  enum : unsigned long { kState_On = 1, kState_Pressed = 2, kState_Disabled = 4 };
  UI_PictureSupplyMessage(UI_Node const* source, qelcore::utility::Flags<unsigned long> state)
      : MessageT<UI_Node const>(source), state_(state) {}
  qelcore::utility::Flags<unsigned long> GetStateFlags() const { return state_; }
  void SetImage(pictor::ImageRef image) { image_ = std::move(image); }
  pictor::ImageRef const& GetImage() const { return image_; }

 private:
  qelcore::utility::Flags<unsigned long> state_;
  pictor::ImageRef image_;
};

/// One registration: a function that a control and its registrant share.
using MessageNotifier = boost::shared_ptr<boost::function<void(MessageT<UI_Node>*)>>;
/// The image request function of a picture button.
using PictureSupplyNotifier = boost::shared_ptr<boost::function<void(MessageT<UI_Node const>*)>>;

/// Registered functions, called in registration order; null pointers and empty functions are
/// skipped. A function registered while the list runs is called from the next run on.
template <class Message>
class NotifierListT {
 public:
  using Function = boost::shared_ptr<boost::function<void(Message*)>>;

  void Add(Function const& f) { functions_.push_back(f); }
  std::size_t Size() const { return functions_.size(); }
  void Notify(Message* message) const {
    // A copy of the list, so that a function may register more functions or drop the control;
    // and each function runs as a copy, so that one that empties itself in place (a dropped
    // control disconnecting its bindings) does not destroy the code that is running.
    std::vector<Function> const functions = functions_;
    for (Function const& f : functions) {
      if (!f || f->empty()) continue;
      boost::function<void(Message*)> const call = *f;
      call(message);
    }
  }

 private:
  std::vector<Function> functions_;
};

using NotifierList = NotifierListT<MessageT<UI_Node>>;

}  // namespace ui
}  // namespace qelui
