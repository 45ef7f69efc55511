/*
 * Exercises the casts with two sibling classes derived from UI_SubView, so that an object of one
 * is a valid node but not an instance of the other. Wrong casts go through one helper, which
 * expects the same conversion error whichever function raised it.
 */
#include <gtest/gtest.h>

#include <binding/Casts.h>

using namespace qelui::ui;
using qelmetadataui::CheckedCast;
using qelmetadataui::FindAncestorOfType;
using qelmetadataui::MakeMessageFunction;
using qelmetadataui::NodeCast;

namespace {

struct Cell : UI_SubView {};
struct Other : UI_SubView {};

// FAIL leaves this helper when f raises nothing; an exception of another type passes through
// uncaught and fails the test in the framework.
void ExpectCastError(std::function<void()> const& f) {
  try {
    f();
    FAIL() << "no error raised";
  } catch (qelcore::Exception const& e) {
    EXPECT_STREQ(e.GetKey(), "$$$/qelcore/utility/Error/InvalidTypeConversion=Invalid type conversion.");
    EXPECT_EQ(e.GetMessage(), u"Invalid type conversion.");
    EXPECT_EQ(e.GetNumber1(), 105u);
    EXPECT_EQ(e.GetNumber2(), 21);
    EXPECT_EQ(e.GetLevel(), qelcore::config::kErrorLevel_Error);
  }
}

}  // namespace

TEST(Casts, CheckedCastGivesTheObjectOfTheRightClass) {
  boost::intrusive_ptr<Cell> cell(new Cell());
  UI_Node* node = cell.get();
  EXPECT_EQ(CheckedCast<Cell>(node), cell.get());
}

TEST(Casts, CheckedCastOfAWrongClassOrNullRaisesTheConversionError) {
  boost::intrusive_ptr<Other> other(new Other());
  UI_Node* node = other.get();
  ExpectCastError([&] { CheckedCast<Cell>(node); });
  ExpectCastError([] { CheckedCast<Cell>(static_cast<UI_Node*>(nullptr)); });
}

TEST(Casts, NodeCastOfNullIsNullAndOfAWrongClassRaises) {
  EXPECT_EQ(NodeCast<Cell>(UI_NodeP()), nullptr);
  ExpectCastError([] { NodeCast<Cell>(UI_NodeP(new Other())); });
}

TEST(Casts, FindAncestorOfTypeWalksUpFromSelfOrParent) {
  boost::intrusive_ptr<Cell> cell(new Cell());
  UI_SubViewP child(new UI_SubView());
  cell->ChildPushBack(child);
  // The four calls tell the flags apart: the first turns a missing ancestor into null instead of
  // an error, the second lets the search begin at the node itself. Without it, cell is skipped
  // and, having no parent, yields nothing.
  EXPECT_EQ(FindAncestorOfType<Cell>(false, false, child.get()), cell.get());
  EXPECT_EQ(FindAncestorOfType<Cell>(false, true, cell.get()), cell.get());
  EXPECT_EQ(FindAncestorOfType<Cell>(true, false, cell.get()), nullptr);
  ExpectCastError([&] { FindAncestorOfType<Cell>(false, false, cell.get()); });
}

TEST(Casts, MessageFunctionHandsTheMessageAsItsRealClass) {
  // Starts at a value the message doesn't carry, so a callback that did not run would show.
  long seen = -1;
  MessageNotifier notifier = MakeMessageFunction<UI_ButtonChangedMessage>(
      [&](UI_ButtonChangedMessage* m) { seen = m->GetValue(); });
  UI_ButtonChangedMessage button(nullptr, 1);
  (*notifier)(&button);
  EXPECT_EQ(seen, 1);
  UI_ControlChangedMessage plain;
  ExpectCastError([&] { (*notifier)(&plain); });
}
