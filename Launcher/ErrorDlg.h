#pragma once
// CErrorDlg: the launcher's modal error dialog (template 136) with a code, a summary and a
// detail text from the string table. The constructor shows it and returns once it is closed.
#include "Afx.h"

class CErrorDlg : public CDialog {
public:
	// Texts longer than 511 units are cut to that, as the table's loader keeps them.
	static constexpr std::size_t MAX_TEXT = 511;

	CErrorDlg(int code, UINT summaryId, UINT detailId, CWnd* parent);

protected:
	void DoDataExchange(CDataExchange* exchange) override;

private:
	CString detail;
	CString summary;
	CString codeText;
};
