/*
 * Opens a widget through the console and fills in the text only when the result is a dialog box.
 */
#include "Net/AddDialog.h"

#include "Core/Util/TextConv.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Widgets/WidgetList.h"

CIS* AddDialog(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y, kr::RangeA text)
{
	CIS* widget = CConsole::CreateAppended(id, code, x, y, 64, 32);
	if (auto* dialog = dynamic_cast<CDlgBox*>(widget))
		dialog->text.AppendCP949(kr::WideView(text));
	return widget;
}
