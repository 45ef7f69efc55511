/*
 * Checks, through simulated mouse and keyboard input on a test window, that controls made for
 * metadata values and the properties behind them stay in step. Edits travel from the control to
 * the provider and then to the caller's notifier, while changes in the provider travel back as
 * notifications that refresh text, enabled state and visibility. A shared fixture supplies the
 * schema, provider and window, and a derived one adds two items whose values differ. The modal
 * queue, notification dispatcher, force-writable switch and control creator are process-wide, so
 * the fixture resets them after each test. Actions for a pop-up menu have to be queued before the
 * click that opens it.
 */
#include <gtest/gtest.h>

#include <functional>

#include <boost/make_shared.hpp>
#include <qelcore/Error.h>
#include <qelmetadata/Framework.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/Providers.h>
#include <qelmetadata/Values.h>
#include <qelmetadataui/Control.h>
#include <qelui/pictor/RecordingSupplier.h>
#include <qelui/testing/ModalRunner.h>
#include <qelui/testing/RootWindow.h>
#include <qelui/ui/UI_NodeManager.h>

#include "panel/ValueBindings.h"
#include "support/MetadataFixtures.h"
#include "support/TestSchema.h"

using namespace qelui::controls;
using qelmetadata::Path;
using qelmetadata::Value;
using qelmetadataui::Control;
using qelmetadataui::ControlFactory;
using qeltest::TestProperty;
using qelui::testing::ModalRunner;
using qelui::testing::ModalSession;
using qelui::testing::RootWindow;
using qelui::ui::MessageNotifier;
using qelui::ui::MessageT;
using qelui::ui::RectT;
using qelui::ui::UI_Node;

namespace {

// After the type id, the positional slots are one left empty here, the lower bound, the upper
// bound, and the choices as pairs of value and label. Tests find properties by these names, so a
// rename has to be carried through the string literals below.
std::vector<TestProperty> BindingProperties() {
  using qelmetadata::PrimitiveType;
  std::vector<TestProperty> p;
  p.push_back({"title", qelmetadata::kPrimitiveType_Text, std::string("text")});
  p.push_back({"note", qelmetadata::kPrimitiveType_Text, std::string("text")});
  // Text by primitive type, yet its type id makes it read-only: it gets an enabled edit field only
  // while all metadata is forced writable. The next entry, with no type id, behaves the same way.
  p.push_back({"rational", qelmetadata::kPrimitiveType_Text, std::string("rational")});
  p.push_back({"untyped", qelmetadata::kPrimitiveType_Text});
  p.push_back({"link", qelmetadata::kPrimitiveType_Reference, std::string("url")});
  p.push_back({"flag", qelmetadata::kPrimitiveType_Boolean, std::string("boolean")});
  p.push_back({"untypedFlag", qelmetadata::kPrimitiveType_Boolean});
  p.push_back({"count", qelmetadata::kPrimitiveType_Integer, std::string("integer")});
  p.push_back({"ratio", qelmetadata::kPrimitiveType_Real, std::string("real")});
  // This entry and the next two cover a range with both ends, with a lower end only and with an
  // upper end only. Zero lies outside the first two ranges and inside the third.
  p.push_back({"temperature", qelmetadata::kPrimitiveType_Integer, std::string("integer"), {}, 2000.0, 50000.0});
  p.push_back({"tempo", qelmetadata::kPrimitiveType_Real, std::string("real"), {}, 10.0});
  p.push_back({"urgency", qelmetadata::kPrimitiveType_Integer, std::string("integer"), {}, {}, 8.0});
  // Value and label differ here on purpose, so a test can tell which of the two was stored.
  p.push_back({"fieldOrder", qelmetadata::kPrimitiveType_ClosedChoice, std::string("closedchoice"), {}, {}, {},
               {{"U", u"Upper Field First"}, {"L", u"Lower Field First"}}});
  p.push_back({"frameRate", qelmetadata::kPrimitiveType_OpenChoice, std::string("openchoice"), {}, {}, {},
               {{"24", u"24 fps"}, {"PAL", u"PAL"}}});
  // No choices are listed on the property itself, so whatever a pop-up offers for it has to come
  // from the type named by the id.
  p.push_back({"channels", qelmetadata::kPrimitiveType_ClosedChoice, std::string("AudioChannelType")});
  return p;
}

// A provider that grants reading and writing as the test says.
class GatedProvider : public qelmetadata::PacketProvider {
 public:
  GatedProvider() : PacketProvider(qeltest::XMPPacket("")) {}
  // The base class decides first, so the flags can only take access away and never grant what a
  // plain packet provider refuses.
  bool CanAccessPath(Path const& path, bool forWriting) const override {
    if (!PacketProvider::CanAccessPath(path, forWriting)) return false;
    return forWriting ? canWrite : canRead;
  }
  // Both flags start open, which makes the provider behave like its base until a test closes one.
  // They are read on each query, so one provider can serve a whole table of cases.
  bool canRead = true;
  bool canWrite = true;
};

// Every string a node paints, in order.
std::vector<std::u16string> PaintedTexts(UI_Node const& node) {
  // The pictor takes raw pointers to the supplier and the surface, so both are declared before it
  // and are destroyed after it.
  qelui::pictor::RecordingSupplier supplier;
  auto const surface = supplier.CreateRecordingSurface(400, 100);
  qelui::pictor::Pictor pictor(&supplier, surface.get());
  // Draws the node directly instead of waiting for the window to repaint, so the result reflects
  // the state at this moment.
  node.UI_Draw(&pictor);
  std::vector<std::u16string> texts;
  for (auto const& call : surface->Calls(qelui::pictor::SurfaceCall::kDrawString)) texts.push_back(call.text);
  return texts;
}

// Matches the whole string of a single draw call. A substring does not count, nor does text that a
// node splits over several calls.
bool Paints(UI_Node const& node, std::u16string const& text) {
  for (auto const& t : PaintedTexts(node)) {
    if (t == text) return true;
  }
  return false;
}

// Members are built in declaration order, and that order matters: the framework precedes the
// schema, and the supplier precedes the window that holds a pointer to it.
class ValueBindingsTest : public ::testing::Test {
 protected:
  ValueBindingsTest() : schema_(BindingProperties()) { ModalRunner::Clear(); }
  // The body runs before the members are destroyed, so the global switches are reset while the
  // framework, provider and window still exist. Assigning empty functions removes a dispatcher or
  // creator that a test installed.
  ~ValueBindingsTest() override {
    ModalRunner::Clear();
    qelmetadata::SetNotificationDispatcher(qelmetadata::NotificationDispatcher());
    qelmetadata::SetAllMetadataForcedWritable(false);
    qelmetadataui::RegisterControlCreator(qelmetadataui::ControlCreator());
  }

