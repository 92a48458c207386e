// The replay room's description panel: the echoed description stored and read for its map
// name, the map it names selected from real catalogue files, the re-sent frame byte for
// byte on a real name-server connection, echoes read from real replay files (good, truncated, garbled), and the preview
// drawn on the real device.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Fs/MapCatalogue.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/NetTestSupport.h"
#include "Net/XSocket.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/ReplayChoice.h"
#include "Screens/ReplayDescription.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Runs the wire bytes through StoreReplayDescription, so the text tests read what the program
// would have stored and not the raw wire form.
struct Description {
	char text[REPLAY_DESCRIPTION_BYTES] = {};
	explicit Description(const std::string& wire)
	{
		const auto bytes = Bytes(wire);
		StoreReplayDescription(text, bytes.data(), bytes.size());
	}
};

void WriteText(const std::string& path, const std::string& text) { WriteFileBytes(path, Bytes(text)); }

// A file that can't be opened gives an empty vector, not an error. Binary mode keeps the carriage
// returns and control bytes of a replay as they are on disk.
std::vector<std::uint8_t> ReadAll(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The echo of a replay file's head as the server returns it: the lines after the
// identification line up to the empty line, each followed by a NUL, which travels as '`'.
std::vector<std::uint8_t> EchoOfFile(const std::string& path)
{
	// For example, "Zelt replay\nMapName: desert\nPlayTime: 61000\n\n12 S!abc\n" becomes "MapName:
	// desert\n`PlayTime: 61000\n`": the first line is skipped and the empty line stops the copy
	// before the recorded data.
	const std::vector<std::uint8_t> file = ReadAll(path);
	std::vector<std::uint8_t> echo;
	std::size_t at = 0;
	bool first = true;
	while (at < file.size()) {
		std::size_t end = at;
		while (end < file.size() && file[end] != '\n')
			++end;
		const bool complete = end < file.size();
		// The newline belongs to its line. A last line without one ends at the file's end, which
		// also ends the outer loop.
		const std::size_t lineEnd = complete ? end + 1 : end;
		if (!first) {
			// An empty line is its newline alone, so its length is 1. The identification line is
			// exempt from this test because it is skipped whatever its length.
			if (lineEnd - at <= 1)
				break;
			echo.insert(echo.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
				file.begin() + static_cast<std::ptrdiff_t>(lineEnd));
			echo.push_back('`');
		}
		first = false;
		at = lineEnd;
	}
	return echo;
}

class ReplayDescriptionTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The map files have to exist before the catalogue is loaded. The count check stops a test
		// early if they were not picked up, since the selection tests rely on both.
		WriteText("maps/desert.json", "{\"players\":4}");
		WriteText("maps/forest.json", "{\"players\":2}");
		LoadMapCatalogue();
		ASSERT_EQ(MapCount(), 2u);
		ReplayDescriptionLoaded = 0;
	}
	void TearDown() override
	{
		// The widget list, the catalogue and the received flag are globals shared by the tests, so
		// each test has to leave them empty for the next.
		CConsole::Clear();
		ClearMapCatalogue();
		ReplayDescriptionLoaded = 0;
	}
	// The panel linked into the widget list as the battle-room builder links it.
	CReplayDesc* AddPanel()
	{
		// No test deletes the panel itself; it leaves the list through CConsole::Clear.
		auto* panel = new CReplayDesc();
		CConsole::Append(panel);
		return panel;
	}
	void Echo(const std::vector<std::uint8_t>& bytes) { ParseReplayDescription(bytes.data(), bytes.size()); }
	std::string SelectedName() const
	{
		// No selection reads as an empty name, which lets a case table write "none" as "".
		if (SelectedMap == nullptr)
			return "";
		std::string name;
		// Each wide character is narrowed by a plain cast, which is enough for the ASCII map names
		// used here.
		for (const wchar_t c : kr::RangeW::Of(SelectedMap->baseName))
			name += static_cast<char>(c);
		return name;
	}

	// Being a member, the folder is made before SetUp writes the map files and goes only after
	// TearDown has run.
	TempFolder folder;
};

}  // namespace

