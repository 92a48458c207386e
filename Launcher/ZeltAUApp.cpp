#include "ZeltAUApp.h"

#include <commctrl.h>

#include "TemporaryFiles.h"
#include "ZeltAUDlg.h"

BOOL CZeltAUApp::InitInstance()
{
	HANDLE existing = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, INSTANCE_MUTEX);
	if (existing != nullptr) {
		CloseHandle(existing);
		return FALSE;
	}
	// Held until the process ends; a launcher started in the same instant finds it here.
	HANDLE mutex = CreateMutexW(nullptr, TRUE, INSTANCE_MUTEX);
	if (mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) return FALSE;

	// Only the one running launcher may clean: a killed update's temporaries go now.
	RemoveStaleTemporaries();

	INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
	InitCommonControlsEx(&controls);

	// The window object stays valid until the process ends: the update thread may still use
	// it while the window closes.
	auto* dialog = new CZeltAUDlg;
	m_pMainWnd = dialog;
	dialog->DoModal();
	return FALSE;
}