  // The read-only flag becomes part of the path here, unlike the force argument of Make, which is
  // passed to the factory. The two lead to different results for booleans.
  Value ValueOf(std::string const& name, bool readOnly = false) const {
    return Value(schema_.PathOf(name, readOnly), provider_);
  }
  Path PathOf(std::string const& name) const { return schema_.PathOf(name); }

  // A control for the value, placed in the window one row below the one made before.
  boost::shared_ptr<Control> Make(Value const& value, bool forceReadOnly = false,
                                  MessageNotifier const& onChange = MessageNotifier()) {
    auto control = ControlFactory(value, window_, forceReadOnly, onChange);
    // Rows start at y = 10 and step by 30, so controls land at 10, 40, 70 and so on without
    // overlapping, which keeps clicks unambiguous. The counter does not go back when a control is
    // dropped. The thirteenth row spans 370 to 390, the last that fits the window's height of 400.
    if (control) control->view->UI_SetLocalRectF(RectT<float>(10, 10 + 30 * placed_++, 200, 20));
    return control;
  }
  // Gives null for a missing control, a missing view or a view of another class, so asserting on
  // the result also checks which class the factory chose.
  template <class X>
  static X* As(boost::shared_ptr<Control> const& control) {
    return dynamic_cast<X*>(control ? control->view.get() : nullptr);
  }

  // Because the old text is selected first, typing replaces it instead of adding to it, and Return
  // then commits the edit.
  void TypeAndCommit(UI_Node const* field, std::u16string const& text) {
    window_->DoubleClick(RootWindow::PointIn(field));  // focuses the field and selects its text
    window_->Type(text);
    window_->Key(qelui::ui::kKeyCode_Return);
  }
  // The action is queued before the click because the menu runs modally inside the click. The
  // lambda takes the label by copy, and its expectation fails if the menu has no such item.
  void ChooseFromPopup(UI_Node const* popup, std::u16string const& item) {
    ModalRunner::Queue([item](ModalSession& session) { EXPECT_TRUE(session.ChooseText(item)); });
    window_->ClickNode(popup);
  }

  qeltest::ScopedMetadataFramework framework_;
  qeltest::ScopedTestSchema schema_;
  // Starts with no properties stored, so a test that needs an existing value has to write it
  // first.
  boost::shared_ptr<qelmetadata::PacketProvider> provider_ = qeltest::ProviderFromPacket("");
  qelui::pictor::RecordingSupplier supplier_;
  boost::intrusive_ptr<RootWindow> window_ = RootWindow::Create(400, 400, &supplier_);
  int placed_ = 0;
};

// The function lives on the heap and copies of the notifier share it, so emptying it through one
// copy silences the others. The message argument is dropped because the tests only care that the
// call happened.
MessageNotifier Notifier(std::function<void()> f) {
  return MessageNotifier(new boost::function<void(MessageT<UI_Node>*)>([f](MessageT<UI_Node>*) { f(); }));
}

// ---------------------------------------------------------------------------------------------
// The user's edits reach the metadata

TEST_F(ValueBindingsTest, ATypedTextIsStoredBeforeTheCallersNotifierRuns) {
  qeltest::SetTextAt(provider_, PathOf("title"), "Old title");
  // Created after the setup write, so the count covers only what the edit causes.
  qeltest::NotificationCounter notifications(provider_);
  std::vector<std::string> seenByCaller;
  // The caller reads the provider rather than the field, so it would record the old title if it
  // ran before the store. The single entry expected below also shows it ran once per commit.
  auto const control = Make(ValueOf("title"), false,
                            Notifier([&] { seenByCaller.push_back(qeltest::TextAt(provider_, PathOf("title"))); }));
  auto* const field = As<UI_TextEdit>(control);
  ASSERT_TRUE(field);
  EXPECT_EQ(field->GetValue(), u"Old title");

  TypeAndCommit(field, u"New title");
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("title")), "New title");
  EXPECT_EQ(seenByCaller, std::vector<std::string>{"New title"});
  EXPECT_EQ(notifications.Count(), 1);
}

