// The action confirmations: a request a screen, a chat command or another dialog prepared is
// sent on Yes (remodel, shops, exchange shops, the two-sided trade, a replay overwrite, the
// reset request, a new guild), and three notices that only have OK.
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Fs/Replay/ReplayFiles.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Requests.h"
#include "Net/ShopRequests.h"
#include "Render/Device/G3D.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Screens/ShopSelections.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Dialogs/DialogKinds.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/EditBox.h"

namespace {

// The dialog's id selects the text, the button places and what Yes does. An id without a case in
// ActionConfirmLines shows no text, and one without a branch in AnswerYes is simply closed by Yes.
constexpr std::int32_t REMODEL = 20059;
constexpr std::int32_t SHOP_ACTION = 20060;
constexpr std::int32_t REPLAY_OVERWRITE = 20065;
constexpr std::int32_t TRADE = 20069;
constexpr std::int32_t EXCHANGE_REGISTER = 20070;
constexpr std::int32_t EXCHANGE_OPEN_STALL = 20071;
constexpr std::int32_t EXCHANGE_WITHDRAW = 20072;
constexpr std::int32_t EXCHANGE_CLOSE_STALL = 20073;
constexpr std::int32_t EXCHANGE_BUY = 20074;
constexpr std::int32_t RESET_REQUEST = 20077;
constexpr std::int32_t RESOURCE_PURCHASE = 20082;
constexpr std::int32_t BASE_SHOP_BUY = 20083;
constexpr std::int32_t CREATE_GUILD = 20111;
constexpr std::int32_t LAB_NOTICE = 20117;
constexpr std::int32_t LAB_NOTICE_2 = 20118;
constexpr std::int32_t SKILL_LAB_NOTICE = 20119;
constexpr std::int32_t REMODEL_HIGH_LEVEL = 20121;
constexpr std::int32_t REMODEL_SPECIAL = 20122;

// The replay save dialog's widgets, which the overwrite question closes or hands back to.
constexpr std::int32_t REPLAY_NAME_BOX = 45;
constexpr std::int32_t REPLAY_LIST = 20105;
constexpr std::int32_t REPLAY_SAVE_DIALOG = 20066;

constexpr char SHOP_DIALOG_SLOT = '#';
constexpr char SELL = '!';
// The resource shop's resources are items 74 to 86.
constexpr std::int32_t RESOURCE_ITEM_BASE = 73;
constexpr char CREATE = '!';
constexpr std::uint8_t TRADE_ACCEPT = '&';
constexpr std::uint8_t TRADE_DECLINE = '%';

// Where the answers stand: (dx, dy) from the dialog's position.
struct Offset {
	std::int32_t dx;
	std::int32_t dy;
};
constexpr Offset YES = {10, 60};
constexpr Offset NO = {60, 60};
constexpr Offset TRADE_YES = {26, 95};
constexpr Offset TRADE_NO = {76, 95};
constexpr Offset SKILL_LAB_OK = {40, 60};

// The trade's two sides: boxes, the centre of their lines, and the marker between them.
constexpr std::int32_t PARTNER_CENTRE = 432;
constexpr std::int32_t OWN_CENTRE = 592;
// The markers are frames of the PartInUse sheet, except MARKER_NONE, which tells DrawActionConfirm
// to draw nothing.
constexpr std::uint32_t MARKER_NONE = 0;
constexpr std::uint32_t MARKER_OWN = 6;
constexpr std::uint32_t MARKER_PARTNER = 7;
constexpr std::uint32_t MARKER_BOTH = 8;
constexpr std::int32_t SIDE_LINE_STEP = 18;

constexpr std::uint32_t FULL_ALPHA = 0xFF000000;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;

bool IsRemodel(std::int32_t id)
{
	return id == REMODEL || id == REMODEL_HIGH_LEVEL || id == REMODEL_SPECIAL;
}

bool IsNotice(std::int32_t id)
{
	return id == LAB_NOTICE || id == LAB_NOTICE_2 || id == SKILL_LAB_NOTICE;
}

// Enter answers Yes on these; on the others it only closes.
bool EnterAnswersYes(std::int32_t id)
{
	return IsRemodel(id) || id == SHOP_ACTION || id == BASE_SHOP_BUY || id == RESOURCE_PURCHASE ||
		id == REPLAY_OVERWRITE;
}

// Offsets are added to the dialog's position here just as in DrawActionConfirm, so the hit area
// follows the drawn button: a dialog at (400, 300) has its usual Yes at (410, 360).
bool Over(const CDlgBox& dialog, Offset at, std::int32_t px, std::int32_t py)
{
	return InDialogButton(px, py, dialog.x + at.dx, dialog.y + at.dy);
}

// Drawing and hit testing both take the place from here and from NoOf, which keeps them in step
// when a layout changes.
Offset YesOf(const CDlgBox& dialog)
{
	return dialog.id == TRADE ? TRADE_YES : YES;
}

Offset NoOf(const CDlgBox& dialog)
{
	return dialog.id == TRADE ? TRADE_NO : NO;
}

// The one button of a notice.
Offset OkOf(const CDlgBox& dialog)
{
	return dialog.id == SKILL_LAB_NOTICE ? SKILL_LAB_OK : Offset{dialog.width / 2, 60};
}

// Sets only the text and the height; placement, font and colour stay at ConfirmLine's defaults.
ConfirmLine Centred(std::string text, std::int32_t y)
{
	ConfirmLine line;
	line.text = std::move(text);
	line.y = y;
	return line;
}

ConfirmLine WideCentredOn512(std::wstring text, std::int32_t y)
{
	ConfirmLine line;
	line.place = ConfirmLine::Place::WideCentred;
	line.wide = std::move(text);
	line.x = 512;
	line.y = y;
	return line;
}

ConfirmLine Writer(kr::RangeW text, std::int32_t x, std::int32_t y)
{
	ConfirmLine line;
	line.place = ConfirmLine::Place::Writer;
	// The characters are copied into the line, so it stays valid whatever later happens to the
	// range it came from.
	line.wide.assign(text.from, text.to);
	line.x = x;
	line.y = y;
	return line;
}

// Slots and rows pair up by position. The row iterator advances once per slot with no end check,
// so a call must pass at least as many rows as slots.
void AddSlots(std::vector<ConfirmLine>& lines, std::initializer_list<std::uint32_t> slots,
	std::initializer_list<std::int32_t> rows)
{
	auto row = rows.begin();
	for (const std::uint32_t slot : slots)
		lines.push_back(Centred(FormatTextSlot(slot), *row++));
}

// Fills the dialog's own text into a string table entry, so whoever opens such a dialog must have
// set that text first.
std::wstring StringSlotWith(std::uint32_t slot, const CDlgBox& dialog)
{
	return FillWide(GameStringTable.Text(0, slot), dialog.text.Range());
}

// A GOLD amount in font 1, ending near x 490, in the colour its formatter chose.
void AddGold(std::vector<ConfirmLine>& lines, const char* gold, std::uint32_t colour, std::int32_t y)
{
	if (gold == nullptr)
		return;
	ConfirmLine line;
	line.place = ConfirmLine::Place::At;
	line.text = BoundedLine(gold);
	// Every character moves the start 3 pixels to the left: an amount of 10 characters starts at x
	// 460.
	line.x = 490 - 3 * static_cast<std::int32_t>(line.text.size());
	line.y = y;
	line.font = 1;
	// The alpha bits are forced on, so the line is opaque whatever alpha the formatter's colour
	// carries.
	line.colour = colour | FULL_ALPHA;
	lines.push_back(line);
}

// RemodelMode picks the question and the dialog id only its wording. A mode outside 1 to 4 adds no
// lines, which leaves the frame and buttons without text.
void AddRemodelLines(std::vector<ConfirmLine>& lines, const CDlgBox& dialog)
{
	const std::int32_t y = dialog.y;
	switch (RemodelMode) {
	case 1:
		AddSlots(lines, {2370}, {y + 10});
		break;
	case 2:
		if (dialog.id == REMODEL) {
			// This line is drawn as the table holds it, neither converted nor formatted.
			ConfirmLine line;
			line.place = ConfirmLine::Place::WideAt;
			const kr::RangeW text = GameTextTable.Text(459);
			line.wide.assign(text.from, text.to);
			line.x = 512 - 3 * static_cast<std::int32_t>(line.wide.size());
			line.y = y + 28;
			lines.push_back(line);
		} else {
			AddSlots(lines, {459}, {y + 28});
		}
		break;
	case 3:
		AddSlots(lines, {466, 467, 459}, {y + 10, y + 28, y + 48});
		break;
	case 4:
		if (dialog.id == REMODEL)
			AddSlots(lines, {463, 464, 462}, {y + 10, y + 28, y + 48});
		else
			AddSlots(lines, {3130, 3131, 462}, {y + 10, y + 28, y + 48});
		break;
	default:
		break;
	}
}

// One side of the trade: its three item names and its GOLD offer, empty ones skipped, centred
// on the side's centre; false when the side offers nothing.
bool AddTradeSide(std::vector<ConfirmLine>& lines, MultiExchangeShop& shop, std::int32_t side, std::int32_t y)
{
	// The side's lines are gathered here first because the height of the first one depends on how
	// many there are.
	std::vector<ConfirmLine> own;
	for (std::int32_t slot = 0; slot < MultiExchangeShop::ITEM_SLOTS; ++slot) {
		const char* name = shop.ItemNameText(side, slot);
		if (name == nullptr || *name == '\0')
			continue;
		ConfirmLine line;
		line.place = ConfirmLine::Place::At;
		line.text = BoundedLine(name);
		line.colour = DIALOG_LABEL_COLOUR;
		own.push_back(line);
	}
	const char* gold = shop.FormatSideGold(side);
	if (gold != nullptr && *gold != '\0') {
		ConfirmLine line;
		line.place = ConfirmLine::Place::At;
		line.text = BoundedLine(gold);
		// The colour is read after FormatSideGold has run, since the formatting is what settles
		// it.
		line.colour = shop.SideGoldColour(side) | FULL_ALPHA;
		own.push_back(line);
	}
	const std::int32_t centre = side == MultiExchangeShop::PARTNER_SIDE ? PARTNER_CENTRE : OWN_CENTRE;
	const auto n = static_cast<std::int32_t>(own.size());
	// Keeps the block centred on y + 30 for any number of lines: one line stands at y + 30, three
	// at y + 12, y + 30 and y + 48. With no lines the loop below does not run.
	std::int32_t row = y + 30 - 9 * (n - 1);
	for (ConfirmLine& line : own) {
		line.x = centre - 3 * static_cast<std::int32_t>(line.text.size());
		line.y = row;
		row += SIDE_LINE_STEP;
		lines.push_back(std::move(line));
	}
	return n > 0;
}

// Both sides must be tested before either one alone, otherwise a trade with two offers would show
// the partner's marker.
std::uint32_t TradeMarker(bool partnerOffers, bool ownOffers)
{
	if (partnerOffers && ownOffers)
		return MARKER_BOTH;
	if (partnerOffers)
		return MARKER_PARTNER;
	return ownOffers ? MARKER_OWN : MARKER_NONE;
}

// The trade answers go out by hand: class '$', type '?' and the one answer byte.
void SendTradeAnswer(std::uint8_t answer)
{
	HandBuiltFrame frame('$', '?');
	frame.Byte(answer);
	// The answer is sent only if the frame closes successfully; otherwise nothing goes out.
	if (frame.Close())
		SendGameFirst(frame.Data(), frame.Size());
}

// Back to the replay save dialog: its name box takes the focus again and typing reaches it.
void ReturnToReplayName()
{
	CEditBox* box = FindEditBox(REPLAY_NAME_BOX);
	if (box == nullptr)
		return;
	CConsole::MoveFocus(box);
	// The cast yields null both when no such dialog is open and when the id belongs to another
	// kind of component, and typing is then left as it was.
	if (auto* save = dynamic_cast<CDlgBox*>(CConsole::Find(REPLAY_SAVE_DIALOG)))
		save->editActive = 1;
}

// One dialog id serves three shops, so the screen showing at the moment of the answer decides
// which sale or purchase is sent. On other screens nothing is sent, though AnswerYes still closes
// the dialog.
void SendShopScreenAction()
{
	switch (ScreenState) {
	case SCREEN_LAB_SHOP:
		SendConfirmedShopSale(LabShopCursor);
		break;
	case SCREEN_REMODEL_SHOP:
		SendConfirmedShopSale(RemodelShopCursor);
		break;
	case SCREEN_BASE_SHOP:
		BaseShopBuyOrSell();
		break;
	default:
		break;
	}
}

void OverwriteReplay()
{
	const CEditBox* box = FindEditBox(REPLAY_NAME_BOX);
	if (box == nullptr)
		return;
	const kr::RangeW name = box->GetText();
	// If saving fails, the save dialog, its list and its name box all stay open for another try;
	// only the overwrite question closes, through AnswerYes.
	if (!SaveReplay(std::wstring_view(name.from, name.Size())))
		return;
	CConsole::Destroy(REPLAY_LIST);
	CConsole::Destroy(REPLAY_NAME_BOX);
	CConsole::Destroy(REPLAY_SAVE_DIALOG);
}

// Yes (OK on the notices).
void AnswerYes(CDlgBox& dialog)
{
	const std::int32_t id = dialog.id;
	if (IsRemodel(id)) {
		// The request goes out before the mode falls back to 1, so the call still runs under the
		// mode the player was asked about.
		SendRemodelRequest();
		RemodelMode = 1;
	} else if (id == SHOP_ACTION) {
		SendShopScreenAction();
	} else if (id == BASE_SHOP_BUY) {
		BaseShopBuyOrSell();
	} else if (id == RESOURCE_PURCHASE) {
		// The resource index counts from 1 here: index 1 becomes item 74 and index 13 item 86.
		SendShopAction(SHOP_DIALOG_SLOT, SHOP_DIALOG_SLOT, SelectedResourceIndex + RESOURCE_ITEM_BASE, 0);
	} else if (id == REPLAY_OVERWRITE) {
		OverwriteReplay();
	} else if (id == EXCHANGE_REGISTER) {
		if (TheExchangeShop != nullptr)
			TheExchangeShop->SendRegisterItem();
	} else if (id == EXCHANGE_OPEN_STALL || id == EXCHANGE_CLOSE_STALL) {
		if (TheExchangeShop != nullptr)
			TheExchangeShop->SendCommaRequest();
	} else if (id == EXCHANGE_WITHDRAW) {
		if (TheExchangeShop != nullptr)
			TheExchangeShop->SendStarRequest();
	} else if (id == EXCHANGE_BUY) {
		if (TheExchangeShop != nullptr)
			TheExchangeShop->SendPlusRequest();
	} else if (id == RESET_REQUEST) {
		SendRequestC();
	} else if (id == CREATE_GUILD) {
		// The name is cleared only after the send has used it; the other order would send an empty
		// name.
		SendGuildCommand(PendingGuildName, CREATE);
		PendingGuildName.clear();
	} else if (id == TRADE) {
		// The trade waits open for the other side, or for the screen change its end brings.
		SendTradeAnswer(TRADE_ACCEPT);
		// Returning here skips the close request below, which every other answer reaches.
		return;
	}
	dialog.closeRequested = true;
}

void AnswerNo(CDlgBox& dialog)
{
	if (dialog.id == REMODEL)
		RemodelMode = 1;
	if (dialog.id == TRADE)
		SendTradeAnswer(TRADE_DECLINE);
	// Runs for every question, but has an effect only while the replay name box exists; for the
	// others the lookup finds nothing and it returns at once.
	ReturnToReplayName();
	dialog.closeRequested = true;
}

}  // namespace

