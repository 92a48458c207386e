#include "Screens/Items/ItemSearch.h"

CItemSearch::CItemSearch()
{
	id = ID;
	typeCode = TYPE_CODE;
	x = 312;
	y = 184;
	width = 400;
	height = 400;
}

int CItemSearch::OnMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }

void CItemSearch::Draw() {}
