/*
 * Loads and cuts the error texts, then either gives them to an installed hook or shows them in a
 * modal dialog, all during construction.
 */
#include "ErrorDlg.h"

#include "Prompts.h"
#include "resource.h"

namespace {
CString LoadCut(UINT id)
{
	CString text;
	// An id without a string leaves the text empty.
	text.LoadString(id);
	if (text.size() > CErrorDlg::MAX_TEXT) text.resize(CErrorDlg::MAX_TEXT);
	return text;
}
}  // namespace

CErrorDlg::CErrorDlg(int code, UINT summaryId, UINT detailId, CWnd* parent)
	: CDialog(IDD_ERROR_DIALOG, parent), detail(LoadCut(detailId)), summary(LoadCut(summaryId)), codeText(std::to_wstring(code))
{
	const LauncherHooks& hooks = GetLauncherHooks();
	if (hooks.errorDialog != nullptr) {
		hooks.errorDialog(code, summary.c_str(), detail.c_str());
		return;
	}
	// The members are already initialised here, and virtual calls resolve to this class's
	// DoDataExchange.
	DoModal();
}

void CErrorDlg::DoDataExchange(CDataExchange* exchange)
{
	DDX_Text(exchange, IDC_ERROR_DETAIL, detail);
	DDX_Text(exchange, IDC_ERROR_SUMMARY, summary);
	DDX_Text(exchange, IDC_ERROR_CODE, codeText);
}
