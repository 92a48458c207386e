#pragma once
// The in-house doubly linked list and first-in first-out queue of the game objects: an
// object's timed actions and its queued actions, and lists of object pointers. Misuse
// (an empty list, an index past the end) throws the exceptions of Core/CException.h.
#include <new>

#include "Core/Data/CException.h"

// The links shared by the list's two sentinels and its value nodes.
struct CListLink {
	CListLink* prev = nullptr;
	CListLink* next = nullptr;
};

// A node holding one value.
template <class T>
struct CListNode : CListLink {
	explicit CListNode(const T& value) : value(value) {}
	T value;
};

// A doubly linked list between a head and a tail sentinel, with a count. Values are
// copied in; the list owns its nodes and frees every one on destruction.
template <class T>
class CLinkedList {
public:
	using Node = CListNode<T>;

	CLinkedList()
	{
		head.next = &tail;
		tail.prev = &head;
	}
	~CLinkedList() { RemoveAll(); }
	CLinkedList(const CLinkedList&) = delete;
	CLinkedList& operator=(const CLinkedList&) = delete;

	int GetCount() const { return count; }
	bool IsEmpty() const { return count == 0; }

	// The sentinels, for walks that insert at a position (First() == End() when empty).
	CListLink* First() const { return head.next; }
	CListLink* End() { return &tail; }
	static T& ValueOf(CListLink* node) { return static_cast<Node*>(node)->value; }

	// Links a copy of `value` before `position` (a value node or the tail sentinel).
	// False, with the list unchanged, when no node can be allocated.
	bool InsertBefore(CListLink* position, const T& value)
	{
		Node* node = new (std::nothrow) Node(value);
		if (node == nullptr)
			return false;
		node->prev = position->prev;
		node->next = position;
		position->prev->next = node;
		position->prev = node;
		++count;
		return true;
	}

	bool AddTail(const T& value) { return InsertBefore(&tail, value); }

	// Frees every node; the list is empty afterwards.
	void RemoveAll()
	{
		CListLink* node = head.next;
		while (node != &tail) {
			CListLink* next = node->next;
			delete static_cast<Node*>(node);
			node = next;
		}
		head.next = &tail;
		tail.prev = &head;
		count = 0;
	}

	// Throws CListEmptyException on an empty list.
	void RemoveHead()
	{
		if (count == 0)
			throw CListEmptyException("RemoveHead: There's no item to be able to remove in the linked list");
		Unlink(head.next);
	}

	// Throws CListEmptyException on an empty list, CListOutOfBoundException when n is
	// negative or at least the count.
	void RemoveNth(int n)
	{
		if (count == 0)
			throw CListEmptyException("RemoveNth: There's no item to be able to remove in the linked list");
		if (n < 0 || n >= count)
			throw CListOutOfBoundException("RemoveNth: Out of bound index.");
		Unlink(NodeAt(n));
	}

	// The n-th value; throws CListOutOfBoundException when n is negative or at least the count.
	T& operator[](int n)
	{
		if (n < 0 || n >= count)
			throw CListOutOfBoundException("Linked List operator[]: Out of bound index.");
		return ValueOf(NodeAt(n));
	}
	const T& operator[](int n) const { return const_cast<CLinkedList&>(*this)[n]; }

private:
	CListLink* NodeAt(int n) const
	{
		CListLink* node = head.next;
		while (n-- > 0)
			node = node->next;
		return node;
	}

	void Unlink(CListLink* node)
	{
		node->prev->next = node->next;
		node->next->prev = node->prev;
		delete static_cast<Node*>(node);
		--count;
	}

	CListLink head;
	CListLink tail;
	int count = 0;
};

// A first-in first-out queue on a CLinkedList.
template <class T>
class CQueue {
public:
	// False, with the queue unchanged, when no node can be allocated.
	bool Enqueue(const T& value) { return list.AddTail(value); }

	// Copies the first value out and removes it; throws CQueueEmptyException when empty.
	T Dequeue()
	{
		if (list.IsEmpty())
			throw CQueueEmptyException("");
		T value = list[0];
		list.RemoveHead();
		return value;
	}

	int GetCount() const { return list.GetCount(); }
	bool IsEmpty() const { return list.IsEmpty(); }

private:
	CLinkedList<T> list;
};