TEST_F(ValueBindingsTest, ACallersNotifierMayDropItsOwnControl) {
  // Dropping the Control disconnects it, which empties this very notifier while it runs.
  boost::shared_ptr<Control> control;
  // Captured by copy, so it belongs to the notifier's own function object. At 64 characters it is
  // too long for the usual small-string buffer, so its text sits in heap memory that would be
  // freed if the function were destroyed during the call.
  std::string const marker(64, 'x');  // state the running notifier still reads after the drop
  std::string seen;
  control = Make(ValueOf("title"), false, Notifier([&control, &seen, marker] {
                   // Must come before the read of the marker: the point is that the function's
                   // captures outlive the disconnect until the call returns.
                   control.reset();
                   seen = marker;
                 }));
  auto* const field = As<UI_TextEdit>(control);
  ASSERT_TRUE(field);
  TypeAndCommit(field, u"Dropped while notifying");
  EXPECT_FALSE(control);
  EXPECT_EQ(seen, marker);
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("title")), "Dropped while notifying");
}

TEST_F(ValueBindingsTest, StoringTheValueAlreadyThereRecordsNoChange) {
  qeltest::SetTextAt(provider_, PathOf("fieldOrder"), "U");
  qeltest::NotificationCounter notifications(provider_);
  int callerCalls = 0;
  auto const control = Make(ValueOf("fieldOrder"), false, Notifier([&] { ++callerCalls; }));
  auto* const popup = As<UI_Popup>(control);
  ASSERT_TRUE(popup);

  ChooseFromPopup(popup, u"Upper Field First");
  // The two counts differ by design: the caller hears that the user made a choice, while the
  // provider stays silent because U replaced U.
  EXPECT_EQ(callerCalls, 1);
  EXPECT_EQ(notifications.Count(), 0);

  // The same for a text field whose text is stored again.
  qeltest::SetTextAt(provider_, PathOf("title"), "Same");
  auto const text = Make(ValueOf("title"));
  // The counter has been running since the start and has already seen the write of the title, so
  // the check compares against this reading and not against zero.
  int const before = notifications.Count();
  qelmetadataui::UpdateValue(ValueOf("title"), boost::intrusive_ptr<UI_TextEdit>(As<UI_TextEdit>(text)));
  EXPECT_EQ(notifications.Count(), before);
}

TEST_F(ValueBindingsTest, ClickingTheCheckBoxStoresItsState) {
  auto const control = Make(ValueOf("flag"));
  auto* const box = As<UI_Checkbox>(control);
  ASSERT_TRUE(box);
  // A missing boolean is shown as unknown, which is distinct from unchecked. The first click
  // leaves that state for checked, and the second goes on to unchecked.
  EXPECT_TRUE(box->IsValueUnknown());  // nothing stored yet

  window_->ClickNode(box);
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("flag")), "True");
  window_->ClickNode(box);
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("flag")), "False");
}

TEST_F(ValueBindingsTest, NumberFieldsTruncateIntegersTowardZero) {
  struct Case {
    char const* property;
    char16_t const* typed;
    char const* stored;
  } const cases[] = {
      {"count", u"2.7", "2"},
      {"count", u"-2.7", "-2"},
      {"count", u"41", "41"},
      {"ratio", u"2.7", "2.7"},
      {"ratio", u"-0.25", "-0.25"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " typed " + qelcore::utility::UTF16to8(c.typed));
    auto const control = Make(ValueOf(c.property));
    auto* const number = As<UI_HotTextNumber>(control);
    ASSERT_TRUE(number);
    ASSERT_TRUE(number->UI_GainKeyboardFocus());
    window_->Type(c.typed);
    window_->Key(qelui::ui::kKeyCode_Return);
    EXPECT_EQ(qeltest::TextAt(provider_, PathOf(c.property)), c.stored);
  }
}

TEST_F(ValueBindingsTest, IntegersBeyondTheInt64RangeAreHeldAtItsEnds) {
  auto const control = Make(ValueOf("count"));
  boost::intrusive_ptr<UI_HotTextNumber> const number(As<UI_HotTextNumber>(control));
  // Converting a double this large to a 64-bit integer is undefined in C++, so the limit has to be
  // applied before the cast. The upper end is delicate: 9223372036854775807 has no exact double,
  // and the nearest one, 2 to the power 63, is already out of range.
  number->SetValue(1e30);
  // Called directly because setting the value from code stands in for an edit here; no keyboard
  // event is involved.
  qelmetadataui::UpdateValue(ValueOf("count"), number);
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("count")), "9223372036854775807");
  number->SetValue(-1e30);
  qelmetadataui::UpdateValue(ValueOf("count"), number);
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("count")), "-9223372036854775808");
}

TEST_F(ValueBindingsTest, APopUpStoresTheChosenChoicesValueNotItsLabel) {
  auto const control = Make(ValueOf("fieldOrder"));
  auto* const popup = As<UI_Popup>(control);
  ASSERT_TRUE(popup);

  ChooseFromPopup(popup, u"Lower Field First");
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("fieldOrder")), "L");
  // The stored value is L, yet the pop-up goes on showing the label.
  EXPECT_EQ(popup->GetValueString(), u"Lower Field First");

  // An item past the end of the choice list stores the empty text.
  popup->AddItem(u"Not a choice");
  ChooseFromPopup(popup, u"Not a choice");
  // The earlier choice left L in the property, so an empty result shows that it was overwritten
  // and not merely left alone.
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("fieldOrder")), "");
}

