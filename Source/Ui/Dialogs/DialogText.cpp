// Stand-in until the checked formatter is built: the template as it is, bounded.
#include "Ui/Dialogs/DialogText.h"

std::string FormatTemplateCP949(std::string_view templateText, std::initializer_list<TextArg>, std::size_t capacity)
{
	std::string out(templateText);
	if (capacity == 0)
		return std::string();
	if (out.size() > capacity - 1)
		out.resize(capacity - 1);
	return out;
}
