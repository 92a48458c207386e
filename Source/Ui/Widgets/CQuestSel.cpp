/*
 * Lets the player pick a quest of the current stage and draws the choice or its description. The
 * widget keeps its own index and copies it to the shared SelectedQuest after each click, which is
 * how the panel, a separate widget of the same class, learns what to show. The quest count is read
 * from CurrentQuestStage on every message, so whoever changes the stage must also bring the index
 * back into range, as SetIndex does for a valid quest.
 */
#include "Ui/Widgets/CQuestSel.h"

#include "Core/Sound/SoundSystemCalls.h"
#include "Fs/QuestCatalogue.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Images/G3DTexture.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/TextWriter.h"
#include "Ui/Widgets/CListBox.h"

namespace {

constexpr std::uint32_t STEP_SOUND = 3;
constexpr std::int32_t ROW_HEIGHT = 18;
constexpr std::uint32_t FIELD_FILL = 0x752A4058;
constexpr std::uint32_t FIELD_OUTLINE = 0x751E5199;
constexpr std::uint32_t LABEL_COLOUR = 0xFFD6E5FE;
constexpr std::uint32_t PANEL_COLOUR = 0xFF02B3FF;
constexpr std::int32_t PANEL_LINE_STEP = 20;

std::int32_t StageQuestCount()
{
	return QuestCountOfStage(CurrentQuestStage);
}

// The pressed frame needs hover as well: 11 is the idle frame, 12 hovered, 13 hovered and pressed.
void DrawArrow(std::int32_t x, std::int32_t y, bool hover, bool pressed)
{
	if (G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::RoomCreatePopup))
		sheet->DrawFrameAlpha(hover ? (pressed ? 13 : 12) : 11, x, y, 255);
}

}  // namespace

void CQuestSel::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	hover = 0;
	pressed = 0;
	// Creating the description panel must not reset the selection, because it displays the quest
	// chosen earlier through the other id.
	if (id == QUEST_CHOICE) {
		index = 0;
		SelectedQuest = 0;
	}
}

void CQuestSel::SetIndex(std::int32_t i)
{
	if (i >= 0 && i < StageQuestCount()) {
		index = i;
		SelectedQuest = i;
	}
}

// Tests the shared pointer position and not the coordinates of the message, so it can be called
// without one. The bounds are exclusive, which leaves a square of 15 by 15 pixels.
bool CQuestSel::ArrowHit() const
{
	const std::int32_t px = MousePosition.x, py = MousePosition.y;
	return px > x + 163 && px < x + 179 && py > y + 12 && py < y + 28;
}

int CQuestSel::OnMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
	if (id != QUEST_CHOICE)
		return 0;
	const std::int32_t n = StageQuestCount();
	const std::int32_t px = LOWORD(lParam);
	switch (message) {
	case WM_MOUSEMOVE:
		hover = ArrowHit() ? 1 : 0;
		return 0;
	case WM_LBUTTONDOWN:
		pressed = ArrowHit() ? 1 : 0;
		return 0;
	case WM_LBUTTONUP:
		// While the drop-down is open, a click on the name only closes it. Otherwise it steps and
		// wraps: with 3 quests the index runs 0, 1, 2, 0, and with none it returns to 0. A click
		// right of the name that misses the arrow changes nothing but still plays the sound.
		if (px <= x + 163) {
			if (CConsole::Find(CListBox::QUEST_LIST) != nullptr) {
				CConsole::Destroy(CListBox::QUEST_LIST);
			} else if (++index >= n) {
				index = 0;
			}
		} else if (ArrowHit()) {
			if (CConsole::Find(CListBox::QUEST_LIST) != nullptr)
				CConsole::Destroy(CListBox::QUEST_LIST);
			else
				CConsole::CreateAppended(CListBox::QUEST_LIST, CListBox::TYPE_CODE, 443, 408, 158, ROW_HEIGHT * n);
			pressed = 0;
		}
		SelectedQuest = index;
		PlaySoundById(STEP_SOUND, nullptr);
		return 1;
	case WM_RBUTTONDOWN:
		return 1;
	case WM_RBUTTONUP:
		// A stage without quests keeps index 0: there is no quest to step back to.
		if (--index < 0)
			index = n > 0 ? n - 1 : 0;
		SelectedQuest = index;
		PlaySoundById(STEP_SOUND, nullptr);
		return 1;
	default:
		return 0;
	}
}

void CQuestSel::Draw()
{
	if (RendererInstance == nullptr)
		return;
	G3D& g = *RendererInstance;
	const std::int32_t n = StageQuestCount();
	if (id == QUEST_CHOICE) {
		g.textColor = LABEL_COLOUR;
		// Without a quest at this index nothing is drawn, not even the empty field or the arrow.
		const QUESTINFO* quest = FindQuest(CurrentQuestStage, index);
		if (quest == nullptr)
			return;
		DrawArrow(x + 163, y + 12, hover != 0, pressed != 0);
		g.DrawRect(FIELD_FILL, true, false, 2, static_cast<float>(x), static_cast<float>(y + 10),
			static_cast<float>(x + width - 24), static_cast<float>(y + height - 4));
		g.DrawRect(FIELD_OUTLINE, false, true, 2, static_cast<float>(x), static_cast<float>(y + 10),
			static_cast<float>(x + width - 24), static_cast<float>(y + height - 4));
		G3DFont& font = g.GetFont(0);
		font.SetBlendState();
		font.DrawTextCentered(x + width / 2 - 10, y + 24, quest->name.begin(), quest->name.end());
		return;
	}
	if (id != QUEST_PANEL || SelectedQuest < 0 || SelectedQuest >= n)
		return;
	const QUESTINFO* quest = SelectedQuestInfo();
	if (quest == nullptr || quest->objective.IsEmpty())
		return;
	// Font 2 is used only once it has an atlas; until then font 0 stands in, so the panel text
	// still appears.
	G3DFont& font = g.GetFont(2).HasAtlas() ? g.GetFont(2) : g.GetFont(0);
	g.textColor = PANEL_COLOUR;
	font.SetBlendState();
	const std::int32_t centre = x + width / 2 - 7;
	font.DrawTextCentered(centre, y + 19, quest->name.begin(), quest->name.end());
	TextWriter writer(font, centre, y + 155);
	writer.lineStep = PANEL_LINE_STEP;
	writer.nextLineStep = PANEL_LINE_STEP;
	writer.alignment = TextLines::ALIGN_CENTRE;
	writer.Write(quest->objective.begin(), quest->objective.end());
	writer.MoveTo(centre, y + 331);
	writer.alignment = TextLines::ALIGN_CENTRE;
	writer.Write(quest->tip.begin(), quest->tip.end());
}