TEST(ReplayDescriptionText, TheMapNameIsReadFromTheHeadLine)
{
	const std::string longName(200, 'm');
	// 126 single bytes, then a two-byte character that would end at byte 128.
	const std::string splitName = std::string(126, 'a') + "\xB0\xA1" + "z";
	// 125 single bytes and the two-byte character make exactly 127, the longest name that is
	// returned, so the character stays and only the "z" is cut.
	const std::string wholeName = std::string(125, 'a') + "\xB0\xA1" + "z";
	struct Case {
		const char* what;
		std::string wire;
		bool head;
		std::string name;
	};
	// The head "MapName:" is eight bytes and the byte after it is skipped unread, so the name
	// starts at offset 9. That is why "MapName:desert" yields "esert" and "MapName:_desert" yields
	// "desert".
	const Case cases[] = {
		{"usual", "MapName: desert\n", true, "desert"},
		{"lower-case head", "mapname: desert\n", true, "desert"},
		{"upper-case head", "MAPNAME: desert\n", true, "desert"},
		{"no blank: first letter lost", "MapName:desert\n", true, "esert"},
		{"any byte after the colon", "MapName:_desert\n", true, "desert"},
		{"further lines after the separator", "MapName: forest\n`PlayTime: 9000\n`", true, "forest"},
		{"ends at the separator", "MapName: forest`PlayTime: 9000\n`", true, "forest"},
		{"ends at the data's end", "MapName: forest", true, "forest"},
		{"head alone", "MapName:", true, ""},
		{"head and one byte", "MapName: ", true, ""},
		{"long name cut at 127", "MapName: " + longName + "\n", true, std::string(127, 'm')},
		{"a character never split", "MapName: " + splitName + "\n", true, std::string(126, 'a')},
		{"a whole character kept", "MapName: " + wholeName + "\n", true, std::string(125, 'a') + "\xB0\xA1"},
		{"lead byte at the very end", "MapName: ab\xB0", true, "ab"},
		{"no head", "Mapname- desert\n", false, ""},
		{"short", "MapNa", false, ""},
		{"empty", "", false, ""},
		{"play time first", "PlayTime: 5\nMapName: desert\n", false, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const Description d(c.wire);
		// Both results are checked because an empty name alone is ambiguous: "MapName:" has the
		// head and no name, while "MapNa" has no head at all.
		EXPECT_EQ(HasReplayMapNameHead(d.text), c.head);
		EXPECT_EQ(std::string(ReplayMapName(d.text)), c.name);
	}
}

TEST(ReplayDescriptionText, StoringCutsAt255BytesAndRestoresTheSeparators)
{
	// "MapName: x\n" fills offsets 0 to 10 and the separator sits at 11. The wire is 412 bytes
	// long, of which 255 are kept, so the q's run from offset 12 to 254.
	const std::string wire = "MapName: x\n`" + std::string(400, 'q');
	const Description d(wire);
	EXPECT_EQ(std::strlen(d.text), 11u);  // the first separator became a NUL
	EXPECT_EQ(d.text[11], '\0');
	EXPECT_EQ(d.text[12], 'q');
	EXPECT_EQ(d.text[254], 'q');
	EXPECT_EQ(d.text[255], '\0');  // always terminated
	char empty[REPLAY_DESCRIPTION_BYTES];
	// Filled with a non-zero byte first, so the zeros checked below can only come from the call.
	// The length of 10 must be ignored when the data pointer is null.
	std::memset(empty, 'x', sizeof(empty));
	StoreReplayDescription(empty, nullptr, 10);
	EXPECT_EQ(empty[0], '\0');
	EXPECT_EQ(empty[255], '\0');
}

TEST(ReplayDescriptionText, TheFrameCarriesOnlyTheFirstLine)
{
	struct Case {
		const char* what;
		std::string wire;
		std::string frame;
	};
	// The counted length is the text plus 2, written as two base-95 digits offset by 32 with a '$'
	// between them. "DH" is a separate literal because a D straight after \x32 would be read as
	// another hex digit. The closing zero byte is appended apart from the counted 23 bytes.
	const Case cases[] = {
		// n = 16: the length digits are 18 / 95 + 32 = 32 and 18 mod 95 + 32 = 50.
		{"six-letter map with further lines", "MapName: desert\n`PlayTime: 9000\n`",
			std::string("\x9E\x20$\x32" "DHMapName: desert\n\x9F", 23) + std::string(1, '\0')},
		{"empty", "", std::string("\x9E\x20$\x22" "DH\x9F", 7) + std::string(1, '\0')},
		// 255 bytes: 257 counted, digits 2 + 32 and 67 + 32.
		{"longest", std::string(300, 'w'),
			std::string("\x9E\x22$\x63" "DH", 6) + std::string(255, 'w') + "\x9F" + std::string(1, '\0')},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const Description d(c.wire);
		std::uint8_t frame[REPLAY_DESCRIPTION_FRAME_BYTES];
		const std::size_t n = BuildReplayDescriptionFrame(d.text, frame);
		// The string is built from the returned length, so the frame's size and its closing zero
		// byte are compared too.
		EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame), n), c.frame);
	}
}

