#pragma once
// The exceptions of the in-house linked-list and queue templates: a root carrying a
// fixed-size message text and three kinds derived from it, thrown and caught by value.

// Root of the list and queue exceptions. The message is formatted once at construction
// and truncated to fit MESSAGE_SIZE bytes, NUL included.
class CException {
public:
	static constexpr int MESSAGE_SIZE = 256;

	// `detail` fills "Root Exception Occurred: %s\n"; null counts as empty.
	explicit CException(const char* detail = "");
	virtual ~CException() = default;
	CException(const CException&) = default;
	CException& operator=(const CException&) = default;

	// The message text, NUL-terminated; lives as long as the exception.
	virtual const char* Message() const;

protected:
	// Replaces the message with `format` filled with `detail` (one %s).
	void Format(const char* format, const char* detail);

private:
	char message[MESSAGE_SIZE];
};

// A removal from an empty list.
class CListEmptyException : public CException {
public:
	explicit CListEmptyException(const char* detail = "");
};

// An index at or beyond a list's count.
class CListOutOfBoundException : public CException {
public:
	explicit CListOutOfBoundException(const char* detail = "");
};

// A dequeue from an empty queue.
class CQueueEmptyException : public CException {
public:
	explicit CQueueEmptyException(const char* detail = "");
};
