// Stand-in until the edit box class joins: the texts go to the installed hook only.
#include "Ui/Widgets/EditBoxLink.h"

namespace {

EditBoxTextHook textHook = nullptr;

}  // namespace

void SetEditBoxTextHook(EditBoxTextHook hook)
{
	textHook = hook;
}

void SetEditBoxTextCp949(CIS* box, kr::RangeA text)
{
	if (box != nullptr && textHook != nullptr)
		textHook(box, &text, nullptr);
}

void SetEditBoxTextW(CIS* box, kr::RangeW text)
{
	if (box != nullptr && textHook != nullptr)
		textHook(box, nullptr, &text);
}

void SetEditBoxColumnLimit(CIS*, std::int32_t) {}
