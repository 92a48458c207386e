#include "Ui/Widgets/WidgetList.h"

#include "Core/Shell/ShellTrace.h"

kr::CriticalSection CConsole::lock;
CIS* CConsole::head = nullptr;

CIS* CConsole::Append(CIS* widget)
{
	{
		kr::ScopedLock held(lock);
		widget->next = nullptr;
		CIS** link = &head;
		while (*link != nullptr)
			link = &(*link)->next;
		*link = widget;
		widget->attached = true;
	}
	widget->OnAttach();
	return widget;
}

CIS* CConsole::Find(std::int32_t id)
{
	kr::ScopedLock held(lock);
	for (CIS* widget = head; widget != nullptr; widget = widget->next) {
		if (widget->id == id)
			return widget;
	}
	return nullptr;
}

CIS* CConsole::Unlink(std::int32_t id)
{
	CIS* found = nullptr;
	{
		kr::ScopedLock held(lock);
		for (CIS** link = &head; *link != nullptr; link = &(*link)->next) {
			if ((*link)->id == id) {
				found = *link;
				*link = found->next;
				found->next = nullptr;
				found->attached = false;
				break;
			}
		}
	}
	if (found != nullptr)
		found->OnDetach();
	return found;
}

void CConsole::Clear()
{
	TraceShellStep("CConsole::Clear");
	CIS* list = nullptr;
	{
		kr::ScopedLock held(lock);
		list = head;
		head = nullptr;
	}
	while (list != nullptr) {
		CIS* widget = list;
		list = widget->next;
		widget->next = nullptr;
		widget->attached = false;
		widget->OnDetach();
		if (!widget->notOwned)
			delete widget;
	}
}
