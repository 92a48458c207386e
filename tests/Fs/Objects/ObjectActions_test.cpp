// The timed actions of an object on a fake clock: due order with equal and earlier ticks,
// past-due and newly due actions, the kinds that are dropped unrun, the matching and the
// two cancellations, clearing, and ticks that wrap round 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FakeTick.h"
#include "Fs/Objects/GameObject.h"
#include "Fs/TestObjects.h"

namespace {

// An object whose handlers write down each call as text, so that one comparison checks which
// actions ran, in what order and with which arguments.
class Recorder : public TestObject {
public:
	Recorder() : TestObject(110001) {}

	// The arguments are cut to whole numbers, so 7, -8, 9, 10 reads "7:-8:9:10". The tests pass
	// whole numbers only.
	void Note(float a1, float a2, float a3, float a4)
	{
		calls.push_back(std::to_string(static_cast<int>(a1)) + ":" + std::to_string(static_cast<int>(a2)) + ":"
			+ std::to_string(static_cast<int>(a3)) + ":" + std::to_string(static_cast<int>(a4)));
	}
	void Other(float a1, float, float, float) { calls.push_back("other " + std::to_string(static_cast<int>(a1))); }
	// Schedules one more action due at once, which runs in the same step.
	void Chain(float a1, float, float, float)
	{
		calls.push_back("chain " + std::to_string(static_cast<int>(a1)));
		// Counts down to end the chain: starting at 2 it runs for 2, 1 and 0. Without the check it
		// would schedule itself for ever within one step.
		if (a1 > 0)
			ScheduleAction(0, a1 - 1, 0, 0, 0, ACTION_ROBOT, 0, ActionOf(&Recorder::Chain));
	}

	std::vector<std::string> calls;
};

// Handlers made from members of Recorder, so they may be scheduled on a Recorder only. Cancelling
// compares these same values.
const ActionHandler NOTE = ActionOf(&Recorder::Note);
const ActionHandler OTHER = ActionOf(&Recorder::Other);

// Besides converting, the call's parentheses keep the commas of the list from splitting the
// arguments of EXPECT_EQ.
std::vector<std::string> Strings(std::initializer_list<const char*> items)
{
	return std::vector<std::string>(items.begin(), items.end());
}

// The clock is declared first, so it is built before the object and outlives it. Tests set
// FakeTick::now before scheduling, because a delay is added to it.
class ObjectActionsTest : public ::testing::Test {
protected:
	FakeTick clock;
	Recorder object;
};

}  // namespace

TEST_F(ObjectActionsTest, DueActionsRunInDueOrderAndEqualTicksInSchedulingOrder)
{
	FakeTick::now = 1000;
	// ScheduleActionAt takes the due tick itself and ScheduleAction a delay from now. The kinds
	// differ on purpose: they have no say in the order, which becomes 3, 1, 2, 5, 4.
	EXPECT_TRUE(object.ScheduleActionAt(1100, 1, 0, 0, 0, ACTION_ROBOT, 0, NOTE));
	EXPECT_TRUE(object.ScheduleActionAt(1100, 2, 0, 0, 0, ACTION_STATUS, 0, NOTE));
	EXPECT_TRUE(object.ScheduleActionAt(1050, 3, 0, 0, 0, ACTION_EFFECT, 0, NOTE));  // earlier than all: first
	EXPECT_TRUE(object.ScheduleActionAt(1200, 4, 0, 0, 0, ACTION_BASE, 0, NOTE));
	EXPECT_TRUE(object.ScheduleAction(100, 5, 0, 0, 0, ACTION_MONSTER, 0, NOTE));  // 1100, after the two before
	EXPECT_EQ(object.actions.GetCount(), 5);

	// One tick before 1100, so only the action due at 1050 runs.
	FakeTick::now = 1099;
	object.RunDueActions();
	EXPECT_EQ(object.calls, Strings({"3:0:0:0"}));
	FakeTick::now = 1150;
	object.RunDueActions();
	EXPECT_EQ(object.calls, Strings({"3:0:0:0", "1:0:0:0", "2:0:0:0", "5:0:0:0"}));
	EXPECT_EQ(object.actions.GetCount(), 1);
	// An action is due at its own tick, not only after it.
	FakeTick::now = 1200;
	object.RunDueActions();
	EXPECT_EQ(object.calls.back(), "4:0:0:0");
	EXPECT_TRUE(object.actions.IsEmpty());
}

TEST_F(ObjectActionsTest, TheFourArgumentsArePassedInOrderAndTheValueIsNot)
{
	FakeTick::now = 50;
	object.ScheduleAction(0, 7, -8, 9, 10, ACTION_PLAIN, 12345, NOTE);
	// Read before the step, which removes the action. The value stays in the record and does not
	// reach the handler.
	EXPECT_EQ(object.actions[0].value, 12345);
	object.RunDueActions();
	EXPECT_EQ(object.calls, Strings({"7:-8:9:10"}));
}

