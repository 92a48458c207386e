// Taking the lobby's picture button out of the widget list: the first widget whose class
// is exactly CUIButton (a class derived from it is not taken).
#include <typeinfo>

#include "Ui/Widgets/PictureButton.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

bool IsPictureButton(const CIS& widget, std::int32_t /*unused*/)
{
	return typeid(widget) == typeid(CUIButton);
}

}  // namespace

CIS* CConsole::UnlinkFirstButton()
{
	return UnlinkFirst(IsPictureButton, 0);
}
