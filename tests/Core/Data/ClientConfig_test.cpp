#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "FakeTick.h"
#include "Ui/Notice.h"
#include "Core/Shell/DialogCapture.h"
#include "Core/TempFolder.h"

using testing_support::DialogCapture;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

const char CONFIG_FILE[] = "kvaro/config.json";

std::string Golden()
{
	// The source tree seen through Wine's drive for the Unix root.
	return ReadBytes(std::string("Z:") + ZELT_SOURCE_DIR + "/tests/Core/Data/data/config.json");
}

std::wstring Wide(const kr::WString& text)
{
	return std::wstring(text.Data(), text.Count());
}

std::string Narrow(const kr::String& text)
{
	return std::string(text.Data(), text.Count());
}

struct Notice {
	std::uint32_t durationMs;
	std::wstring text;
};
// The notices shown since the last look: one more for each time the notice became active
// again; the notice is cleared after every look.
std::vector<Notice> notices;
constexpr std::uint32_t NOW = 1000;  // the tick count while a test runs
void TakeNotice()
{
	if (NoticeObject.Active())
		notices.push_back(Notice{NoticeObject.ExpiryTick() - NOW, NoticeObject.Text()});
	NoticeObject.Clear();
}

// Saves and takes the notice the save showed, if any.
void Save()
{
	SaveConfig();
	TakeNotice();
}

class ClientConfigTest : public testing::Test {
protected:
	TempFolder folder;
	DialogCapture dialogs;
	FakeTick tick;

	void SetUp() override
	{
		ResetConfigDefaults();
		Config.serverList = ServerList{};
		WriteBytes("kvaro/netconfig.json", "{}");
		notices.clear();
		NoticeObject.Clear();
		FakeTick::now = NOW;
	}
	void TearDown() override
	{
		NoticeObject.Clear();
		ResetConfigDefaults();
	}
	// Loads a settings file holding exactly these bytes, from the defaults.
	void LoadFile(const std::string& bytes)
	{
		WriteBytes(CONFIG_FILE, bytes);
		ResetConfigDefaults();
		dialogs.Clear();
		LoadConfig();
	}
};

}  // namespace

TEST_F(ClientConfigTest, DefaultFileIsTheGoldenFileAndReloadsEqual)
{
	const std::string golden = Golden();
	ASSERT_FALSE(golden.empty());
	EXPECT_EQ(ConfigRegistry().LinkCount(), ClientConfig::KEY_COUNT);
	Save();
	EXPECT_EQ(ReadBytes(CONFIG_FILE), golden);
	EXPECT_TRUE(notices.empty());

	// The golden file read over changed values gives the defaults back, byte for byte.
	Config.zoom = 1;
	Config.gamma = 150;
	Config.useBgm = false;
	Config.loginId = kr::WString::FromRangeZ(kr::RangeW(L"someone"));
	WriteBytes(CONFIG_FILE, golden);
	LoadConfig();
	EXPECT_TRUE(dialogs.Texts().empty());
	EXPECT_FLOAT_EQ(Config.zoom, 70.0f);
	EXPECT_EQ(Config.gamma, 100);
	EXPECT_TRUE(Config.useBgm);
	EXPECT_EQ(Wide(Config.loginId), L"ID");
	EXPECT_FLOAT_EQ(Config.zoomFov, 0.52f);  // saved with two decimals
	Save();
	EXPECT_EQ(ReadBytes(CONFIG_FILE), golden);
	EXPECT_FALSE(std::filesystem::exists("kvaro/config.json.tmp"));
}