TEST_F(ValueBindingsTest, APopUpOfTheTypesChoicesStoresTheTypesValue) {
  auto const control = Make(ValueOf("channels"));
  auto* const popup = As<UI_Popup>(control);
  ASSERT_TRUE(popup);
  // The property lists no choices of its own, so finding this item at all shows that the menu was
  // filled from the type.
  ChooseFromPopup(popup, u"Stereo");
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("channels")), "Stereo");
}

TEST_F(ValueBindingsTest, TextTypedIntoAnOpenChoiceIsStoredAsTyped) {
  auto const control = Make(ValueOf("frameRate"));
  auto* const popup = As<UI_Popup>(control);
  ASSERT_TRUE(popup);
  window_->ClickNode(popup);  // focuses it; the item menu closes without a choice
  ASSERT_TRUE(popup->UI_HasKeyboardFocus(false));

  window_->Type(u"29.97");
  window_->Key(qelui::ui::kKeyCode_Return);
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("frameRate")), "29.97");
  // No menu item matches 29.97, so the pop-up has to show the typed text itself.
  EXPECT_EQ(popup->GetValueString(), u"29.97");

  // A choice from the menu afterwards stores that choice's value.
  ChooseFromPopup(popup, u"24 fps");
  // The label is "24 fps" and the value "24", so this also shows that the typed text does not
  // linger once an item is chosen.
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("frameRate")), "24");
}

// ---------------------------------------------------------------------------------------------
// Metadata shown in the controls

TEST_F(ValueBindingsTest, ControlsBoundToOnePathShowAnEditMadeInEither) {
  // The two controls share nothing but the provider and the path, so an edit in one can reach the
  // other only through the provider's notification.
  auto const first = Make(ValueOf("title"));
  auto const second = Make(ValueOf("title"));
  auto* const a = As<UI_TextEdit>(first);
  auto* const b = As<UI_TextEdit>(second);
  ASSERT_TRUE(a && b);

  TypeAndCommit(a, u"From the first");
  EXPECT_EQ(b->GetValue(), u"From the first");
  // Editing in the other direction shows that the control that made the first change still listens
  // for later ones.
  TypeAndCommit(b, u"From the second");
  EXPECT_EQ(a->GetValue(), u"From the second");
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("title")), "From the second");
}

TEST_F(ValueBindingsTest, WithNotificationsAfterTheEventTheOtherControlFollowsOnceTheyArrive) {
  // As a host installs it: the provider's listeners hear of a change after the current event.
  qelmetadata::SetNotificationDispatcher([](boost::function<void()> const& task) {
    qelui::ui::UI_NodeManager::Get()->PostPendingTask(task);
  });
  std::u16string secondWhenCallerRan;
  // Declared before the first control because that control's notifier captures it by reference,
  // and filled in afterwards. It must be set before any edit is made.
  boost::shared_ptr<Control> second;
  auto const first = Make(ValueOf("title"), false, Notifier([&] {
    secondWhenCallerRan = As<UI_TextEdit>(second)->GetValue();
  }));
  second = Make(ValueOf("title"));
  ASSERT_TRUE(As<UI_TextEdit>(first) && As<UI_TextEdit>(second));

  // Return stores the text and runs the caller's notifier within the event. The posted
  // notification runs after that event, so the second control is still empty during the notifier
  // but up to date when this call returns.
  TypeAndCommit(As<UI_TextEdit>(first), u"Deferred");
  EXPECT_EQ(secondWhenCallerRan, u"");  // stored, but not yet announced
  EXPECT_EQ(As<UI_TextEdit>(second)->GetValue(), u"Deferred");
}

TEST_F(ValueBindingsTest, AFieldAlreadyShowingTheStoredTextKeepsTheUsersSelection) {
  qeltest::SetTextAt(provider_, PathOf("title"), "Harbour at dawn");
  auto const control = Make(ValueOf("title"));
  auto* const field = As<UI_TextEdit>(control);
  ASSERT_TRUE(field);
  // Selects "Harbour", the first seven characters. The write to the other property makes the field
  // read its own value again, and it has to skip setting identical text, or the user's selection
  // could be lost.
  field->SetSelection(0, 7);
  qeltest::SetTextAt(provider_, PathOf("note"), "another property");  // the provider notifies
  EXPECT_EQ(field->GetSelectionStart(), 0u);
  EXPECT_EQ(field->GetSelectionEnd(), 7u);

  // The counterpart: when the stored text really differs, the field must take it.
  qeltest::SetTextAt(provider_, PathOf("title"), "Harbour at dusk");
  EXPECT_EQ(field->GetValue(), u"Harbour at dusk");
}

TEST_F(ValueBindingsTest, DifferingItemsShowMultipleValuesInAFieldWithoutFocus) {
  auto const one = qeltest::ProviderFromPacket("");
  auto const two = qeltest::ProviderFromPacket("");
  qeltest::SetTextAt(one, PathOf("title"), "One");
  qeltest::SetTextAt(two, PathOf("title"), "Two");
  auto const both = qelmetadata::MultipleItemsProvider::Create({one, two});
  Value const title(PathOf("title"), both);

  auto const control = Make(title);
  // Forcing read-only yields a static text for a text property, where the first call yields an
  // edit field.
  auto const readOnly = Make(title, true);
  auto* const field = As<UI_TextEdit>(control);
  auto* const text = As<UI_StaticText>(readOnly);
  ASSERT_TRUE(field && text);
  EXPECT_TRUE(field->IsValueUnknown());
  // The placeholder is checked as painted output because in the edit field it belongs to the
  // unknown state. The static text carries it as its label.
  EXPECT_TRUE(Paints(*field, u"<Multiple Values>"));
  EXPECT_EQ(text->GetLabelText(), u"<Multiple Values>");

  // A field in its unknown state writes nothing back.
  qeltest::NotificationCounter notifications(both);
  // Storing from the unknown state would replace both differing titles with one text the user
  // never entered.
  qelmetadataui::UpdateValue(title, boost::intrusive_ptr<UI_TextEdit>(field));
  EXPECT_EQ(notifications.Count(), 0);
  EXPECT_EQ(qeltest::TextAt(one, PathOf("title")), "One");
}