// Builds the lines from the dialog and the current shop, screen and mode state without drawing
// them. DrawActionConfirm calls it on each draw, so the text follows changes such as a new trade
// offer.
std::vector<ConfirmLine> ActionConfirmLines(const CDlgBox& dialog)
{
	const std::int32_t y = dialog.y;
	std::vector<ConfirmLine> lines;
	switch (dialog.id) {
	case REMODEL:
	case REMODEL_HIGH_LEVEL:
		AddRemodelLines(lines, dialog);
		break;
	case REMODEL_SPECIAL:
		lines.push_back(Writer(GameStringTable.Text(0, 115), 512, y + 10));
		break;
	case SHOP_ACTION:
		// The wording follows the same screens that SendShopScreenAction tells apart; a shop added
		// there needs its text here too.
		if (ScreenState == SCREEN_LAB_SHOP || ScreenState == SCREEN_REMODEL_SHOP)
			AddSlots(lines, {472, 473}, {y + 10, y + 28});
		else if (ScreenState == SCREEN_BASE_SHOP)
			lines.push_back(WideCentredOn512(StringSlotWith(89, dialog), y + 25));
		break;
	case BASE_SHOP_BUY:
		lines.push_back(WideCentredOn512(StringSlotWith(90, dialog), y + 25));
		break;
	case RESOURCE_PURCHASE:
		lines.push_back(WideCentredOn512(FillWide(GameTextTable.Text(490), ResourceName(SelectedResourceIndex)), y + 25));
		break;
	case EXCHANGE_REGISTER: {
		ExchangeShop* shop = TheExchangeShop;
		// This line is added even when no exchange shop exists; the amount below it is not.
		lines.push_back(Centred(FormatTextSlot(495, {shop != nullptr ? shop->OwnItemNameText() : nullptr}), y + 10));
		if (shop != nullptr) {
			// Formatting is a statement of its own because it also sets offerColour. Inside the
			// AddGold call the colour could be read first, as C++ does not fix the order in which
			// arguments are evaluated.
			const char* gold = shop->FormatOfferGold();
			AddGold(lines, gold, shop->offerColour, y + 28);
		}
		AddSlots(lines, {496}, {y + 46});
		break;
	}
	case EXCHANGE_BUY: {
		ExchangeShop* shop = TheExchangeShop;
		lines.push_back(Centred(FormatTextSlot(495, {shop != nullptr ? shop->SelectedItemNameText() : nullptr}), y + 10));
		if (shop != nullptr) {
			// As with the offer above, the price must be formatted before its colour is read.
			const char* price = shop->FormatSelectedPrice();
			AddGold(lines, price, shop->selectedPriceColour, y + 28);
		}
		AddSlots(lines, {500}, {y + 46});
		break;
	}
	case EXCHANGE_OPEN_STALL:
		AddSlots(lines, {497, 498}, {y + 10, y + 28});
		break;
	case EXCHANGE_WITHDRAW:
		AddSlots(lines, {491, 492, 493}, {y + 10, y + 28, y + 46});
		break;
	case EXCHANGE_CLOSE_STALL:
		AddSlots(lines, {493}, {y + 25});
		break;
	case REPLAY_OVERWRITE:
		AddSlots(lines, {503, 504}, {y + 20, y + 38});
		break;
	case RESET_REQUEST:
		AddSlots(lines, {505, 506, 507}, {y + 10, y + 28, y + 46});
		break;
	case CREATE_GUILD: {
		ConfirmLine line = WideCentredOn512(StringSlotWith(74, dialog), y + 10);
		lines.push_back(line);
		break;
	}
	case LAB_NOTICE:
	case LAB_NOTICE_2:
	case SKILL_LAB_NOTICE:
		// Notices centre on the client width, unlike the questions, which use the fixed centre
		// 512.
		lines.push_back(Writer(GameStringTable.Text(0, 108), ClientSize.width / 2, y + 5));
		break;
	case TRADE: {
		AddSlots(lines, {501}, {y - 22});
		if (TheMultiExchangeShop != nullptr) {
			// The results are not needed here: a side that offers nothing adds no lines, and its
			// box stays empty.
			AddTradeSide(lines, *TheMultiExchangeShop, MultiExchangeShop::PARTNER_SIDE, y);
			AddTradeSide(lines, *TheMultiExchangeShop, MultiExchangeShop::OWN_SIDE, y);
		}
		AddSlots(lines, {479}, {y + 85});
		break;
	}
	default:
		break;
	}
	return lines;
}

