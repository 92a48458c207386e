// Until the generic dialog arrives the text has nowhere to go; the widget is still made.
#include "Net/AddDialog.h"

#include "Ui/Widgets/WidgetList.h"

CIS* AddDialog(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y, kr::RangeA)
{
	return CConsole::CreateAppended(id, code, x, y, 64, 32);
}