TEST_F(ValueBindingsTest, AFieldWithFocusKeepsWhatTheUserTypesWhileItemsStillDiffer) {
  auto const one = qeltest::ProviderFromPacket("");
  auto const two = qeltest::ProviderFromPacket("");
  qeltest::SetTextAt(one, PathOf("title"), "One");
  qeltest::SetTextAt(two, PathOf("title"), "Two");
  auto const both = qelmetadata::MultipleItemsProvider::Create({one, two});
  Value const title(PathOf("title"), both);
  auto const control = Make(title);
  auto* const field = As<UI_TextEdit>(control);
  ASSERT_TRUE(field);

  // Focus is what changes the outcome: an unfocused field would go back to the unknown state when
  // the differing values are read again.
  window_->ClickNode(field);
  window_->Type(u"Both");
  // Another change of the items re-reads the value, still differing.
  qeltest::SetTextAt(one, PathOf("note"), "elsewhere");
  EXPECT_FALSE(field->IsValueUnknown());
  EXPECT_EQ(field->GetValue(), u"Both");

  window_->Key(qelui::ui::kKeyCode_Return);
  // The commit goes to both items, so they agree from here on.
  EXPECT_EQ(qeltest::TextAt(one, PathOf("title")), "Both");
  EXPECT_EQ(qeltest::TextAt(two, PathOf("title")), "Both");
}

TEST_F(ValueBindingsTest, AnAbsentNumberShowsTheUnknownStateWhateverItsRange) {
  // The range is set after the first value has been shown: it must not turn "nothing stored"
  // into the range's end.
  for (char const* property : {"count", "temperature", "tempo", "urgency"}) {
    SCOPED_TRACE(property);
    auto const control = Make(ValueOf(property));
    auto* const number = As<UI_HotTextNumber>(control);
    ASSERT_TRUE(number);
    // If the missing temperature were treated as 0, applying its range would pull it up to 2000
    // and the field would look as if that were stored. The same mistake would show 10 for the
    // tempo.
    EXPECT_TRUE(number->IsValueUnknown());
    EXPECT_TRUE(Paints(*number, u"\u2014"));
  }
  // A stored value outside the range is shown clamped.
  qeltest::SetTextAt(provider_, PathOf("temperature"), "100");
  auto const stored = Make(ValueOf("temperature"));
  EXPECT_FALSE(As<UI_HotTextNumber>(stored)->IsValueUnknown());
  // The stored 100 lies below the lower bound of 2000, so the field shows the bound. Unlike a
  // missing value, it does not count as unknown.
  EXPECT_DOUBLE_EQ(As<UI_HotTextNumber>(stored)->GetValue(), 2000.0);
}

// Two items whose values differ at each of the number, text and choice properties.
class DifferingItemsTest : public ValueBindingsTest {
 protected:
  // The const members below are already built when this body runs, so the combined provider exists
  // before the items are filled.
  DifferingItemsTest() {
    for (auto const& item : {std::make_pair(one, "1"), std::make_pair(two, "2")}) {
      qeltest::SetTextAt(item.first, PathOf("count"), item.second);
      // Gives 5001 and 5002, both inside the range of 2000 to 50000, so clamping cannot make the
      // two items look equal.
      qeltest::SetTextAt(item.first, PathOf("temperature"), std::string("500") + item.second);
      qeltest::SetTextAt(item.first, PathOf("fieldOrder"), item.second[0] == '1' ? "U" : "L");
    }
  }
  Value Of(std::string const& property) const { return Value(PathOf(property), both); }
  // Reads each item separately instead of asking the combined provider, so a write that reached
  // only one of them shows up.
  std::pair<std::string, std::string> Stored(std::string const& property) const {
    return {qeltest::TextAt(one, PathOf(property)), qeltest::TextAt(two, PathOf(property))};
  }

  // Both items have to be declared ahead of the combined provider, whose initializer uses them.
  boost::shared_ptr<qelmetadata::PacketProvider> const one = qeltest::ProviderFromPacket("");
  boost::shared_ptr<qelmetadata::PacketProvider> const two = qeltest::ProviderFromPacket("");
  boost::shared_ptr<qelmetadata::MetaDataProvider> const both =
      qelmetadata::MultipleItemsProvider::Create({one, two});
};

TEST_F(DifferingItemsTest, NumberFieldsAndPopUpsShowTheMixedState) {
  // One property without a range and one with, since applying a range must not end the mixed
  // state.
  for (char const* property : {"count", "temperature"}) {
    SCOPED_TRACE(property);
    auto const control = Make(Of(property));
    auto* const number = As<UI_HotTextNumber>(control);
    ASSERT_TRUE(number);
    EXPECT_TRUE(number->IsValueUnknown());
    EXPECT_TRUE(Paints(*number, u"\u2014"));
  }
  auto const control = Make(Of("fieldOrder"));
  auto* const popup = As<UI_Popup>(control);
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->IsValueUnknown());
  EXPECT_TRUE(Paints(*popup, u"\u2014"));
  // Painting either label would suggest that both items hold that choice.
  EXPECT_FALSE(Paints(*popup, u"Upper Field First"));
  EXPECT_FALSE(Paints(*popup, u"Lower Field First"));
}