TEST_F(ReplayDescriptionTest, AnEchoSelectsTheMapItNames)
{
	struct Case {
		const char* what;
		std::string wire;
		std::string selected;  // "" none
		std::int32_t received;
		std::string kept;      // the stored description's first line
	};
	const Case cases[] = {
		{"known map", "MapName: forest\n`PlayTime: 100\n`", "forest", 1, "MapName: forest\n"},
		{"lower-case head", "mapname: desert\n", "desert", 1, "mapname: desert\n"},
		{"unknown map: selection released, text kept", "MapName: moon\n", "", 0, "MapName: moon\n"},
		{"lost first letter", "MapName:desert\n", "", 0, "MapName:desert\n"},
		{"empty name", "MapName: \n", "", 0, "MapName: \n"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CReplayDesc* panel = AddPanel();
		ReplayDescriptionLoaded = 0;
		// Starting from a selected map shows that an unknown name releases it. Whichever of the
		// two maps comes first, one of the known-map cases has to change the selection.
		SelectMap(MapAt(0));
		Echo(Bytes(c.wire));
		EXPECT_EQ(SelectedName(), c.selected);
		EXPECT_EQ(ReplayDescriptionLoaded, c.received);
		// The comparison stops at the first NUL, which stands where the separator was, so later
		// lines are not part of it.
		EXPECT_EQ(std::string(panel->description), c.kept);
		// Removes this case's panel, so that the next case's echo finds only its own.
		CConsole::Clear();
	}
}

TEST_F(ReplayDescriptionTest, AnEchoWithoutTheHeadEmptiesThePanelAndChangesNothingElse)
{
	CReplayDesc* panel = AddPanel();
	Echo(Bytes("MapName: forest\n"));
	ASSERT_EQ(SelectedName(), "forest");
	// The first echo set the flag, so it is reset to show that the second one leaves it alone.
	ReplayDescriptionLoaded = 0;
	// The map name on the second line must not count: the head is looked for only at the very
	// start of the description.
	Echo(Bytes("PlayTime: 5\n`MapName: desert\n"));
	EXPECT_EQ(panel->description[0], '\0');
	EXPECT_EQ(SelectedName(), "forest");
	EXPECT_EQ(ReplayDescriptionLoaded, 0);
}

TEST_F(ReplayDescriptionTest, WithoutThePanelAnEchoAndAResendDoNothing)
{
	SelectMap(MapAt(0));
	const std::string selected = SelectedName();
	Echo(Bytes("MapName: forest\n"));
	SendReplayDescription();
	EXPECT_EQ(SelectedName(), selected);
	EXPECT_EQ(ReplayDescriptionLoaded, 0);
	// Another widget under the panel's id is not taken for it.
	struct Other : CIS {
		int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
		void Draw() override {}
	};
	auto* other = new Other();
	// The id matches but the type does not, so the lookup has to check more than the id.
	other->id = CReplayDesc::WINDOW_ID;
	CConsole::Append(other);
	EXPECT_EQ(FindReplayDescriptionPanel(), nullptr);
	Echo(Bytes("MapName: forest\n"));
	EXPECT_EQ(SelectedName(), selected);
}

TEST_F(ReplayDescriptionTest, ThePanelStartsEmptyAndForgetsTheOpenedReplay)
{
	// Both globals are set before the panel is made, because creating it is what clears them.
	ReplayRecorder::playbackPath = "replays/old.ztr";
	std::strcpy(ChosenReplayName, "old");
	CReplayDesc* panel = AddPanel();
	EXPECT_EQ(panel->id, 20094);
	EXPECT_EQ(panel->typeCode, 0);
	EXPECT_EQ(panel->x, 192);
	EXPECT_EQ(panel->y, 271);
	EXPECT_EQ(panel->width, 200);
	EXPECT_EQ(panel->height, 100);
	EXPECT_EQ(panel->description[0], '\0');
	EXPECT_TRUE(ReplayRecorder::playbackPath.empty());
	EXPECT_EQ(ChosenReplayName[0], '\0');
	for (const UINT message : {UINT{WM_LBUTTONDOWN}, UINT{WM_LBUTTONUP}, UINT{WM_KEYDOWN}, UINT{WM_MOUSEMOVE}})
		EXPECT_EQ(panel->OnMessage(nullptr, message, 0, 0), 0);
}

TEST_F(ReplayDescriptionTest, EchoesOfRealReplayFiles)
{
	struct Case {
		const char* what;
		std::string file;
		std::string selected;
		std::int32_t received;
	};
	std::string garbled = "Zelt replay\n";
	// As 37 is odd, the bytes run through all 256 values, NUL and '`' included, before repeating.
	// Newline is replaced by 1 so that the 600 bytes stay one line and reach the echo whole.
	for (int i = 0; i < 600; ++i)
		garbled += static_cast<char>((i * 37 + 11) % 256 == '\n' ? 1 : (i * 37 + 11) % 256);
	// The cut-off name arrives as "des", which is no catalogue entry, so nothing is selected. In
	// the last case the map line comes first and survives the 255-byte cut that shortens the note.
	const Case cases[] = {
		{"good", "Zelt replay\nMapName: desert\nPlayTime: 61000\n\n12 S!abc\n", "desert", 1},
		{"truncated inside the name", "Zelt replay\nMapName: des", "", 0},
		{"truncated after the identification", "Zelt replay\n", "", 0},
		{"garbled", garbled, "", 0},
		{"a head line longer than the description",
			"Zelt replay\nMapName: forest\nNote: " + std::string(600, 'n') + "\n\n", "forest", 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		WriteText("replays/test.ztr", c.file);
		CReplayDesc* panel = AddPanel();
		// Drops the previous case's selection, which could otherwise pass for this one's result.
		ReleaseSelectedMap();
		ReplayDescriptionLoaded = 0;
		Echo(EchoOfFile("replays/test.ztr"));
		EXPECT_EQ(SelectedName(), c.selected);
		EXPECT_EQ(ReplayDescriptionLoaded, c.received);
		EXPECT_LT(std::strlen(panel->description), REPLAY_DESCRIPTION_BYTES);
		// The whole file as one echo, binary bytes and all: bounded, never a crash.
		const std::vector<std::uint8_t> raw = ReadAll("replays/test.ztr");
		Echo(raw);
		EXPECT_EQ(panel->description[REPLAY_DESCRIPTION_BYTES - 1], '\0');
		CConsole::Clear();
	}
}

namespace {

class ReplayDescriptionDevice : public Render2DTest {
protected:
	void TearDown() override
	{
		CConsole::Clear();
		ClearMapCatalogue();
		ReplayDescriptionLoaded = 0;
		// The base teardown has to be called by hand, as this override replaces it, and it comes
		// last so that widgets and catalogue go while the fixture is still up.
		Render2DTest::TearDown();
	}
	// Counts exact matches in a half-open box: x1 and y1 are not included, so the area is (x1 -
	// x0) * (y1 - y0).
	std::int32_t Count(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t rgb) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y0; y < y1; ++y) {
			for (std::int32_t x = x0; x < x1; ++x)
				n += At(x, y) == rgb ? 1 : 0;
		}
		return n;
	}
};

std::vector<std::uint8_t> SolidBmp(std::uint32_t rgb)
{
	std::vector<std::uint8_t> pixels;
	for (int i = 0; i < 128 * 128; ++i) {
		// A 24-bit bitmap stores blue, green, red. A row is 384 bytes, already a multiple of four,
		// so it needs no padding.
		pixels.push_back(static_cast<std::uint8_t>(rgb));
		pixels.push_back(static_cast<std::uint8_t>(rgb >> 8));
		pixels.push_back(static_cast<std::uint8_t>(rgb >> 16));
	}
	return MakeBmp(128, 128, 24, pixels);
}

}  // namespace

