#pragma once
// CZeltAUDlg: the launcher's caption-less window (template 102) with its status line, file
// and overall bars, size and speed labels, Start and Cancel. It starts the update thread
// when ready, shows the status that thread sets, starts the game on Start and answers the
// game's hand-off. The update thread reaches the controls only through posted messages.
#include <mutex>
#include <string>

#include "Afx.h"
#include "ColorButton.h"
#include "UpdateList.h"

class CHttpDownload;

class CZeltAUDlg : public CDialog {
public:
	static constexpr std::size_t GAME_FOLDER_UNITS = 260;

	explicit CZeltAUDlg(CWnd* parent = nullptr);
	~CZeltAUDlg() override;

	// Status texts, shown by the 100 ms timer. Both take the status lock; callable from the
	// update thread. An id without a string leaves the status as it was.
	void SetStatus(UINT id);
	void SetStatusText(const std::wstring& text);
	std::wstring GetStatusText();

	// Stores the current folder as the game folder and tells whether "Zelt.exe" is in it.
	bool IsGameInstalled();
	// The game folder, "\" and "Zelt.exe"; false when that exceeds the path limit.
	bool GetGameExePath(std::wstring& out) const;
	// The game program's version text ("0, 0, 0, 0" without a version).
	std::string GetGameVersion() const;
	// The target of an entry: base (game folder or system folder), sub-folder, then "\" and
	// the name when given. False when refused (outside its base, or too long).
	bool BuildTargetPath(std::int32_t selector, std::wstring_view subFolder, const std::wstring_view* name, std::wstring& out) const;
	static int ParseUpdateLine(const char* line, UpdateEntry& entry) { return ::ParseUpdateLine(line, entry); }

	// The game folder as stored (the update thread removes a trailing '\' once connected).
	const wchar_t* GameFolder() const { return gameFolder; }
	void StripGameFolder();

	// Called by the update thread; each posts to the window.
	void EnableStart(bool focus);
	void SetCancelCaption(UINT id);
	void SetOverallRange(int count);
	void SetOverallPos(int position);
	// Presses Cancel (a posted click), as a server notice does.
	void PressCancel();
	// The download Cancel can stop; null when none runs. Guarded by the download lock.
	void SetActiveDownload(CHttpDownload* download);

	HWND FileBar() const { return fileProgress.m_hWnd; }
	HWND SizeLabel() const { return ::GetDlgItem(m_hWnd, 1028); }
	HWND SpeedLabel() const { return ::GetDlgItem(m_hWnd, 1031); }

	// The game's hand-off message: ends the window's loop and returns the fixed answer.
	LRESULT OnGameHandOff(WPARAM wParam, LPARAM lParam);

protected:
	BOOL OnInitDialog() override;
	void DoDataExchange(CDataExchange* exchange) override;
	void OnOK() override;
	void OnCancel() override;
	bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
	std::mutex downloadLock;
	CHttpDownload* activeDownload = nullptr;
	wchar_t gameFolder[GAME_FOLDER_UNITS] = {};
	CProgressCtrl fileProgress;
	CProgressCtrl totalProgress;
	HICON icon = nullptr;
	HBRUSH backgroundBrush = nullptr;
	std::mutex statusLock;
	CString statusText;
	CColorButton cancelButton;
	CColorButton startButton;
	HBITMAP background = nullptr;

	void OnPaint();
	bool OnEraseBackground(HDC dc);
};

// The update thread: conversation with the update server, then the update list's actions.
// Returns 0 on every path.
UINT UpdateThreadProc(void* window);