// Draws back to front: frame, trade boxes and marker, texts, then buttons. Moving the frame later
// would cover what stands on it.
void DrawActionConfirm(CDlgBox& dialog)
{
	const std::int32_t x = dialog.x;
	const std::int32_t y = dialog.y;
	const std::int32_t id = dialog.id;

	// The frame.
	if (id == RESET_REQUEST)
		DrawDialogFrame(x - 70, y - 30, 284, 132, DIALOG_FRAME_COLOUR);
	else if (IsNotice(id))
		DrawDialogFrame(x - 111, y - 30, 345, 132, DIALOG_FRAME_COLOUR);
	else if (id == TRADE)
		DrawDialogFrame(x - 90, y - 60, 334, 190, DIALOG_FRAME_COLOUR);
	else
		DrawDialogFrame(x - 80, y - 30, 284, 132, DIALOG_FRAME_COLOUR);

	// The trade's side boxes and the marker of who offers something.
	if (id == TRADE) {
		if (G3D* renderer = RendererInstance) {
			// The boxes' x values are fixed on the screen, as are PARTNER_CENTRE and OWN_CENTRE;
			// only y follows the dialog. Moving a box sideways means moving its centre as well.
			renderer->DrawRectI(372, y - 13, 486, y + 65, DIALOG_LABEL_COLOUR, false, true, BLEND_BY_ALPHA);
			renderer->DrawRectI(532, y - 13, 652, y + 65, DIALOG_LABEL_COLOUR, false, true, BLEND_BY_ALPHA);
		}
		if (MultiExchangeShop* shop = TheMultiExchangeShop) {
			// AddTradeSide runs here only for its result, whether a side offers something. The
			// lines in scratch are thrown away, and ActionConfirmLines builds them again for
			// drawing.
			std::vector<ConfirmLine> scratch;
			const bool partner = AddTradeSide(scratch, *shop, MultiExchangeShop::PARTNER_SIDE, y);
			const bool own = AddTradeSide(scratch, *shop, MultiExchangeShop::OWN_SIDE, y);
			const std::uint32_t marker = TradeMarker(partner, own);
			if (marker != MARKER_NONE)
				DrawUiSprite(UiSheet::PartInUse, marker, 496, y + 8);
		}
	}

	// The texts.
	DrawConfirmLines(ActionConfirmLines(dialog));

	// The buttons.
	if (IsNotice(id)) {
		// The single button of a notice is drawn from the cancel flags, so the mouse handling must
		// report its hover there and not in okHover.
		const Offset ok = OkOf(dialog);
		DrawDialogButton(DialogButton::Ok, x + ok.dx, y + ok.dy, dialog.cancelHover != 0, dialog.cancelPressed != 0);
		return;
	}
	const Offset yes = YesOf(dialog);
	const Offset no = NoOf(dialog);
	DrawDialogButton(DialogButton::Yes, x + yes.dx, y + yes.dy, dialog.okHover != 0, dialog.okPressed != 0);
	DrawDialogButton(DialogButton::No, x + no.dx, y + no.dy, dialog.cancelHover != 0, dialog.cancelPressed != 0);
}

