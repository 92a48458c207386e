#pragma once
// Records every error and notice dialog instead of showing it, for as long as it lives.
#include <string>
#include <vector>

#include "Core/Shell/ErrorDialog.h"

namespace testing_support {

class DialogCapture {
public:
	DialogCapture()
	{
		Shown().clear();
		SetDialogCaptureHook(&Capture);
	}
	~DialogCapture() { SetDialogCaptureHook(nullptr); }
	DialogCapture(const DialogCapture&) = delete;
	DialogCapture& operator=(const DialogCapture&) = delete;

	// The texts of the dialogs shown so far, in order.
	const std::vector<std::wstring>& Texts() const { return Shown(); }
	void Clear() { Shown().clear(); }

private:
	static std::vector<std::wstring>& Shown()
	{
		static std::vector<std::wstring> texts;
		return texts;
	}
	static int Capture(CapturedDialog, const wchar_t* text)
	{
		Shown().push_back(text);
		return ERROR_DIALOG_CLOSE;
	}
};

}  // namespace testing_support
