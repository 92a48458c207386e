#include "Screens/ReplayDescription.h"

#include <cstring>

#include "Core/Data/TextTable.h"
#include "Core/Sound/MusicPlayer.h"
#include "Core/Util/TextConv.h"
#include "Fs/MapCatalogue.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/Requests.h"
#include "Render/Device/G3D.h"
#include "Screens/ReplayChoice.h"
#include "Ui/Notice.h"

namespace {

constexpr char MAP_NAME_HEAD[] = "MapName:";
constexpr std::size_t MAP_NAME_HEAD_BYTES = sizeof(MAP_NAME_HEAD) - 1;
// The head, then the one byte that follows it (a blank in every description the recorder writes).
constexpr std::size_t MAP_NAME_START = MAP_NAME_HEAD_BYTES + 1;
// On the wire a description's NUL separators travel as grave accents.
constexpr char WIRE_NUL = '`';

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void StoreReplayDescription(char (&out)[REPLAY_DESCRIPTION_BYTES], const std::uint8_t* data, std::size_t length)
{
	std::memset(out, 0, sizeof(out));
	if (data == nullptr)
		return;
	const std::size_t n = length < REPLAY_DESCRIPTION_BYTES - 1 ? length : REPLAY_DESCRIPTION_BYTES - 1;
	for (std::size_t i = 0; i < n; ++i) {
		const char c = static_cast<char>(data[i]);
		out[i] = c == WIRE_NUL ? '\0' : c;
	}
}

bool HasReplayMapNameHead(const char (&description)[REPLAY_DESCRIPTION_BYTES])
{
	for (std::size_t i = 0; i < MAP_NAME_HEAD_BYTES; ++i) {
		if (Lower(description[i]) != Lower(MAP_NAME_HEAD[i]))
			return false;
	}
	return true;
}

std::string_view ReplayMapName(const char (&description)[REPLAY_DESCRIPTION_BYTES])
{
	if (!HasReplayMapNameHead(description))
		return {};
	// The byte after the colon may itself be the terminating NUL: then there is no name.
	if (description[MAP_NAME_HEAD_BYTES] == '\0')
		return {};
	const char* name = description + MAP_NAME_START;
	const std::size_t room = REPLAY_DESCRIPTION_BYTES - MAP_NAME_START;
	std::size_t n = 0;
	while (n < room && n < REPLAY_MAP_NAME_BYTES && name[n] != '\0' && name[n] != '\n') {
		// A two-byte character that would not fit whole ends the name before it.
		if (kr::isCP949LeadByte(name[n])) {
			if (n + 2 > REPLAY_MAP_NAME_BYTES || n + 1 >= room || name[n + 1] == '\0' || name[n + 1] == '\n')
				break;
			n += 2;
			continue;
		}
		++n;
	}
	return {name, n};
}

std::size_t BuildReplayDescriptionFrame(const char (&description)[REPLAY_DESCRIPTION_BYTES],
	std::uint8_t (&frame)[REPLAY_DESCRIPTION_FRAME_BYTES])
{
	std::size_t n = 0;
	while (n < REPLAY_DESCRIPTION_BYTES - 1 && description[n] != '\0')
		++n;
	// The counted length runs from the type byte to the end of the text: 'D', 'H' and n bytes.
	const std::size_t counted = n + 2;
	std::size_t at = 0;
	frame[at++] = 0x9E;
	frame[at++] = static_cast<std::uint8_t>(counted / 95 + 32);
	frame[at++] = '$';
	frame[at++] = static_cast<std::uint8_t>(counted % 95 + 32);
	frame[at++] = 'D';
	frame[at++] = 'H';
	std::memcpy(frame + at, description, n);
	at += n;
	frame[at++] = 0x9F;
	frame[at++] = 0;
	return at;
}

CReplayDesc::CReplayDesc()
{
	id = WINDOW_ID;
	typeCode = TYPE_CODE;
	x = X;
	y = Y;
	width = WIDTH;
	height = HEIGHT;
	ReplayRecorder::playbackPath.clear();
	ChosenReplayName[0] = '\0';
	SelectMusicTrack(MUSIC_TRACK);
}

int CReplayDesc::OnMessage(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
	return 0;
}

void CReplayDesc::Draw()
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	renderer->textColor = TEXT_COLOUR;
	DrawSelectedMinimap(PREVIEW_X, PREVIEW_Y, PREVIEW_SIDE, PREVIEW_SIDE, 0xFFFFFFFF);
}

void CReplayDesc::Parse(const std::uint8_t* data, std::size_t length)
{
	StoreReplayDescription(description, data, length);
	if (!HasReplayMapNameHead(description)) {
		std::memset(description, 0, sizeof(description));
		return;
	}
	// The catalogue knows its maps by UTF-16 base name; a CP949 name of at most 127 bytes
	// never needs more than 127 units.
	const std::string_view name = ReplayMapName(description);
	wchar_t wide[REPLAY_MAP_NAME_BYTES + 1] = {};
	const std::uint32_t units = kr::textconv::ConvertWideFromCP949(
		kr::RangeA(name.data(), name.size()), wide, static_cast<std::uint32_t>(REPLAY_MAP_NAME_BYTES));
	MAPINFO* map = name.empty() ? nullptr : FindMapByName(kr::RangeW(wide, units));
	if (map != nullptr) {
		SelectMap(map);
		SendRoomSettings();
		ReplayDescriptionLoaded = 1;
		return;
	}
	ReleaseSelectedMap();
	ShowNotice(UNKNOWN_MAP_NOTICE_MS, GameTextTable.CText(UNKNOWN_MAP_TEXT));
}

void CReplayDesc::Send() const
{
	std::uint8_t frame[REPLAY_DESCRIPTION_FRAME_BYTES];
	const std::size_t length = BuildReplayDescriptionFrame(description, frame);
	SendNameOnly(frame, length);
}

CReplayDesc* FindReplayDescriptionPanel()
{
	return dynamic_cast<CReplayDesc*>(CConsole::Find(CReplayDesc::WINDOW_ID));
}

void ParseReplayDescription(const std::uint8_t* data, std::size_t length)
{
	if (CReplayDesc* panel = FindReplayDescriptionPanel())
		panel->Parse(data, length);
}

void SendReplayDescription()
{
	if (const CReplayDesc* panel = FindReplayDescriptionPanel())
		panel->Send();
}