TEST_F(ReplayDescriptionDevice, ThePanelShowsThePreviewOfTheEchoedMapOnly)
{
	WriteText("maps/desert.json", "{\"players\":4}");
	// A single colour keeps the pixel count exact even though the 128-pixel picture is drawn 167
	// pixels wide.
	WriteFileBytes("maps/desert.mmp", SolidBmp(0x00FF00));
	LoadMapCatalogue();
	auto* panel = new CReplayDesc();
	CConsole::Append(panel);
	struct Case {
		const char* what;
		const char* wire;
		bool shown;
	};
	// Both cases share one panel and the order matters: the unknown map comes second, so the
	// preview shown by the first has to disappear.
	const Case cases[] = {
		{"known map", "MapName: desert\n`", true},
		{"unknown map", "MapName: nowhere\n", false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const auto bytes = Bytes(c.wire);
		ParseReplayDescription(bytes.data(), bytes.size());
		// Zeroed so that the check after Draw proves the panel sets the text colour itself, with
		// or without a preview.
		renderer->textColor = 0;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		panel->Draw();
		EXPECT_EQ(renderer->textColor, 0xFFD6E5FEu);
		Finish();
		// The region draw fills (157, 448) up to, not including, (324, 615).
		EXPECT_EQ(Count(157, 448, 324, 615, 0x00FF00), c.shown ? 167 * 167 : 0);
		// The strips left, right and above must keep the clear colour, which shows the preview
		// does not spill over. Column 324 lies between the filled area and the right strip and is
		// not checked beside the preview.
		EXPECT_EQ(Count(140, 430, 157, 640, CLEAR_RGB), 17 * 210);
		EXPECT_EQ(Count(325, 430, 340, 640, CLEAR_RGB), 15 * 210);
		EXPECT_EQ(Count(157, 430, 325, 448, CLEAR_RGB), 168 * 18);
	}
}

namespace {


}  // namespace

TEST_F(ReplayDescriptionTest, TheResentDescriptionGoesToTheNameServerOnly)
{
	CReplayDesc* panel = AddPanel();
	const auto echo = Bytes("MapName: desert\n`PlayTime: 9000\n`");
	panel->Parse(echo.data(), echo.size());
	// Without a connection it is dropped silently.
	NameServerConnection.Close();
	SendReplayDescription();

	LoopbackServer server;
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", server.Port()));
	ASSERT_TRUE(server.Accept());
	SendReplayDescription();
	const std::string expected = std::string("\x9E\x20$\x32" "DHMapName: desert\n\x9F", 23) + std::string(1, '\0');
	// Waits for the 24 bytes of the frame: 23 up to and including \x9F, then the zero byte. The
	// play-time line is not among them.
	const std::string sent = server.Receive(expected.size());
	NameServerConnection.Close();
	EXPECT_EQ(sent, expected);
}