TEST_F(DifferingItemsTest, AMixedNumberWritesNothingUntilAValueIsTyped) {
  struct Case {
    char const* name;
    // The actions return void because the fatal assertions inside them expand to a plain return. A
    // failed one leaves only the action, and the loop carries on with its checks.
    std::function<void(UI_HotTextNumber*, RootWindow&)> act;
  } const cases[] = {
      {"Return twice", [](UI_HotTextNumber* n, RootWindow& w) {
         ASSERT_TRUE(n->UI_GainKeyboardFocus());
         w.Key(qelui::ui::kKeyCode_Return);
         w.Key(qelui::ui::kKeyCode_Return);
       }},
      {"click, then Return", [](UI_HotTextNumber* n, RootWindow& w) {
         w.ClickNode(n);
         w.Key(qelui::ui::kKeyCode_Return);
       }},
      {"click, then focus elsewhere", [](UI_HotTextNumber* n, RootWindow& w) {
         w.ClickNode(n);
         qelui::ui::UI_NodeManager::Get()->SetKeyboardFocus(nullptr);
       }},
      {"arrow keys", [](UI_HotTextNumber* n, RootWindow& w) {
         ASSERT_TRUE(n->UI_GainKeyboardFocus());
         w.Key(qelui::ui::kKeyCode_Up);
         // Up followed by Down could end on the starting number, so the notification count matters
         // here as much as the stored text.
         w.Key(qelui::ui::kKeyCode_Down);
       }},
      {"a sideways drag", [](UI_HotTextNumber* n, RootWindow& w) {
         auto const from = RootWindow::PointIn(n);
         w.Drag(from, qelui::ui::PointT<float>(from.x + 30, from.y));
       }},
      {"a drag cancelled with Escape", [](UI_HotTextNumber* n, RootWindow& w) {
         auto const from = RootWindow::PointIn(n);
         w.Press(from);
         w.MoveTo(qelui::ui::PointT<float>(from.x + 30, from.y));
         // Escape arrives while the button is still held, and the release then comes back at the
         // starting point, so neither may be taken as an edit.
         w.Key(qelui::ui::kKeyCode_Escape);
         w.Release(from);
       }},
  };
  for (Case const& c : cases) {
    for (char const* property : {"count", "temperature"}) {
      SCOPED_TRACE(std::string(c.name) + " on " + property);
      auto const before = Stored(property);
      auto const control = Make(Of(property));
      auto* const number = As<UI_HotTextNumber>(control);
      ASSERT_TRUE(number);
      // Created after the control, so nothing that happens while the control is built is counted.
      qeltest::NotificationCounter notifications(both);
      c.act(number, *window_);
      // Losing focus can commit a pending edit, so each case is taken through it before the
      // checks. It also gives the next case a start without focus.
      qelui::ui::UI_NodeManager::Get()->SetKeyboardFocus(nullptr);
      EXPECT_EQ(notifications.Count(), 0);
      EXPECT_EQ(Stored(property), before);
      EXPECT_TRUE(number->IsValueUnknown());
    }
  }
  // A typed value is written into every item.
  auto const control = Make(Of("count"));
  // The loop left the items at 1 and 2, so ending with 7 in both shows that a single typed value
  // replaced two different ones.
  auto* const number = As<UI_HotTextNumber>(control);
  ASSERT_TRUE(number->UI_GainKeyboardFocus());
  window_->Type(u"7");
  window_->Key(qelui::ui::kKeyCode_Return);
  EXPECT_EQ(Stored("count"), std::make_pair(std::string("7"), std::string("7")));
}

TEST_F(ValueBindingsTest, AStaticTextShowsChoiceLabelsAndTruncatesLinksInTheMiddle) {
  struct Case {
    char const* property;
    char const* stored;  // null: nothing stored
    char16_t const* shown;
    TextTruncation truncation;
  } const cases[] = {
      {"fieldOrder", "L", u"Lower Field First", kTextTruncation_End},
      {"fieldOrder", "Sideways", u"Sideways", kTextTruncation_End},
      {"channels", "Mono", u"Mono", kTextTruncation_End},
      {"link", "http://ns.korvel.example/a/b", u"http://ns.korvel.example/a/b", kTextTruncation_Middle},
      {"title", "Plain", u"Plain", kTextTruncation_End},
      {"note", nullptr, u"", kTextTruncation_End},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.property);
    if (c.stored != nullptr) qeltest::SetTextAt(provider_, PathOf(c.property), c.stored);
    auto const control = Make(ValueOf(c.property), true);
    auto* const text = As<UI_StaticText>(control);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetLabelText(), c.shown);
    EXPECT_EQ(text->GetTextTruncation(), c.truncation);
  }
}