// Returns 1 for messages it handles and 0 for the rest. Closing is only requested through
// closeRequested, so the dialog remains valid until this handler has returned.
int OnActionConfirmMessage(CDlgBox& dialog, HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	// Worked out for every message, but meaningful only for the mouse ones; for keys lParam holds
	// no position, and the key branch does not use these values.
	const std::int32_t px = PointerX(lParam);
	const std::int32_t py = PointerY(lParam);
	switch (message) {
	case WM_KEYDOWN:
		if (wParam == VK_RETURN) {
			if (EnterAnswersYes(dialog.id))
				AnswerYes(dialog);
			else
				dialog.closeRequested = true;
			return 1;
		}
		if (wParam == VK_ESCAPE) {
			dialog.closeRequested = true;
			return 1;
		}
		return 0;
	case WM_MOUSEMOVE:
		if (IsNotice(dialog.id)) {
			dialog.okHover = 0;
			// okHover is cleared and cancelHover carries the state, matching how DrawActionConfirm
			// draws the OK button.
			dialog.cancelHover = Over(dialog, OkOf(dialog), px, py) ? 1 : 0;
		} else {
			dialog.okHover = Over(dialog, YesOf(dialog), px, py) ? 1 : 0;
			// No is tested only when Yes was missed, so at most one button lights up.
			dialog.cancelHover = dialog.okHover == 0 && Over(dialog, NoOf(dialog), px, py) ? 1 : 0;
		}
		return 1;
	case WM_LBUTTONDOWN:
		dialog.okPressed = Over(dialog, YesOf(dialog), px, py) ? 1 : 0;
		dialog.cancelPressed = dialog.okPressed == 0 && Over(dialog, NoOf(dialog), px, py) ? 1 : 0;
		return 1;
	case WM_LBUTTONUP:
		// The pressed flags stay: moving back over a pressed button shows it pressed.
		if (IsNotice(dialog.id)) {
			if (Over(dialog, OkOf(dialog), px, py))
				dialog.closeRequested = true;
		} else if (Over(dialog, YesOf(dialog), px, py)) {
			// The place of the release decides the answer, and the pressed flags are not
			// consulted. Releasing outside both buttons leaves the dialog open and sends nothing.
			AnswerYes(dialog);
		} else if (Over(dialog, NoOf(dialog), px, py)) {
			AnswerNo(dialog);
		}
		return 1;
	case WM_RBUTTONDOWN:
	case WM_RBUTTONUP:
	case WM_MOUSEWHEEL:
		// The right button and the wheel have no function here but are still reported as handled.
		return 1;
	default:
		return 0;
	}
}
