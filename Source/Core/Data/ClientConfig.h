#pragma once
// The client's settings: the variables bound to the 44 keys of "kvaro/config.json" (with
// their defaults, registered before start-up), the start-up load with its corrections, the
// save after login, at exit and on a fatal stop, and the server list read beside them.
#include <cstdint>

#include "Core/Data/ServerList.h"
#include "Core/Util/JsonConfig.h"
#include "Core/Util/KrArray.h"

// The settings, read and written directly by the code that uses them. The members are named
// after their keys and declared in registration order (which is the order of the saved file).
struct ClientConfig {
	static constexpr std::uint32_t KEY_COUNT = 44;

	kr::String language;  // UTF-8 language code, also the language folder's name
	float zoom;
	float zoomFar;
	float zoomFov;  // radians
	kr::WString font;
	kr::WString loginId;
	bool cameraFix;
	std::int32_t scrollSpeed;
	std::int32_t selectServer;  // index into serverList.servers
	bool noframe;
	bool windowFix;
	bool mouseFix;
	bool boldFriend;
	bool fullLoading;
	bool fullScreen;
	bool filtering;
	bool mapDynamic;
	bool specialEffect;
	bool shadowDetail;
	bool unitPortrait;
	bool useUnitColor;
	bool highTexture;
	bool uiEffect;
	std::int32_t refreshRate;
	std::int32_t gamma;
	bool useSoundEffect;
	bool useVoice;
	bool useBgm;
	std::int32_t volume;  // music level, -5000..0
	std::int32_t effectVolume;
	std::int32_t voiceVolume;
	std::int32_t buttonVolume;
	std::int32_t curUnitDeck;
	std::int32_t curSkillDeck;
	std::int32_t battleRoomMode;
	std::int32_t questRoomMode;
	std::int32_t tradeRoomMode;
	std::int32_t skillBoxMode;
	std::int32_t skillBoxX;
	std::int32_t skillBoxY;
	std::int32_t skillMinBox;
	std::int32_t skillMinBoxX;
	std::int32_t skillMinBoxY;
	// Appended to every daily chat log line before its tag is computed (CP949 bytes).
	kr::String chatLogSalt;

	// Not settings: the password typed in the login window (never saved) and the servers and
	// ports of "kvaro/netconfig.json".
	kr::WString password;
	ServerList serverList;
};

// The one settings record and the registry that binds it to "kvaro/config.json"; both are
// set up, with every default, during static initialisation.
extern ClientConfig Config;
kr::JsonConfig& ConfigRegistry();

// The "gamma" values the start-up load keeps; any other becomes GAMMA_DEFAULT. Whatever
// offers the player a gamma keeps to this range, so that a chosen value survives a restart.
constexpr std::int32_t GAMMA_MIN = 70;
constexpr std::int32_t GAMMA_MAX = 200;
constexpr std::int32_t GAMMA_DEFAULT = 100;

// The defaults, as a fresh start has them.
constexpr const char* DEFAULT_LANGUAGE = "kr";
constexpr const wchar_t* DEFAULT_FONT = L"굴림체";
constexpr const wchar_t* DEFAULT_LOGIN_ID = L"ID";
constexpr const char* DEFAULT_CHAT_LOG_SALT = "zt2207log";

// Puts every setting back to its default (the registration values); the password and the
// server list are left alone.
void ResetConfigDefaults();

// The start-up step: reads "kvaro/config.json" (a missing file keeps the defaults; a broken
// one shows "Invalid config.json" and keeps what was read before the error), then the server
// list from "kvaro/netconfig.json" ("Cannot open netconfig.json" or "Invalid netconfig.json"
// when it fails, keeping what was read), resets `font`, and corrects out-of-range values.
// The error dialogs are modal; tests capture them (SetDialogCaptureHook).
void LoadConfig();
// Brings out-of-range settings back into range (the last stage of LoadConfig).
void CorrectConfig();
// Saves the settings; a failure shows the timed notice "Save config.json failed" for 3000 ms.
void SaveConfig();
// Empties `font` and `language` after the exit-time save.
void FreeConfigStrings();