TEST_F(ValueBindingsTest, ChoiceDisplayStringFallsBackToThePrimitiveTypesChoices) {
  auto const entryOf = [&](char const* name) { return qelmetadata::PathEntryDefinition(PathOf(name)); };
  EXPECT_EQ(qelmetadataui::ChoiceDisplayString(entryOf("fieldOrder"), "U"), u"Upper Field First");
  EXPECT_EQ(qelmetadataui::ChoiceDisplayString(entryOf("channels"), "5.1"), u"5.1");
  // No type id: the choices of the type of its primitive type ("boolean": True is "Yes").
  EXPECT_EQ(qelmetadataui::ChoiceDisplayString(entryOf("untypedFlag"), "True"), u"Yes");
  // A value that matches no choice comes back unchanged, so unexpected metadata stays visible. An
  // empty value gives an empty label.
  EXPECT_EQ(qelmetadataui::ChoiceDisplayString(entryOf("untypedFlag"), "maybe"), u"maybe");
  EXPECT_EQ(qelmetadataui::ChoiceDisplayString(entryOf("fieldOrder"), ""), u"");
  // Without an entry definition the result is empty, not the raw value.
  EXPECT_EQ(qelmetadataui::ChoiceDisplayString(nullptr, "U"), u"");
}

// ---------------------------------------------------------------------------------------------
// Enabled, focusable and shown

TEST_F(ValueBindingsTest, ReadOnlyPathsAreDisabledUnlessAllMetadataIsForcedWritable) {
  auto gated = boost::make_shared<GatedProvider>();
  struct Case {
    char const* property;
    bool readOnlyFlag;
    bool providerWrites;
    bool forcedWritable;
    bool disabled;
  } const cases[] = {
      {"title", false, true, false, false},
      {"title", true, true, false, true},
      {"title", false, false, false, true},
      {"rational", false, true, false, true},
      {"untyped", false, true, false, true},
      {"title", true, true, true, false},
      {"title", false, false, true, false},
      {"rational", false, true, true, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.property) + (c.readOnlyFlag ? " flag" : "") +
                 (c.providerWrites ? "" : " provider refuses") + (c.forcedWritable ? " all writable" : ""));
    gated->canWrite = c.providerWrites;
    qelmetadata::SetAllMetadataForcedWritable(c.forcedWritable);
    // A new field without bindings for each row, so no state carries over from the row before.
    boost::intrusive_ptr<UI_TextEdit> const field(new UI_TextEdit());
    // The result is fixed at a single value so that visibility plays no part and only write access
    // varies.
    qelmetadataui::UpdateControlState(Value(schema_.PathOf(c.property, c.readOnlyFlag), gated), field,
                                      qelmetadata::kGetValueResult_Single);
    EXPECT_EQ(field->UI_IsDisabled(), c.disabled);
    EXPECT_EQ(field->UI_WantsKeyboardFocus(), !c.disabled);
  }
}

TEST_F(ValueBindingsTest, AControlIsHiddenOnlyWithoutAValueAndWithoutReadAccess) {
  auto gated = boost::make_shared<GatedProvider>();
  auto const empty = qeltest::ProviderWithoutMetadata();
  struct Case {
    qelmetadata::GetValueResult result;
    bool hasMetadata;
    bool providerReads;
    bool shown;
  } const cases[] = {
      {qelmetadata::kGetValueResult_Single, true, true, true},
      {qelmetadata::kGetValueResult_Multiple, false, false, true},
      {qelmetadata::kGetValueResult_Absent, true, true, true},
      {qelmetadata::kGetValueResult_Absent, true, false, false},
      {qelmetadata::kGetValueResult_Absent, false, true, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "result " << c.result << (c.hasMetadata ? "" : " no metadata")
                                    << (c.providerReads ? "" : " provider refuses"));
    gated->canRead = c.providerReads;
    boost::shared_ptr<qelmetadata::MetaDataProvider> provider = gated;
    // In these rows the gated provider is replaced altogether, so its read flag has no bearing on
    // the result.
    if (!c.hasMetadata) provider = empty;
    boost::intrusive_ptr<UI_Checkbox> const box(new UI_Checkbox());
    qelmetadataui::UpdateControlState(Value(PathOf("flag"), provider), box, c.result);
    EXPECT_EQ(box->UI_IsShown(), c.shown);
  }
}

TEST_F(ValueBindingsTest, ABooleanReadOnlyOnlyByTheCallerKeepsAnEnabledCheckBox) {
  // The first box is read-only by the caller's argument and the second by the flag on its path. A
  // text property would turn into a static text in the first case, but a boolean keeps its check
  // box and, as the click below shows, still stores.
  auto const forced = Make(ValueOf("flag"), true);
  auto const flagged = Make(ValueOf("flag", true));
  auto* const enabledBox = As<UI_Checkbox>(forced);
  auto* const disabledBox = As<UI_Checkbox>(flagged);
  ASSERT_TRUE(enabledBox && disabledBox);
  EXPECT_TRUE(enabledBox->UI_IsEnabled());
  EXPECT_TRUE(disabledBox->UI_IsDisabled());
  EXPECT_FALSE(disabledBox->UI_WantsKeyboardFocus());

  window_->ClickNode(enabledBox);
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("flag")), "True");

  // Changing the force switch reaches every bound control through the writing notifier.
  qelmetadata::SetAllMetadataForcedWritable(true);
  EXPECT_TRUE(disabledBox->UI_IsEnabled());
  EXPECT_TRUE(disabledBox->UI_WantsKeyboardFocus());
  // This box was never clicked. It shows the value stored through the other one, since both are
  // bound to the same property.
  EXPECT_TRUE(disabledBox->IsChecked());
}

// ---------------------------------------------------------------------------------------------
// Disconnecting

