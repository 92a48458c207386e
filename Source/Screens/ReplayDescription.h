#pragma once
// The replay room's description panel (window 20094): the replay description that the
// server echoes to every member of the room, the map it names selected for the preview,
// and the room master's re-sending of the description whenever somebody joins.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Ui/Widgets/WidgetList.h"

// The description as the panel keeps it: CP949 text, its lines separated by NUL bytes.
constexpr std::size_t REPLAY_DESCRIPTION_BYTES = 256;
// The longest map name taken from a description, in CP949 bytes.
constexpr std::size_t REPLAY_MAP_NAME_BYTES = 127;
// A re-sent description frame: 0x9E, two length digits, class, type, 'H', the text of at
// most 255 bytes, 0x9F and a NUL.
constexpr std::size_t REPLAY_DESCRIPTION_FRAME_BYTES = REPLAY_DESCRIPTION_BYTES + 8;

// Portable steps of the panel, on the description buffer alone.

// Clears out, copies at most 255 bytes of data into it (a NUL always follows) and turns
// every grave accent of the copy back into the NUL it stood for on the wire.
void StoreReplayDescription(char (&out)[REPLAY_DESCRIPTION_BYTES], const std::uint8_t* data, std::size_t length);
// True when the description begins with "MapName:" in any letter case.
bool HasReplayMapNameHead(const char (&description)[REPLAY_DESCRIPTION_BYTES]);
// The map name of a description with that head: from byte 9 (the byte after the colon is
// skipped whatever it is) up to the first "\n" or NUL, at most REPLAY_MAP_NAME_BYTES bytes
// and never ending inside a two-byte character. Empty without the head.
std::string_view ReplayMapName(const char (&description)[REPLAY_DESCRIPTION_BYTES]);
// The frame that re-sends the description's first line as 'H' + line, class '$', type 'D'
// (hand-built: n + 8 bytes for a line of n bytes, NUL included); returns its length.
std::size_t BuildReplayDescriptionFrame(const char (&description)[REPLAY_DESCRIPTION_BYTES],
	std::uint8_t (&frame)[REPLAY_DESCRIPTION_FRAME_BYTES]);

// The panel. The battle-room builder makes it directly (not through the widget factory)
// while the replay recorder plays back; the next screen's clearing of the list ends it.
class CReplayDesc : public CIS {
public:
	static constexpr std::int32_t WINDOW_ID = 20094;
	static constexpr std::int32_t TYPE_CODE = 0;
	static constexpr std::int32_t X = 192, Y = 271, WIDTH = 200, HEIGHT = 100;
	// Where the preview of the described map is drawn.
	static constexpr std::int32_t PREVIEW_X = 157, PREVIEW_Y = 448, PREVIEW_SIDE = 168;
	static constexpr std::uint32_t TEXT_COLOUR = 0xFFD6E5FE;
	// The TextTable slot of the notice for a map the catalogue does not know.
	static constexpr std::uint32_t UNKNOWN_MAP_TEXT = 822;
	static constexpr std::uint32_t UNKNOWN_MAP_NOTICE_MS = 1500;
	// The music of the replay room.
	static constexpr int MUSIC_TRACK = 7;

	// Id 20094, type code 0, the panel's rectangle; clears the description and the
	// recorder's playback path (so the master opens the replay again) and selects the
	// replay room's music.
	CReplayDesc();
	~CReplayDesc() override = default;

	// The panel takes no message.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	// The preview of the selected map, when the catalogue holds one.
	void Draw() override;

	// An echoed description (the bytes after 'G' 'H'). With a "MapName:" head its map is
	// selected, the room settings go out and the description counts as received; a map the
	// catalogue does not know releases the selection and shows the notice. Without the
	// head the description is emptied and nothing else changes.
	void Parse(const std::uint8_t* data, std::size_t length);
	// Sends the description's first line on the name-server connection; dropped silently
	// when that connection is down.
	void Send() const;

	char description[REPLAY_DESCRIPTION_BYTES] = {};
};

// The panel of the current screen, or null when window 20094 is not the panel.
CReplayDesc* FindReplayDescriptionPanel();
// The echo handler's entry: Parse on the panel; nothing without the panel.
void ParseReplayDescription(const std::uint8_t* data, std::size_t length);
// The room-user handler's entry: Send on the panel; nothing without the panel.
void SendReplayDescription();