TEST_F(ObjectActionsTest, PastDueActionsRunAtTheNextStepAndNewlyDueOnesInTheSameStep)
{
	FakeTick::now = 5000;
	// Due at 4700, already past when scheduled, so it runs ahead of the chain due at 5000.
	object.ScheduleAction(-300, 1, 0, 0, 0, ACTION_ROBOT, 0, NOTE);
	object.ScheduleAction(0, 2, 0, 0, 0, ACTION_ROBOT, 0, ActionOf(&Recorder::Chain));
	object.RunDueActions();
	EXPECT_EQ(object.calls, Strings({"1:0:0:0", "chain 2", "chain 1", "chain 0"}));
	EXPECT_TRUE(object.actions.IsEmpty());
}

TEST_F(ObjectActionsTest, KindsOutsideTheSixFamiliesAreDroppedUnrun)
{
	FakeTick::now = 10;
	// The kind is also passed as the first argument, so a failure shows which one ran. -1 has all
	// bits set and is refused too, so a kind must equal a family, not just share a bit with it.
	for (const std::int32_t kind : {0, 4, 16, 8, 256, 1024, -1})
		object.ScheduleAction(0, static_cast<float>(kind), 0, 0, 0, kind, 0, NOTE);
	// A valid action behind the others shows that dropping them does not stop the step.
	object.ScheduleAction(0, 1, 0, 0, 0, ACTION_PLAIN, 0, OTHER);
	object.RunDueActions();
	EXPECT_EQ(object.calls, Strings({"other 1"}));
	EXPECT_TRUE(object.actions.IsEmpty());
}

TEST_F(ObjectActionsTest, TicksThatWrapRoundStillOrder)
{
	FakeTick::now = 0xFFFFFF00u;
	object.ScheduleAction(0x200, 1, 0, 0, 0, ACTION_ROBOT, 0, NOTE);  // due 0x100, after the wrap
	object.ScheduleAction(0x10, 2, 0, 0, 0, ACTION_ROBOT, 0, NOTE);   // due 0xFFFFFF10, before it
	object.ScheduleAction(-0x20, 3, 0, 0, 0, ACTION_ROBOT, 0, NOTE);  // due 0xFFFFFEE0, already past
	// The list is sorted by time across the wrap. Comparing the ticks as plain unsigned numbers
	// would put 0x100 first, although it is due last.
	EXPECT_EQ(static_cast<std::uint32_t>(object.actions[0].due), 0xFFFFFEE0u);
	EXPECT_EQ(static_cast<std::uint32_t>(object.actions[1].due), 0xFFFFFF10u);
	EXPECT_EQ(static_cast<std::uint32_t>(object.actions[2].due), 0x100u);

	FakeTick::now = 0xFFFFFFF0u;
	object.RunDueActions();
	EXPECT_EQ(object.calls, Strings({"3:0:0:0", "2:0:0:0"}));
	// The clock has wrapped but is still 0x80 ticks short of the last action, so nothing more
	// runs.
	FakeTick::now = 0x80;
	object.RunDueActions();
	EXPECT_EQ(object.calls.size(), 2u);
	FakeTick::now = 0x100;
	object.RunDueActions();
	EXPECT_EQ(object.calls.back(), "1:0:0:0");
}

TEST(ActionMatches, KindAndHandlerMustBothMatchAndOnlyTheSixFamiliesEverMatch)
{
	struct Case {
		std::int32_t recordKind;
		ActionHandler recordHandler;
		std::int32_t kind;
		ActionHandler handler;
		bool matches;
	};
	// Two null handlers match each other, but null does not stand for any handler. The last three
	// cases are equal in both parts and still fail, because their kind is in no family.
	const Case cases[] = {
		{ACTION_PLAIN, NOTE, ACTION_PLAIN, NOTE, true},
		{ACTION_STATUS, NOTE, ACTION_STATUS, NOTE, true},
		{ACTION_BASE, NOTE, ACTION_BASE, NOTE, true},
		{ACTION_ROBOT, NOTE, ACTION_ROBOT, NOTE, true},
		{ACTION_MONSTER, NOTE, ACTION_MONSTER, NOTE, true},
		{ACTION_EFFECT, NOTE, ACTION_EFFECT, NOTE, true},
		{ACTION_ROBOT, NOTE, ACTION_STATUS, NOTE, false},
		{ACTION_ROBOT, NOTE, ACTION_ROBOT, OTHER, false},
		{ACTION_ROBOT, nullptr, ACTION_ROBOT, nullptr, true},
		{ACTION_ROBOT, nullptr, ACTION_ROBOT, NOTE, false},
		{4, NOTE, 4, NOTE, false},
		{16, NOTE, 16, NOTE, false},
		{0, nullptr, 0, nullptr, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.recordKind << " against " << c.kind);
		ACTIONINFO record;
		record.kind = c.recordKind;
		record.handler = c.recordHandler;
		EXPECT_EQ(record.Matches(c.kind, c.handler), c.matches);
	}
}

