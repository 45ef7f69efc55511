/*
 * Checks the list that calls registered notifier functions in order. The list shares each function
 * object with whoever registered it, so a function can be emptied from outside, and the list may
 * grow while it is running.
 */
#include <gtest/gtest.h>

#include <qelui/ui/Messages.h>

using namespace qelui::ui;

TEST(Notifiers, RunInRegistrationOrderAndSkipEmptiedFunctions) {
  std::vector<int> calls;
  NotifierList list;
  auto make = [&](int id) {
    return MessageNotifier(new boost::function<void(MessageT<UI_Node>*)>(
        [&calls, id](MessageT<UI_Node>*) { calls.push_back(id); }));
  };
  MessageNotifier first = make(1), second = make(2), third = make(3);
  list.Add(first);
  list.Add(second);
  list.Add(MessageNotifier());  // a null registration is skipped
  list.Add(third);
  MessageT<UI_Node> message;
  list.Notify(&message);
  EXPECT_EQ(calls, std::vector<int>({1, 2, 3}));
  calls.clear();
  *second = boost::function<void(MessageT<UI_Node>*)>();  // silenced in place
  // The list sees the emptied function through the shared pointer and must skip it, since calling
  // an empty boost::function throws.
  list.Notify(&message);
  EXPECT_EQ(calls, std::vector<int>({1, 3}));
}

TEST(Notifiers, AFunctionRegisteredDuringARunIsCalledFromTheNextRun) {
  NotifierList list;
  int late = 0;
  MessageNotifier lateFn(new boost::function<void(MessageT<UI_Node>*)>([&](MessageT<UI_Node>*) { ++late; }));
  MessageNotifier adder(new boost::function<void(MessageT<UI_Node>*)>(
      [&](MessageT<UI_Node>*) { if (list.Size() == 1) list.Add(lateFn); }));
  list.Add(adder);
  list.Notify(nullptr);
  EXPECT_EQ(late, 0);
  list.Notify(nullptr);
  EXPECT_EQ(late, 1);
}
