/*
 * Pins the text an exception builds from its detail: a prefix that depends on the kind, then the
 * detail, then a newline. The cases cover a missing detail, one too long to fit, and reading the
 * message through the root type or a copy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/Data/CException.h"

TEST(CException, EachKindFormatsItsOwnMessage)
{
	const char* detail = "Linked List operator[]: Out of bound index.";
	EXPECT_STREQ(CException(detail).Message(), "Root Exception Occurred: Linked List operator[]: Out of bound index.\n");
	EXPECT_STREQ(CException().Message(), "Root Exception Occurred: \n");
	EXPECT_STREQ(CListEmptyException(detail).Message(),
		"List Empty Exception Occurred: Linked List operator[]: Out of bound index.\n");
	EXPECT_STREQ(CListOutOfBoundException(detail).Message(),
		"List Out of Bound Exception Occurred: Linked List operator[]: Out of bound index.\n");
	EXPECT_STREQ(CQueueEmptyException("").Message(), "Queue Empty Exception Occurred: \n");
	// A null detail must give the same text as an empty one.
	EXPECT_STREQ(CQueueEmptyException(nullptr).Message(), "Queue Empty Exception Occurred: \n");
}

TEST(CException, ALongDetailIsCutToTheMessageSize)
{
	const std::string detail(1000, 'x');
	const CListEmptyException error(detail.c_str());
	const std::string message = error.Message();
	// One place of MESSAGE_SIZE goes to the terminating zero.
	EXPECT_EQ(message.size(), size_t(CException::MESSAGE_SIZE - 1));
	// Searching backwards from position 0 can match only at the start, so this checks that the cut
	// spares the prefix.
	EXPECT_EQ(message.rfind("List Empty Exception Occurred: x", 0), 0u);
}

TEST(CException, ADerivedKindCaughtAsTheRootKeepsItsMessage)
{
	try {
		throw CListOutOfBoundException("index 3");
	} catch (const CException& error) {
		EXPECT_STREQ(error.Message(), "List Out of Bound Exception Occurred: index 3\n");
	}
	// Thrown by value and copied: the copy carries the text of its own.
	const CException copy = CQueueEmptyException("q");
	EXPECT_STREQ(copy.Message(), "Queue Empty Exception Occurred: q\n");
}