TEST_F(ClientConfigTest, SavedSettingsReadBackEqual)
{
	Config.language = kr::String::FromRangeZ(kr::RangeA("en"));
	Config.zoom = 71.236f;
	Config.zoomFar = -3.5f;
	Config.font = kr::WString::FromRangeZ(kr::RangeW(L"Arial"));
	Config.loginId = kr::WString::FromRangeZ(kr::RangeW(L"a\"b\\c\\\\n한글"));
	Config.cameraFix = true;
	Config.windowFix = false;
	Config.scrollSpeed = 40;
	Config.refreshRate = 75;
	Config.volume = -4999;
	Config.curSkillDeck = 2;
	Config.tradeRoomMode = 2;
	Config.skillMinBoxY = -31;
	Save();
	const std::string first = ReadBytes(CONFIG_FILE);
	ResetConfigDefaults();
	LoadConfig();
	EXPECT_TRUE(dialogs.Texts().empty());
	EXPECT_EQ(Narrow(Config.language), "en");
	EXPECT_FLOAT_EQ(Config.zoom, 71.24f);
	EXPECT_FLOAT_EQ(Config.zoomFar, -3.5f);
	EXPECT_EQ(Wide(Config.font), L"굴림체");  // the font is never the file's
	EXPECT_EQ(Wide(Config.loginId), L"a\"b\\c\\\\n한글");
	EXPECT_EQ(Config.loginId.Data()[Config.loginId.Count()], 0);
	EXPECT_TRUE(Config.cameraFix);
	EXPECT_FALSE(Config.windowFix);
	EXPECT_EQ(Config.scrollSpeed, 40);
	EXPECT_EQ(Config.refreshRate, 75);
	EXPECT_EQ(Config.volume, -4999);
	EXPECT_EQ(Config.curSkillDeck, 2);
	EXPECT_EQ(Config.tradeRoomMode, 2);
	EXPECT_EQ(Config.skillMinBoxY, -31);
	// Saving again changes nothing but the font.
	Config.font = kr::WString::FromRangeZ(kr::RangeW(L"Arial"));
	Save();
	EXPECT_EQ(ReadBytes(CONFIG_FILE), first);
}

TEST_F(ClientConfigTest, CorrectsOutOfRangeValues)
{
	struct Case {
		const char* key;
		const char* value;
		std::int32_t ClientConfig::*field;
		std::int32_t expected;
	};
	const Case cases[] = {
		{"volume", "500", &ClientConfig::volume, 0},
		{"volume", "-7000", &ClientConfig::volume, -5000},
		{"volume", "-5000", &ClientConfig::volume, -5000},
		{"effectVolume", "1", &ClientConfig::effectVolume, 0},
		{"voiceVolume", "-5001", &ClientConfig::voiceVolume, -5000},
		{"buttonVolume", "-100", &ClientConfig::buttonVolume, -100},
		{"curUnitDeck", "-1", &ClientConfig::curUnitDeck, 0},
		{"curUnitDeck", "2", &ClientConfig::curUnitDeck, 2},
		{"curSkillDeck", "3", &ClientConfig::curSkillDeck, 0},
		{"battleRoomMode", "2", &ClientConfig::battleRoomMode, 2},
		{"questRoomMode", "3", &ClientConfig::questRoomMode, 1},
		{"tradeRoomMode", "0", &ClientConfig::tradeRoomMode, 1},
		{"gamma", "69", &ClientConfig::gamma, 100},
		{"gamma", "70", &ClientConfig::gamma, 70},
		{"gamma", "200", &ClientConfig::gamma, 200},
		{"gamma", "201", &ClientConfig::gamma, 100},
		{"scrollSpeed", "1000", &ClientConfig::scrollSpeed, 1000},  // no correction for this one
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.key << " = " << c.value);
		LoadFile(std::string("{\"") + c.key + "\": " + c.value + "}");
		EXPECT_TRUE(dialogs.Texts().empty());
		EXPECT_EQ(Config.*c.field, c.expected);
	}
	for (const char* language : {"\"../x\"", "\"\"", "\"a/b\"", "\"kr\\\\..\""}) {
		SCOPED_TRACE(language);
		LoadFile(std::string("{\"language\": ") + language + "}");
		EXPECT_EQ(Narrow(Config.language), "kr");
	}
	LoadFile("{\"language\": \"en-GB\"}");
	EXPECT_EQ(Narrow(Config.language), "en-GB");
}

