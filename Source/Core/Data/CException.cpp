#include "Core/Data/CException.h"

#include <cstdio>

CException::CException(const char* detail)
{
	Format("Root Exception Occurred: %s\n", detail);
}

const char* CException::Message() const
{
	return message;
}

void CException::Format(const char* format, const char* detail)
{
	std::snprintf(message, sizeof message, format, detail != nullptr ? detail : "");
}

// Each kind builds the root with an empty detail and then overwrites the whole message
// with its own text.
CListEmptyException::CListEmptyException(const char* detail) : CException("")
{
	Format("List Empty Exception Occurred: %s\n", detail);
}

CListOutOfBoundException::CListOutOfBoundException(const char* detail) : CException("")
{
	Format("List Out of Bound Exception Occurred: %s\n", detail);
}

CQueueEmptyException::CQueueEmptyException(const char* detail) : CException("")
{
	Format("Queue Empty Exception Occurred: %s\n", detail);
}
