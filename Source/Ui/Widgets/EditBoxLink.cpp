/*
 * Each setter acts only if dynamic_cast finds an edit box, and both text forms end in
 * CEditBox::SetText, CP949 after widening.
 */
#include "Ui/Widgets/EditBoxLink.h"

#include "Core/Util/KrArray.h"
#include "Core/Util/TextConv.h"
#include "Ui/Widgets/EditBox.h"

void SetEditBoxTextCp949(CIS* box, kr::RangeA text)
{
	auto* edit = dynamic_cast<CEditBox*>(box);
	if (edit == nullptr)
		return;
	kr::TempWString wide;
	kr::WideView(text).AppendTo(wide);
	edit->SetText(wide.Data(), wide.Data() + wide.Count());
}

void SetEditBoxTextW(CIS* box, kr::RangeW text)
{
	if (auto* edit = dynamic_cast<CEditBox*>(box))
		edit->SetText(text.begin(), text.end());
}

void SetEditBoxColumnLimit(CIS* box, std::int32_t columns)
{
	auto* edit = dynamic_cast<CEditBox*>(box);
	// Negative limits are ignored because the cast would make them huge. Text already in the line
	// is not cut here.
	if (edit != nullptr && columns >= 0)
		edit->line.limit = static_cast<std::uint32_t>(columns);
}
