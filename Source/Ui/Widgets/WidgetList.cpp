#include "Ui/Widgets/WidgetList.h"

#include "Core/Shell/ShellTrace.h"

kr::CriticalSection CConsole::lock;
CIS* CConsole::head = nullptr;
CIS* CConsole::focused = nullptr;
std::int32_t CConsole::ScreenCode = 0;
std::uint32_t CConsole::roomSettingsTick = 0;
std::int32_t CConsole::roomSettingsPending = 0;

CisExt::CisExt()
{
	static std::int32_t nextId = 10000;
	id = nextId++;
	typeCode = 63;
	x = 425;
	y = 257;
	width = 174;
	height = 256;
}

CIS* CreateWidget(std::int32_t /*code*/)
{
	return nullptr;
}

CIS* CConsole::CreateAppended(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
	return nullptr;
}

CIS* CConsole::CreateAtFront(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
	return nullptr;
}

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

CIS* CConsole::PushFront(CIS* widget)
{
	kr::ScopedLock held(lock);
	widget->next = head;
	head = widget;
	widget->attached = true;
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
				break;
			}
		}
	}
	if (found != nullptr) {
		found->OnDetach();
		found->attached = false;
	}
	return found;
}

bool CConsole::Destroy(std::int32_t id)
{
	CIS* widget = Unlink(id);
	delete widget;
	return widget != nullptr;
}

CIS* CConsole::UnlinkFirstButton()
{
	return nullptr;
}

CIS* CConsole::HitTest(std::int32_t, std::int32_t)
{
	return nullptr;
}

bool CConsole::MoveFocus(CIS*)
{
	return false;
}

void CConsole::Clear(bool /*freePicture*/)
{
	TraceShellStep("CConsole::Clear");
	CIS* list = nullptr;
	{
		kr::ScopedLock held(lock);
		list = head;
		head = nullptr;
		focused = nullptr;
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

bool ReleaseFocus(CIS*)
{
	return false;
}

void SweepAndDrawWidgets() {}

int RouteToModalWidget(HWND, UINT, WPARAM, LPARAM)
{
	return 0;
}

void MarkRoomSettingsDirty() {}

CIS* OpenConfirmDialog(std::int32_t, std::int32_t)
{
	return nullptr;
}

CIS* OpenSystemMenu(std::int32_t, std::int32_t)
{
	return nullptr;
}

void OpenShortInputDialog() {}

int OpenTripleInputDialog()
{
	return 1;
}