TEST_F(ClientConfigTest, BrokenFilesShowOneDialogAndKeepWhatWasRead)
{
	struct Case {
		std::string bytes;
		bool invalid;
		float zoom;  // after loading
	};
	const std::string golden = Golden();
	const Case cases[] = {
		{"\xEF\xBB\xBF" + golden, true, 70.0f},  // a byte-order mark is not '{'
		{"", true, 70.0f},
		{"{\"zoom\": 80, \"gamma\": x, \"zoomFar\": 1}", true, 80.0f},
		{"{\"zoom\": 81, \"gamma\": 1", true, 81.0f},
		{"{\"zoom\": 82, \"loginId\": \"abc", true, 82.0f},
		{"{\"zoom\": 83,}", true, 83.0f},
		// Unknown members with values of every kind are skipped, negative and fractional
		// numbers included.
		{"{\"other\": -5, \"frac\": 2.5, \"neg\": -0.25, \"s\": 'x', \"a\": [1, {}], \"o\": {\"k\": -1},"
		 " \"b\": true, \"zoom\": 90}",
			false, 90.0f},
		{"{\"zoom\": 91},", false, 91.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.bytes.substr(0, 40));
		LoadFile(c.bytes);
		if (c.invalid) {
			EXPECT_EQ(dialogs.Texts(), std::vector<std::wstring>{L"Invalid config.json"});
		} else {
			EXPECT_TRUE(dialogs.Texts().empty());
		}
		EXPECT_FLOAT_EQ(Config.zoom, c.zoom);
		EXPECT_EQ(Config.gamma, 100);  // corrections apply after a broken file as well
	}

	// A missing file keeps the defaults and shows nothing.
	DeleteFileW(L"kvaro/config.json");
	ResetConfigDefaults();
	Config.zoom = 5;
	dialogs.Clear();
	LoadConfig();
	EXPECT_TRUE(dialogs.Texts().empty());
	EXPECT_FLOAT_EQ(Config.zoom, 5.0f);
}

// A save that cannot complete leaves the previous file whole and shows a notice.
TEST_F(ClientConfigTest, FailedSaveKeepsThePreviousFile)
{
	const std::string previous = "{\"zoom\": 99}";
	WriteBytes(CONFIG_FILE, previous);
	CreateDirectoryW(L"kvaro/config.json.tmp", nullptr);  // the temporary file cannot be made
	Config.zoom = 1;
	Save();
	ASSERT_EQ(notices.size(), 1u);
	EXPECT_EQ(notices[0].durationMs, 3000u);
	EXPECT_EQ(notices[0].text, L"Save config.json failed");
	EXPECT_EQ(ReadBytes(CONFIG_FILE), previous);
	RemoveDirectoryW(L"kvaro/config.json.tmp");

	// The file locked against replacement: the old contents stay, no temporary is left.
	{
		const HANDLE locked = CreateFileW(L"kvaro/config.json", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
			FILE_ATTRIBUTE_NORMAL, nullptr);
		ASSERT_NE(locked, INVALID_HANDLE_VALUE);
		Save();
		CloseHandle(locked);
	}
	EXPECT_EQ(notices.size(), 2u);
	EXPECT_EQ(ReadBytes(CONFIG_FILE), previous);
	EXPECT_FALSE(std::filesystem::exists("kvaro/config.json.tmp"));

	Save();
	EXPECT_EQ(notices.size(), 2u);
	EXPECT_NE(ReadBytes(CONFIG_FILE), previous);
}

TEST_F(ClientConfigTest, FreeConfigStringsEmptiesFontAndLanguage)
{
	FreeConfigStrings();
	EXPECT_TRUE(Config.font.IsEmpty());
	EXPECT_TRUE(Config.language.IsEmpty());
	EXPECT_EQ(Wide(Config.loginId), L"ID");
}
