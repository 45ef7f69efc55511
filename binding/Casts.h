#pragma once
// Safe downcasts of nodes and messages that raise the core framework's error on a mismatch, and
// the adapters that hand a control's generic message to a handler of the message's real class.

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <qelcore/Error.h>
#include <qelui/ui/Messages.h>
#include <qelui/ui/UI_Node.h>

namespace qelmetadataui {

/// The message of every failed cast.
constexpr char const* kInvalidTypeConversionKey =
    "$$$/qelcore/utility/Error/InvalidTypeConversion=Invalid type conversion.";
constexpr unsigned long kInvalidTypeConversionNumber1 = 105;
constexpr long kInvalidTypeConversionNumber2 = 21;

/// pointer as a To when its object is one (run-time check); otherwise, a null pointer included,
/// raises the framework's error with key and the two numbers (level 1).
template <class To, class From>
To* CheckedCast(From* pointer, char const* key = kInvalidTypeConversionKey,
                unsigned long number1 = kInvalidTypeConversionNumber1,
                long number2 = kInvalidTypeConversionNumber2) {
  if (pointer != nullptr) {
    if (To* result = dynamic_cast<To*>(pointer)) return result;
  }
  qelcore::config::ThrowError(qelcore::config::kErrorLevel_Error, key, number1, number2, true);
}

/// A null node gives null; any other node must be a T (else the cast error). The result is valid
/// while something else (the widget's parent) holds the node.
template <class T>
T* NodeCast(boost::intrusive_ptr<qelui::ui::UI_Node> node) {
  if (!node) return nullptr;
  return CheckedCast<T>(node.get());
}

/// The first node that is a T on the way up from node (includeSelf) or from its parent. None
/// found: null when allowNone, else the cast error.
template <class T>
T* FindAncestorOfType(bool allowNone, bool includeSelf, qelui::ui::UI_Node const* node) {
  qelui::ui::UI_Node const* n = node;
  if (n != nullptr && !includeSelf) n = n->UI_GetParentNode();
  for (; n != nullptr; n = n->UI_GetParentNode()) {
    if (T const* found = dynamic_cast<T const*>(n)) return const_cast<T*>(found);
  }
  if (allowNone) return nullptr;
  return CheckedCast<T>(static_cast<qelui::ui::UI_Node*>(nullptr));
}

/// A notifier target: called with a BaseMessage, calls function with the message cast to
/// Message by CheckedCast.
template <class BaseMessage, class Message, class Function>
class MessageFunctionAdapter {
 public:
  explicit MessageFunctionAdapter(Function const& function) : function_(function) {}
  void operator()(BaseMessage* message) const { function_(CheckedCast<Message>(message)); }

 private:
  Function function_;
};

/// Wraps handler (called with a Message*) in a new shared function object that a control's
/// NotifyWhenChanged or NotifyWhenChangedInteractively takes.
template <class Message = qelui::ui::MessageT<qelui::ui::UI_Node>, class Function>
qelui::ui::MessageNotifier MakeMessageFunction(Function const& handler) {
  using Base = qelui::ui::MessageT<qelui::ui::UI_Node>;
  return qelui::ui::MessageNotifier(new boost::function<void(Base*)>(
      MessageFunctionAdapter<Base, Message, Function>(handler)));
}

/// The same for a picture button's image request (handler called with a UI_PictureSupplyMessage*).
template <class Function>
qelui::ui::PictureSupplyNotifier MakePictureSupplyFunction(Function const& handler) {
  using Base = qelui::ui::MessageT<qelui::ui::UI_Node const>;
  return qelui::ui::PictureSupplyNotifier(new boost::function<void(Base*)>(
      MessageFunctionAdapter<Base, qelui::ui::UI_PictureSupplyMessage, Function>(handler)));
}

}  // namespace qelmetadataui
