#pragma once
// CZeltAUApp: the launcher's application object. It keeps a single instance and runs the
// launcher window; the program ends when the window closes.
#include "Afx.h"

class CZeltAUApp : public CWinApp {
public:
	// The mutex a running launcher holds for its whole life.
	static constexpr const wchar_t* INSTANCE_MUTEX = L"__ZeltAU_Sync_Mutex";

	// Ends at once (exit code 0) when another launcher runs; else runs the window. Always
	// false, so that the program ends once the window has closed.
	BOOL InitInstance() override;
	int ExitInstance() override { return 0; }
};
