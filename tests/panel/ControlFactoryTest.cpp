/*
 * Checks which control a metadata value is turned into and how that control is set up: its parent,
 * tool tip, number bounds, pop-up items and change callback. The fixture registers a test schema
 * and joins its paths with a provider made from an empty packet, and the resulting values go to
 * ControlFactory. The choice also depends on two process-wide settings, the forced-writable switch
 * and the registered creator, which the fixture puts back when it is destroyed. Results are
 * recognised by the class of the control's view.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <qelmetadata/Framework.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadata/Values.h>
#include <qelmetadataui/Control.h>
#include <qelmetadataui/Library.h>
#include <qelui/controls/UI_Checkbox.h>
#include <qelui/controls/UI_HotTextNumber.h>
#include <qelui/controls/UI_Popup.h>
#include <qelui/controls/UI_StaticText.h>
#include <qelui/controls/UI_TextEdit.h>

#include "binding/LibraryResources.h"
#include "support/MetadataFixtures.h"
#include "support/TestSchema.h"

using namespace qelui::controls;
using qelmetadata::Path;
using qelmetadata::Value;
using qelmetadataui::Control;
using qelmetadataui::ControlFactory;
using qeltest::TestProperty;
using qelui::ui::MessageNotifier;
using qelui::ui::UI_Node;
using qelui::ui::UI_SubView;

namespace {

namespace k {
constexpr auto Integer = qelmetadata::kPrimitiveType_Integer;
constexpr auto Real = qelmetadata::kPrimitiveType_Real;
constexpr auto Text = qelmetadata::kPrimitiveType_Text;
constexpr auto Boolean = qelmetadata::kPrimitiveType_Boolean;
constexpr auto OpenChoice = qelmetadata::kPrimitiveType_OpenChoice;
constexpr auto ClosedChoice = qelmetadata::kPrimitiveType_ClosedChoice;
constexpr auto LocalizedText = qelmetadata::kPrimitiveType_LocalizedText;
constexpr auto SimpleArray = qelmetadata::kPrimitiveType_SimpleArray;
constexpr auto Structure = qelmetadata::kPrimitiveType_Structure;
}  // namespace k

// One property for each case the factory must tell apart. The initialisers are positional and {}
// leaves a field unset: the fifth and sixth are the minimum and maximum, then come the choices and
// the description.
std::vector<TestProperty> FactoryProperties() {
  std::vector<TestProperty> p;
  p.push_back({"text", k::Text, std::string("text"), {}, {}, {}, {}, u"A line of text."});
  p.push_back({"title", k::LocalizedText, std::string("langalt")});
  p.push_back({"keywords", k::SimpleArray, std::string("array"), std::string("text")});
  // Without a type the text is not editable, so the factory makes a static text for it.
  p.push_back({"untyped", k::Text});
  p.push_back({"rational", k::Text, std::string("rational")});
  p.push_back({"date", k::Text, std::string("date")});
  p.push_back({"flag", k::Boolean, std::string("boolean")});
  p.push_back({"untypedFlag", k::Boolean});
  p.push_back({"count", k::Integer, std::string("integer")});
  p.push_back({"amount", k::Real, std::string("real"), {}, -1.5, 2.5});
  // The test gives the "integer" type both bounds; this entry has a maximum only.
  p.push_back({"percentMax", k::Integer, std::string("integer"), {}, {}, 50.0});
  // The second text of each pair is the label listed in the pop-up.
  p.push_back({"fieldOrder", k::ClosedChoice, std::string("closedchoice"), {}, {}, {},
               {{"U", u"Upper Field First"}, {"L", u"Lower Field First"}}});
  p.push_back({"frameRate", k::OpenChoice, std::string("openchoice"), {}, {}, {},
               {{"24", u"24 fps"}, {"PAL", u"PAL"}}});
  // Has no choices of its own, so the list must come from its type. The next two name an unknown
  // type and no type at all.
  p.push_back({"channels", k::ClosedChoice, std::string("AudioChannelType")});
  p.push_back({"choiceUnknownType", k::OpenChoice, std::string("noSuchType")});
  p.push_back({"choiceUntyped", k::OpenChoice});
  p.push_back({"structure", k::Structure, std::string("struct")});
  // Has a type but no value kind, which is enough for the factory to make nothing.
  p.push_back({"kindless", {}, std::string("text")});
  return p;
}

class ControlFactoryTest : public ::testing::Test {
 protected:
  ControlFactoryTest() : schema_(FactoryProperties()) {}
  // Both settings would otherwise reach into later tests; an empty creator means that none is
  // registered.
  ~ControlFactoryTest() override {
    qelmetadata::SetAllMetadataForcedWritable(false);
    qelmetadataui::RegisterControlCreator(qelmetadataui::ControlCreator());
  }

  // The name is not checked: one that the schema lacks gives a value without an entry, which the
  // table below uses as a case.
  Value ValueOf(std::string const& name, bool readOnly = false) const {
    return Value(schema_.PathOf(name, readOnly), provider_);
  }

  // Members are built in this order and destroyed in reverse, so the schema and the provider exist
  // only while the framework does.
  qeltest::ScopedMetadataFramework framework_;
  qeltest::ScopedTestSchema schema_;
  boost::shared_ptr<qelmetadata::PacketProvider> provider_ = qeltest::ProviderFromPacket("");
  boost::intrusive_ptr<UI_SubView> parent_{new UI_SubView()};
};

enum Made { kNone, kStatic, kNumber, kTextField, kCheckbox, kPopup };

// Gives kNone for no control, for a control without a view and for a view of some other class. A
// null view needs no check of its own, because dynamic_cast passes null on.
Made KindOfControl(boost::shared_ptr<Control> const& control) {
  if (!control) return kNone;
  UI_SubView* const view = control->view.get();
  if (dynamic_cast<UI_StaticText*>(view)) return kStatic;
  if (dynamic_cast<UI_HotTextNumber*>(view)) return kNumber;
  if (dynamic_cast<UI_TextEdit*>(view)) return kTextField;
  if (dynamic_cast<UI_Checkbox*>(view)) return kCheckbox;
  if (dynamic_cast<UI_Popup*>(view)) return kPopup;
  return kNone;
}

TEST_F(ControlFactoryTest, TheValueKindAndReadOnlyChoiceDecideTheControl) {
  // The three switches take different routes: readOnlyFlag is part of the path, forceReadOnly is
  // an argument of the factory, and forcedWritable is the process-wide setting. The last wins:
  // "text" with all three set becomes a text field.
  struct Case {
    char const* property;
    bool readOnlyFlag;
    bool forceReadOnly;
    bool forcedWritable;
    Made made;
  } const cases[] = {
      {"text", false, false, false, kTextField},
      {"title", false, false, false, kTextField},
      {"keywords", false, false, false, kTextField},
      {"count", false, false, false, kNumber},
      {"amount", false, false, false, kNumber},
      {"flag", false, false, false, kCheckbox},
      {"fieldOrder", false, false, false, kPopup},
      {"frameRate", false, false, false, kPopup},
      // Read-only: forced by the caller, by the path's flag, or by a type that is not editable.
      {"text", false, true, false, kStatic},
      {"text", true, false, false, kStatic},
      {"count", false, true, false, kStatic},
      {"fieldOrder", false, true, false, kStatic},
      {"untyped", false, false, false, kStatic},
      {"rational", false, false, false, kStatic},
      {"date", false, false, false, kStatic},
      // A Boolean keeps its check box whatever makes it read-only.
      {"flag", false, true, false, kCheckbox},
      {"flag", true, false, false, kCheckbox},
      {"untypedFlag", false, false, false, kCheckbox},
      // Forcing all metadata writable overrides every read-only reason.
      {"text", true, true, true, kTextField},
      {"rational", false, true, true, kTextField},
      {"choiceUntyped", false, false, true, kPopup},
      {"choiceUntyped", false, false, false, kStatic},
      // Kinds above 8: a static text when read-only, nothing when editable.
      {"structure", false, true, false, kStatic},
      {"structure", false, false, false, kNone},
      // No value kind, or no entry: nothing at all.
      {"kindless", false, false, false, kNone},
      {"noSuchProperty", false, false, true, kNone},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.property) + (c.readOnlyFlag ? " flag" : "") +
                 (c.forceReadOnly ? " forced read-only" : "") + (c.forcedWritable ? " all writable" : ""));
    // Set for each row, so a row that turns it on does not affect the next.
    qelmetadata::SetAllMetadataForcedWritable(c.forcedWritable);
    // Nodes of earlier rows stay in the parent after their controls are gone, so the count is
    // compared with its value before the call: one more for a made control, unchanged for none.
    std::size_t const childrenBefore = parent_->ChildCount();
    auto const control = ControlFactory(ValueOf(c.property, c.readOnlyFlag), parent_, c.forceReadOnly,
                                        MessageNotifier());
    EXPECT_EQ(KindOfControl(control), c.made);
    EXPECT_EQ(parent_->ChildCount(), childrenBefore + (c.made == kNone ? 0 : 1));
  }
}

TEST_F(ControlFactoryTest, AMadeControlIsAttachedShownAndGetsTheDescriptionAsToolTip) {
  // The parent is shown first, so a hidden parent cannot decide what the control reports.
  parent_->UI_Show(true);
  auto const control = ControlFactory(ValueOf("text"), parent_, false, MessageNotifier());
  ASSERT_TRUE(control);
  EXPECT_EQ(parent_->ChildGet(0).get(), control->view.get());
  EXPECT_TRUE(control->view->UI_IsShown());
  EXPECT_EQ(control->view->UI_GetToolTip(), u"A line of text.");
  EXPECT_EQ(control->view->UI_GetToolTipWidth(), 400);

  // Without a parent the control is still made, but its view belongs to no node.
  auto const unattached = qelmetadataui::InlineControlFactory(ValueOf("text"), nullptr);
  ASSERT_TRUE(unattached);
  EXPECT_EQ(unattached->view->UI_GetParentNode(), nullptr);
}

TEST_F(ControlFactoryTest, NumberFieldsTakeDecimalsAndBoundsFromEntryElseType) {
  // Definitions are shared: the bounds stay on the type until the framework stops.
  auto const integerType = qelmetadata::TypeIdDefinition("integer");
  ASSERT_TRUE(integerType);
  integerType->minimum = 10.0;
  integerType->maximum = 100.0;
  // Made after the type has received its bounds, since the fields are set up from the definitions
  // when they are created.
  auto const count = ControlFactory(ValueOf("count"), parent_, false, MessageNotifier());
  auto const amount = ControlFactory(ValueOf("amount"), parent_, false, MessageNotifier());
  auto const percent = ControlFactory(ValueOf("percentMax"), parent_, false, MessageNotifier());
  auto* const countField = dynamic_cast<UI_HotTextNumber*>(count->view.get());
  auto* const amountField = dynamic_cast<UI_HotTextNumber*>(amount->view.get());
  auto* const percentField = dynamic_cast<UI_HotTextNumber*>(percent->view.get());
  // A view of another class leaves a null pointer here, so the test stops before using it.
  ASSERT_TRUE(countField && amountField && percentField);

  // An integer shows no decimals and a real shows two, with an increment of 0.01, one step of the
  // last decimal.
  EXPECT_EQ(countField->GetDecimalPlaces(), 0);
  EXPECT_EQ(amountField->GetDecimalPlaces(), 2);
  EXPECT_DOUBLE_EQ(amountField->GetIncrement(), 0.01);
  // This entry gives both bounds itself, so nothing is taken from its type.
  EXPECT_DOUBLE_EQ(amountField->GetMinValue(), -1.5);
  EXPECT_DOUBLE_EQ(amountField->GetMaxValue(), 2.5);
  // The bounds are chosen one by one: the type's minimum, the entry's own maximum.
  EXPECT_DOUBLE_EQ(percentField->GetMinValue(), 10.0);
  EXPECT_DOUBLE_EQ(percentField->GetMaxValue(), 50.0);
}

// Collects the labels by index from 0, so comparing the lists also checks their order.
std::vector<std::u16string> Items(UI_Popup const& popup) {
  std::vector<std::u16string> items;
  for (int i = 0; i < popup.CountItems(); ++i) items.push_back(popup.GetItemText(i));
  return items;
}

TEST_F(ControlFactoryTest, PopUpsListTheChoiceLabelsOfTheEntryElseOfItsType) {
  auto const closed = ControlFactory(ValueOf("fieldOrder"), parent_, false, MessageNotifier());
  auto const open = ControlFactory(ValueOf("frameRate"), parent_, false, MessageNotifier());
  auto const fromType = ControlFactory(ValueOf("channels"), parent_, false, MessageNotifier());
  auto const unknownType = ControlFactory(ValueOf("choiceUnknownType"), parent_, false, MessageNotifier());
  auto* const closedPopup = dynamic_cast<UI_Popup*>(closed->view.get());
  auto* const openPopup = dynamic_cast<UI_Popup*>(open->view.get());
  auto* const typePopup = dynamic_cast<UI_Popup*>(fromType->view.get());
  auto* const emptyPopup = dynamic_cast<UI_Popup*>(unknownType->view.get());
  ASSERT_TRUE(closedPopup && openPopup && typePopup && emptyPopup);

  EXPECT_EQ(Items(*closedPopup), (std::vector<std::u16string>{u"Upper Field First", u"Lower Field First"}));
  // A closed choice gets a plain menu, while an open one gets an editable pop-up that also accepts
  // values outside the list.
  EXPECT_EQ(closedPopup->GetPopupType(), kPopupType_Menu);
  EXPECT_EQ(Items(*openPopup), (std::vector<std::u16string>{u"24 fps", u"PAL"}));
  EXPECT_EQ(openPopup->GetPopupType(), kPopupType_Editable);
  // The six labels come from the type AudioChannelType, with "Stereo" as the second.
  EXPECT_EQ(typePopup->CountItems(), 6);
  EXPECT_EQ(typePopup->GetItemText(1), u"Stereo");
  // An unknown type still yields a pop-up, just one without items.
  EXPECT_EQ(emptyPopup->CountItems(), 0);
}

TEST_F(ControlFactoryTest, ACreatorsControlIsUsedWithTheToolTipAndWithoutOnChange) {
  // Held by the test as well, so the view can be examined independently of the control that
  // carries it.
  boost::intrusive_ptr<UI_SubView> hostView(new UI_SubView());
  int calls = 0;
  Path seen;
  // Answers in three ways: null for "title" to decline, a control without a view for "flag", and
  // one with the host view for the rest. It refers to locals of this test, and the fixture's
  // destructor unregisters it before another test could call it.
  qelmetadataui::RegisterControlCreator(
      [&](Value const& value, boost::intrusive_ptr<UI_Node> parent) -> boost::shared_ptr<Control> {
        ++calls;
        seen = value.path;
        EXPECT_EQ(parent.get(), parent_.get());
        if (value.path.propertyPath == "title") return boost::shared_ptr<Control>();  // not mine
        if (value.path.propertyPath == "flag")
          return boost::make_shared<Control>(nullptr, boost::function<void()>());
        return boost::make_shared<Control>(hostView, boost::function<void()>());
      });
  MessageNotifier const onChange(new boost::function<void(qelui::ui::MessageT<UI_Node>*)>([](auto*) {}));

  // The creator is asked even though the caller forces read-only, and its control is taken as it
  // is.
  auto const mine = ControlFactory(ValueOf("text"), parent_, true, onChange);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->view.get(), hostView.get());
  EXPECT_EQ(hostView->UI_GetToolTip(), u"A line of text.");
  EXPECT_EQ(hostView->UI_GetToolTipWidth(), 400);
  // The factory does not attach a creator's view; placing it in the parent is left to the creator.
  EXPECT_EQ(parent_->ChildCount(), 0u);
  // A count of 1 means that the test's own pointer is the sole one and no copy was kept.
  EXPECT_EQ(onChange.use_count(), 1);  // registered nowhere

  // A control without a view is passed on as well, so the tool tip step has to cope with a null
  // view.
  auto const withoutView = ControlFactory(ValueOf("flag"), parent_, false, onChange);
  ASSERT_TRUE(withoutView);
  EXPECT_FALSE(withoutView->view);

  // A null answer falls back to the built-in choice, a text field for "title". The three calls are
  // those for "text", "flag" and "title".
  auto const declined = ControlFactory(ValueOf("title"), parent_, false, onChange);
  EXPECT_EQ(KindOfControl(declined), kTextField);
  EXPECT_EQ(calls, 3);

  // Values without entry or kind never reach the creator.
  EXPECT_FALSE(ControlFactory(ValueOf("kindless"), parent_, false, onChange));
  EXPECT_EQ(calls, 3);
}

TEST_F(ControlFactoryTest, DroppingAControlSilencesOnChangeForEveryControlSharingIt) {
  int changes = 0;
  // The notifier is a shared pointer to a function, so both controls refer to the same function
  // object and not to copies of it.
  MessageNotifier const onChange(
      new boost::function<void(qelui::ui::MessageT<UI_Node>*)>([&](auto*) { ++changes; }));
  auto first = ControlFactory(ValueOf("flag"), parent_, false, onChange);
  auto const second = ControlFactory(ValueOf("text"), parent_, false, onChange);
  ASSERT_TRUE(first && second);
  // Keeps the view reachable after its control has been dropped.
  boost::intrusive_ptr<UI_SubView> const firstView = first->view;

  // Dropping the control empties the shared function itself and not just its own registration, so
  // the second control, though still alive, no longer reports changes either.
  first.reset();
  EXPECT_TRUE(onChange->empty());
  // The node stays in its parent until the parent removes it.
  EXPECT_EQ(firstView->UI_GetParentNode(), parent_.get());
  // Neither making the controls nor dropping one calls the callback.
  EXPECT_EQ(changes, 0);
}

}  // namespace