TEST_F(ObjectActionsTest, CancellingRemovesTheMatchingActionsOnly)
{
	// byArgument chooses which of the two cancellations is called; argument counts only when it is
	// true.
	struct Case {
		const char* what;
		std::int32_t kind;
		ActionHandler handler;
		bool byArgument;
		float argument;
		std::int32_t removed;
		std::vector<std::string> left;  // what still runs, in order
	};
	const Case cases[] = {
		{"kind and handler", ACTION_ROBOT, NOTE, false, 0, 2, Strings({"3:0:0:0", "other 4", "5:0:0:0", "6:0:0:0"})},
		{"another handler", ACTION_ROBOT, OTHER, false, 0, 1,
			Strings({"1:0:0:0", "2:0:0:0", "3:0:0:0", "5:0:0:0", "6:0:0:0"})},
		{"another family", ACTION_STATUS, NOTE, false, 0, 1,
			Strings({"1:0:0:0", "2:0:0:0", "other 4", "5:0:0:0", "6:0:0:0"})},
		{"a kind outside the families", 4, NOTE, false, 0, 0,
			Strings({"1:0:0:0", "2:0:0:0", "3:0:0:0", "other 4", "5:0:0:0", "6:0:0:0"})},
		{"with its first argument", ACTION_ROBOT, NOTE, true, 2, 1,
			Strings({"1:0:0:0", "3:0:0:0", "other 4", "5:0:0:0", "6:0:0:0"})},
		{"with an argument no action has", ACTION_ROBOT, NOTE, true, 9, 0,
			Strings({"1:0:0:0", "2:0:0:0", "3:0:0:0", "other 4", "5:0:0:0", "6:0:0:0"})},
		{"an argument outside the families", 16, NOTE, true, 6, 0,
			Strings({"1:0:0:0", "2:0:0:0", "3:0:0:0", "other 4", "5:0:0:0", "6:0:0:0"})},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// A new recorder for each case, so neither pending actions nor recorded calls carry over.
		Recorder r;
		FakeTick::now = 100;
		r.ScheduleAction(10, 1, 0, 0, 0, ACTION_ROBOT, 0, NOTE);
		r.ScheduleAction(20, 2, 0, 0, 0, ACTION_ROBOT, 0, NOTE);
		r.ScheduleAction(30, 3, 0, 0, 0, ACTION_STATUS, 0, NOTE);
		r.ScheduleAction(40, 4, 0, 0, 0, ACTION_ROBOT, 0, OTHER);
		r.ScheduleAction(50, 5, 0, 0, 0, ACTION_EFFECT, 0, NOTE);
		r.ScheduleAction(60, 6, 0, 0, 0, ACTION_PLAIN, 0, NOTE);
		// Has no family, so it never runs and is missing from every expected list. The last case
		// names its kind, handler and argument exactly and still removes nothing.
		r.ScheduleAction(70, 6, 0, 0, 0, 16, 0, NOTE);
		const std::int32_t removed = c.byArgument ? r.CancelActionsWithArgument(c.argument, c.kind, c.handler)
												  : r.CancelActions(c.kind, c.handler);
		EXPECT_EQ(removed, c.removed);
		// Past all the due ticks, 110 to 170, so whatever was not cancelled runs in one step.
		FakeTick::now = 1000;
		r.RunDueActions();
		EXPECT_EQ(r.calls, c.left);
	}
}

TEST_F(ObjectActionsTest, ClearingRemovesEveryPendingAction)
{
	FakeTick::now = 0;
	// Due at ticks 0 to 4, so all five would run at 100 if clearing had left them.
	for (int i = 0; i < 5; ++i)
		object.ScheduleAction(i, 1, 0, 0, 0, ACTION_ROBOT, 0, NOTE);
	object.ClearActions();
	EXPECT_TRUE(object.actions.IsEmpty());
	FakeTick::now = 100;
	object.RunDueActions();
	EXPECT_TRUE(object.calls.empty());
	// The list is usable afterwards.
	object.ScheduleAction(0, 1, 0, 0, 0, ACTION_ROBOT, 0, NOTE);
	object.RunDueActions();
	// Exactly one call: the new action ran and none of the cleared ones came back.
	EXPECT_EQ(object.calls.size(), 1u);
}
