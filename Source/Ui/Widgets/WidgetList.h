#pragma once
// The older widget list as far as the other layers reach it: the widget base with its id,
// and the list's owner that appends, finds, unlinks and clears widgets under its lock. The
// widgets' own drawing and input come with the toolkit's widget family.
#include <cstdint>

#include "Core/Util/KrSync.h"

class CIS {
public:
	CIS() = default;
	virtual ~CIS() = default;
	CIS(const CIS&) = delete;
	CIS& operator=(const CIS&) = delete;

	virtual void OnDetach() {}
	virtual void OnAttach() {}
	virtual void Init(std::int32_t widgetId, std::int32_t code)
	{
		id = widgetId;
		typeCode = code;
	}

	CIS* next = nullptr;
	std::int32_t x = 0, y = 0, width = 0, height = 0;
	std::int32_t id = 0;
	std::int32_t typeCode = 0;
	bool attached = false;
	bool closeRequested = false;
	bool notOwned = false;  // the list never deletes it (the chat input line)
};

// The owner of the widget list, one static instance; list order is drawing order.
class CConsole {
public:
	// Links widget at the end, marks it attached and calls its OnAttach; returns it.
	static CIS* Append(CIS* widget);
	// The first widget in list order with the id, or null.
	static CIS* Find(std::int32_t id);
	// Unlinks the first widget with the id and returns it (the caller deletes it), or null.
	static CIS* Unlink(std::int32_t id);
	// Unlinks every widget and deletes those the list owns.
	static void Clear();

private:
	static kr::CriticalSection lock;
	static CIS* head;
};
