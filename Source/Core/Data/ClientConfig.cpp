#include "Core/Data/ClientConfig.h"

#include "Core/Data/DataFile.h"
#include "Core/Shell/ErrorDialog.h"
#include "Ui/Notice.h"

// The registry is made before the record's keys are registered, and both before any other
// code runs: they are defined together here, in this order.
namespace {

kr::JsonConfig registry;

constexpr std::uint32_t SAVE_FAILED_NOTICE_MS = 3000;

// The registration of the keys in the order of the saved file, each default stored right
// after its key is registered.
struct RegisterConfigKeys {
	RegisterConfigKeys();
};

}  // namespace

ClientConfig Config{};

namespace {

RegisterConfigKeys registerConfigKeys;

template <typename T, typename V>
void Bind(const char* key, T& variable, const V& value)
{
	registry.Register(kr::RangeA(key), variable);
	variable = value;
}

void SetText(kr::WString& text, const wchar_t* value)
{
	text = kr::WString::FromRangeZ(kr::RangeW(value));
}

void SetText(kr::String& text, const char* value)
{
	text = kr::String::FromRangeZ(kr::RangeA(value));
}

RegisterConfigKeys::RegisterConfigKeys()
{
	ClientConfig& c = Config;
	registry.Register(kr::RangeA("language"), c.language);
	SetText(c.language, DEFAULT_LANGUAGE);
	Bind("zoom", c.zoom, 70.0f);
	Bind("zoomFar", c.zoomFar, 200.0f);
	Bind("zoomFov", c.zoomFov, 0.5235988f);
	registry.Register(kr::RangeA("font"), c.font);
	SetText(c.font, DEFAULT_FONT);
	registry.Register(kr::RangeA("loginId"), c.loginId);
	SetText(c.loginId, DEFAULT_LOGIN_ID);
	Bind("cameraFix", c.cameraFix, false);
	Bind("scrollSpeed", c.scrollSpeed, 10);
	Bind("selectServer", c.selectServer, 0);
	Bind("noframe", c.noframe, false);
	Bind("windowFix", c.windowFix, true);
	Bind("mouseFix", c.mouseFix, true);
	Bind("boldFriend", c.boldFriend, false);
	Bind("fullLoading", c.fullLoading, false);
	Bind("fullScreen", c.fullScreen, false);
	Bind("filtering", c.filtering, true);
	Bind("mapDynamic", c.mapDynamic, true);
	Bind("specialEffect", c.specialEffect, true);
	Bind("shadowDetail", c.shadowDetail, true);
	Bind("unitPortrait", c.unitPortrait, true);
	Bind("useUnitColor", c.useUnitColor, true);
	Bind("highTexture", c.highTexture, true);
	Bind("uiEffect", c.uiEffect, true);
	Bind("refreshRate", c.refreshRate, 0);
	Bind("gamma", c.gamma, 100);
	Bind("useSoundEffect", c.useSoundEffect, true);
	Bind("useVoice", c.useVoice, true);
	Bind("useBgm", c.useBgm, true);
	Bind("volume", c.volume, -2000);
	Bind("effectVolume", c.effectVolume, 0);
	Bind("voiceVolume", c.voiceVolume, 0);
	Bind("buttonVolume", c.buttonVolume, -500);
	Bind("curUnitDeck", c.curUnitDeck, 0);
	Bind("curSkillDeck", c.curSkillDeck, 0);
	Bind("battleRoomMode", c.battleRoomMode, 1);
	Bind("questRoomMode", c.questRoomMode, 1);
	Bind("tradeRoomMode", c.tradeRoomMode, 1);
	Bind("skillBoxMode", c.skillBoxMode, 1);
	Bind("skillBoxX", c.skillBoxX, 370);
	Bind("skillBoxY", c.skillBoxY, 31);
	Bind("skillMinBox", c.skillMinBox, 1);
	Bind("skillMinBoxX", c.skillMinBoxX, 470);
	Bind("skillMinBoxY", c.skillMinBoxY, 31);
	registry.Register(kr::RangeA("chatLogSalt"), c.chatLogSalt);
	SetText(c.chatLogSalt, DEFAULT_CHAT_LOG_SALT);
}

// Volumes are DirectSound attenuations in hundredths of a decibel.
constexpr std::int32_t VOLUME_MIN = -5000;
constexpr std::int32_t VOLUME_MAX = 0;
constexpr std::int32_t DECK_COUNT = 3;

void ClampVolume(std::int32_t& volume)
{
	if (volume > VOLUME_MAX) volume = VOLUME_MAX;
	if (volume < VOLUME_MIN) volume = VOLUME_MIN;
}

void CheckDeck(std::int32_t& deck)
{
	if (deck < 0 || deck >= DECK_COUNT) deck = 0;
}

void CheckRoomMode(std::int32_t& mode)
{
	if (mode != 1 && mode != 2) mode = 1;
}

// The language names a folder in every data path, so only a plain folder name may stand.
void CheckLanguage()
{
	if (!IsPlainFolderName(Config.language.Range())) SetText(Config.language, DEFAULT_LANGUAGE);
}

}  // namespace

kr::JsonConfig& ConfigRegistry()
{
	return registry;
}

void ResetConfigDefaults()
{
	ClientConfig fresh{};
	fresh.password = std::move(Config.password);
	fresh.serverList = std::move(Config.serverList);
	Config = std::move(fresh);
	RegisterConfigKeys{};
}

void CorrectConfig()
{
	ClientConfig& c = Config;
	CheckLanguage();
	ClampVolume(c.volume);
	ClampVolume(c.effectVolume);
	ClampVolume(c.voiceVolume);
	ClampVolume(c.buttonVolume);
	CheckDeck(c.curUnitDeck);
	CheckDeck(c.curSkillDeck);
	CheckRoomMode(c.battleRoomMode);
	CheckRoomMode(c.questRoomMode);
	CheckRoomMode(c.tradeRoomMode);
	if (c.gamma < GAMMA_MIN || c.gamma > GAMMA_MAX) c.gamma = GAMMA_DEFAULT;
}

void LoadConfig()
{
	// 1. The settings file; without one the defaults stay.
	try {
		registry.Load();
	} catch (const kr::FileException&) {
	} catch (const kr::EofException&) {
		ShowErrorDialog(L"Invalid config.json");
	} catch (const kr::InvalidSourceException&) {
		ShowErrorDialog(L"Invalid config.json");
	}
	// The server names are looked up by the language code, so it is checked first.
	CheckLanguage();

	// 2. The server list.
	try {
		LoadServerList(Config.serverList, Config.language.Range());
	} catch (const kr::FileException&) {
		ShowErrorDialog(L"Cannot open netconfig.json");
	} catch (const kr::EofException&) {
		ShowErrorDialog(L"Invalid netconfig.json");
	} catch (const kr::InvalidSourceException&) {
		ShowErrorDialog(L"Invalid netconfig.json");
	}

	// 3. The font is not the player's to choose.
	SetText(Config.font, DEFAULT_FONT);

	// 4. Corrections.
	CorrectConfig();
}

void SaveConfig()
{
	try {
		registry.Save();
	} catch (const kr::FileException&) {
		ShowNotice(SAVE_FAILED_NOTICE_MS, L"Save config.json failed");
	}
}

void FreeConfigStrings()
{
	Config.font = kr::WString();
	Config.language = kr::String();
}