TEST_F(ValueBindingsTest, DroppingTheControlSilencesEveryBinding) {
  qeltest::SetTextAt(provider_, PathOf("title"), "Before");
  int callerCalls = 0;
  // Handed to both controls, which therefore share one function object.
  MessageNotifier const onChange = Notifier([&] { ++callerCalls; });
  auto control = Make(ValueOf("title"), false, onChange);
  auto const other = Make(ValueOf("note"), false, onChange);
  // Holds its own reference, so the field can still be examined after the control is gone.
  boost::intrusive_ptr<UI_TextEdit> const field(As<UI_TextEdit>(control));
  ASSERT_TRUE(field);

  control.reset();
  EXPECT_TRUE(onChange->empty());  // for every control that shared it

  qeltest::SetTextAt(provider_, PathOf("title"), "After");
  EXPECT_EQ(field->GetValue(), u"Before");
  // The switch triggers a refresh through a binding of its own. Were that one still connected, the
  // field would now pick up "After".
  qelmetadata::SetAllMetadataForcedWritable(true);
  EXPECT_EQ(field->GetValue(), u"Before");

  // The field is still in the window; what the user types there goes nowhere.
  TypeAndCommit(field.get(), u"Typed later");
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("title")), "After");
  TypeAndCommit(As<UI_TextEdit>(other), u"Note");
  EXPECT_EQ(qeltest::TextAt(provider_, PathOf("note")), "Note");  // its own binding still works
  // The note was stored, yet the caller heard nothing, because dropping the first control emptied
  // the notifier the two had in common.
  EXPECT_EQ(callerCalls, 0);
}

TEST_F(ValueBindingsTest, DisconnectPassesOverNullAndEmptiedFunctions) {
  int calls = 0;
  MessageNotifier const value = Notifier([&] { ++calls; });
  auto const provider = boost::make_shared<qelmetadata::MetaDataChangedFunction>([&](__XMPMeta__*) { ++calls; });
  // Null in each position has to be accepted, since a control need not have every kind of binding.
  qelmetadataui::Disconnect(MessageNotifier(), {}, {}, MessageNotifier());
  qelmetadataui::Disconnect(value, provider, {}, MessageNotifier());
  // The second call meets functions that are already empty, so disconnecting twice must be
  // harmless. Emptying them must not call them either, as the final count checks.
  qelmetadataui::Disconnect(value, provider, {}, MessageNotifier());
  EXPECT_TRUE(value->empty());
  EXPECT_TRUE(provider->empty());
  EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------------------------------------
// Refreshing an existing control

TEST_F(ValueBindingsTest, RefreshShowsTheCurrentValueInAControlWithoutBindings) {
  auto const control = Make(ValueOf("title"));
  // Wraps the same view in a second control whose disconnect function is empty, so a refresh
  // through it has no bindings to lean on.
  auto const bare = boost::make_shared<Control>(control->view, boost::function<void()>());
  control->disconnect();  // the factory's bindings are gone
  qeltest::SetTextAt(provider_, PathOf("title"), "Refreshed");
  // Confirms that the write did not reach the view by itself, so the text seen after the refresh
  // can come only from the refresh.
  ASSERT_EQ(As<UI_TextEdit>(bare)->GetValue(), u"");

  qelmetadataui::RefreshControl(ValueOf("title"), bare, false);
  EXPECT_EQ(As<UI_TextEdit>(bare)->GetValue(), u"Refreshed");
}

TEST_F(ValueBindingsTest, RefreshDoesNothingWhileACreatorIsRegistered) {
  auto const control = Make(ValueOf("title"));
  control->disconnect();
  qeltest::SetTextAt(provider_, PathOf("title"), "Changed");
  // Registered only after the control was made, so the built-in factory still created it. The
  // creator returns null because its mere presence is what stops the refresh.
  qelmetadataui::RegisterControlCreator(
      [](Value const&, boost::intrusive_ptr<UI_Node>) { return boost::shared_ptr<Control>(); });
  qelmetadataui::RefreshControl(ValueOf("title"), control, false);
  EXPECT_EQ(As<UI_TextEdit>(control)->GetValue(), u"");
}

TEST_F(ValueBindingsTest, RefreshOfAViewOfTheWrongClassRaisesTheConversionError) {
  qelmetadata::SetAllMetadataForcedWritable(true);
  auto const control = Make(ValueOf("rational"));
  ASSERT_TRUE(As<UI_TextEdit>(control));
  // The existing view keeps its class when the switch goes off, while the value now calls for a
  // static text. That mismatch is what the refresh runs into.
  qelmetadata::SetAllMetadataForcedWritable(false);  // a rational now reads as a static text

  auto const expectConversionError = [](std::function<void()> const& f) {
    // Caught by hand because the test compares the error's key as well as its type, which a plain
    // throw expectation would not do.
    try {
      f();
      ADD_FAILURE() << "no error raised";
    } catch (qelcore::Exception const& e) {
      EXPECT_STREQ(e.GetKey(), "$$$/qelcore/utility/Error/InvalidTypeConversion=Invalid type conversion.");
    }
  };
  expectConversionError([&] { qelmetadataui::RefreshControl(ValueOf("rational"), control, false); });
  // A control without a view has to raise the same error as one of the wrong class, rather than
  // use the null pointer.
  auto const withoutView = boost::make_shared<Control>(nullptr, boost::function<void()>());
  expectConversionError([&] { qelmetadataui::RefreshControl(ValueOf("title"), withoutView, false); });
}

}  // namespace
