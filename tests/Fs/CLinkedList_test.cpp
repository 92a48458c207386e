/*
 * Exercises CLinkedList and CQueue from the outside: order across edits, the exceptions thrown on
 * misuse, and the release of stored values. Contents reads a list back by index, so one comparison
 * covers both count and order, and ThrownMessage turns a thrown CException into its text, so the
 * exact wording is checked. The live count in Tracked is shared by the tests that use it, so each
 * must leave it at zero for the next one to start balanced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fs/CLinkedList.h"

namespace {

// Counts live copies so that a test can see every node's value destroyed.
struct Tracked {
	static int live;
	int id;
	explicit Tracked(int id) : id(id) { ++live; }
	// Copies must count too: the containers keep copies of the temporaries passed in, and each
	// temporary's destructor lowers the count again. With no move constructor declared, moves also
	// come through here.
	Tracked(const Tracked& other) : id(other.id) { ++live; }
	Tracked& operator=(const Tracked&) = default;
	~Tracked() { --live; }
};
int Tracked::live = 0;

std::vector<int> Contents(const CLinkedList<int>& list)
{
	std::vector<int> values;
	for (int i = 0; i < list.GetCount(); ++i)
		values.push_back(list[i]);
	return values;
}

// Runs `action` and returns the message of the CException it throws ("" when none).
template <class Action>
std::string ThrownMessage(Action action)
{
	try {
		action();
	} catch (const CException& error) {
		return error.Message();
	}
	return "";
}

}  // namespace

TEST(CLinkedList, KeepsOrderAcrossAddsAndRemovals)
{
	CLinkedList<int> list;
	EXPECT_TRUE(list.IsEmpty());
	for (int v : {10, 20, 30, 40, 50})
		EXPECT_TRUE(list.AddTail(v));
	EXPECT_EQ(list.GetCount(), 5);
	EXPECT_EQ(Contents(list), (std::vector<int>{10, 20, 30, 40, 50}));

	list.RemoveHead();
	EXPECT_EQ(Contents(list), (std::vector<int>{20, 30, 40, 50}));
	// Removing the last entry first keeps the middle index valid: 20, 30, 40, 50 becomes 20, 30,
	// 40, then 20, 40.
	list.RemoveNth(3);  // the last
	list.RemoveNth(1);  // a middle one
	EXPECT_EQ(Contents(list), (std::vector<int>{20, 40}));
	list[1] = 41;
	EXPECT_EQ(list[1], 41);

	// Links stay consistent both ways after removals: append and insert at the end again.
	list.AddTail(60);
	EXPECT_TRUE(list.InsertBefore(list.End(), 70));
	EXPECT_TRUE(list.InsertBefore(list.First(), 5));
	EXPECT_EQ(Contents(list), (std::vector<int>{5, 20, 41, 60, 70}));

	list.RemoveAll();
	EXPECT_EQ(list.GetCount(), 0);
	EXPECT_EQ(list.First(), list.End());
	list.AddTail(1);
	EXPECT_EQ(Contents(list), (std::vector<int>{1}));
}

TEST(CLinkedList, MisuseThrowsTheNamedExceptions)
{
	CLinkedList<int> list;
	EXPECT_EQ(ThrownMessage([&] { list.RemoveHead(); }),
		"List Empty Exception Occurred: RemoveHead: There's no item to be able to remove in the linked list\n");
	EXPECT_EQ(ThrownMessage([&] { list.RemoveNth(0); }),
		"List Empty Exception Occurred: RemoveNth: There's no item to be able to remove in the linked list\n");
	EXPECT_THROW(list[0], CListOutOfBoundException);

	list.AddTail(1);
	list.AddTail(2);
	// With two entries, 2 is the first index past the end.
	for (int bad : {2, 3, -1}) {
		SCOPED_TRACE(bad);
		EXPECT_EQ(ThrownMessage([&] { (void)list[bad]; }),
			"List Out of Bound Exception Occurred: Linked List operator[]: Out of bound index.\n");
		EXPECT_THROW(list.RemoveNth(bad), CListOutOfBoundException);
	}
	EXPECT_EQ(Contents(list), (std::vector<int>{1, 2}));
}

TEST(CLinkedList, FreesEveryNodeOnRemovalAndDestruction)
{
	{
		CLinkedList<Tracked> list;
		for (int i = 0; i < 6; ++i)
			list.AddTail(Tracked(i));
		EXPECT_EQ(Tracked::live, 6);
		list.RemoveHead();
		// The ids left are 1 to 5, so index 2 holds id 3; without it, index 2 holds id 4.
		list.RemoveNth(2);
		EXPECT_EQ(Tracked::live, 4);
		EXPECT_EQ(list[2].id, 4);
	}
	EXPECT_EQ(Tracked::live, 0);

	CLinkedList<Tracked> list;
	list.AddTail(Tracked(1));
	list.AddTail(Tracked(2));
	list.RemoveAll();
	EXPECT_EQ(Tracked::live, 0);
}

TEST(CQueue, DequeuesInArrivalOrderAndThrowsWhenEmpty)
{
	CQueue<Tracked> queue;
	EXPECT_EQ(ThrownMessage([&] { queue.Dequeue(); }), "Queue Empty Exception Occurred: \n");
	queue.Enqueue(Tracked(1));
	queue.Enqueue(Tracked(2));
	EXPECT_EQ(queue.Dequeue().id, 1);
	queue.Enqueue(Tracked(3));
	EXPECT_EQ(queue.GetCount(), 2);
	EXPECT_EQ(queue.Dequeue().id, 2);
	EXPECT_EQ(queue.Dequeue().id, 3);
	EXPECT_TRUE(queue.IsEmpty());
	// The queue is still in scope, so zero shows that dequeuing itself released the values.
	EXPECT_EQ(Tracked::live, 0);
	EXPECT_THROW(queue.Dequeue(), CQueueEmptyException);
}
