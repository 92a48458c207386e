#pragma once
// What the network layer asks of the rest of the client: the shell (windows, dialogs, the
// login window, settings, sound), the widget toolkit (notices, scenes, chat lines), the
// battle (field entry, objects, result scene) and the menu screens. Those layers sit above
// this library, so they reach it through one replaceable object: the shell installs the
// real one at start-up, tests install one that records the calls. The defaults do nothing
// (or read the system clock), so the network layer runs on its own.
#include <cstdint>
#include <string>
#include <string_view>

namespace kr {
class PacketReader;
}

// A text the player sees: a slot of the text table, a slot of the string table, or (for
// the few fixed texts) a literal.
struct TextId {
	enum class Table : std::uint8_t { Text, String, Literal };
	Table table = Table::Text;
	int slot = 0;
	const wchar_t* literal = nullptr;

	static TextId TextSlot(int slot) { return {Table::Text, slot, nullptr}; }
	static TextId StringSlot(int slot) { return {Table::String, slot, nullptr}; }
	static TextId Literal(const wchar_t* text) { return {Table::Literal, 0, text}; }
	bool operator==(const TextId& other) const;
};

// The profile words of a login acceptance: the player-status words (index 0..30, -1 for
// unchanged, as the status record keeps them) and the seven deck counts and counters.
struct LoginProfile {
	static constexpr int STATUS_WORDS = 31;
	static constexpr int DECK_WORDS = 7;
	std::int32_t status[STATUS_WORDS];
	std::int32_t decks[DECK_WORDS];
};

class NetHooks {
public:
	virtual ~NetHooks() = default;

	// --- clock, randomness, process -------------------------------------------------
	virtual std::uint32_t TickCount();          // milliseconds
	virtual std::int64_t PerformanceCounter();  // counter ticks
	virtual int Random();                       // the C run-time generator
	virtual std::uint32_t ProcessId();
	virtual void Sleep(std::uint32_t ms);
	// Waits on count event handles until deadline (a tick), dispatching window messages;
	// returns the index of a signalled handle, 0x102 on timeout, or a failure value.
	virtual std::uint32_t WaitUntil(void* const* handles, std::uint32_t count, std::uint32_t deadline);

	// --- shell: main window, dialogs, login window, settings, sound -----------------
	virtual void ShowErrorDialog(TextId) {}
	virtual void ShowNoticeDialog(TextId) {}
	virtual void ShowMessageBox(TextId /*text*/, TextId /*caption*/) {}
	virtual void PostCloseToMainWindow() {}
	virtual void SendCloseToMainWindow() {}
	virtual void FocusMainWindow() {}
	// Ends the program; only a test's version returns.
	virtual void FatalError(TextId) {}
	virtual bool LoginWindowExists() { return false; }
	virtual void DestroyConnectingDialog() {}
	virtual void DestroyLoginWindow() {}
	virtual void SelectLoginIdText() {}
	virtual void ClearLoginPasswordField() {}
	// Overwrites and frees every copy of the password (the stored one and the edit's text).
	virtual void WipeLoginPassword() {}
	virtual void EnterGame() {}
	virtual std::wstring LoginId() { return {}; }
	// A copy of the stored password; the caller wipes its copy after use.
	virtual std::wstring LoginPassword() { return {}; }
	virtual int CurUnitDeck() { return 0; }
	virtual void SetCurUnitDeck(int) {}
	virtual int CurSkillDeck() { return 0; }
	virtual void SetCurSkillDeck(int) {}
	virtual void PlaySoundById(int) {}
	virtual void LeaveCurrentPlace() {}

	// --- widget toolkit ---------------------------------------------------------------
	virtual void ShowNotice(std::uint32_t /*ms*/, TextId) {}
	virtual void AddChatLine(char /*kind*/, TextId) {}
	virtual void SwitchTeamChatOff() {}
	// The scene registry: the number of slots, and slot i's packet hook (false for an
	// empty slot or a scene that does not take the message).
	virtual int SceneSlotCount() { return 0; }
	virtual bool OfferToScene(int /*slot*/, std::uint8_t /*type*/, kr::PacketReader&) { return false; }
	virtual bool IsWidgetOpen(int /*id*/) { return false; }

	// --- battle -----------------------------------------------------------------------
	virtual void StartBattleField(const std::wstring& /*mapName*/, int /*mode*/) {}
	virtual void DestroyAllObjects() {}
	virtual void ShowAndRegisterDisplayResult() {}
	// The battle input's pending order target := -1 and its two further input values := 0.
	virtual void ResetBattleInput() {}
	// Mode 3: the battle timer's two kill counters cleared and its score display on.
	virtual void ResetKillCounters() {}
	virtual void ApplyLoginProfile(const LoginProfile&) {}
	virtual void ResetReplayHeader() {}
	virtual void AppendReplayHeader(std::string_view) {}
	virtual void ResetReplayLines() {}
	virtual void AppendReplayLine(std::string_view) {}

	// --- menu screens -----------------------------------------------------------------
	virtual int ScreenState() { return 0; }
	virtual int ScreenMode() { return 0; }
	virtual void ShowChannelSelectScreen(int /*state*/) {}
	virtual void ResetRememberedChannelKind() {}
	// Record counts of the lab shop's four buy lists and of the two base item lists.
	virtual int LabShopBuyListCount(int /*list*/) { return 0; }
	virtual int BaseItemListCount(int /*list*/) { return 0; }
};

// The installed hooks (never null); Install(nullptr) restores the defaults.
NetHooks& Hooks();
void InstallNetHooks(NetHooks* hooks);

// ScreenState values the network layer tests.
constexpr int SCREEN_BATTLE = 1;
constexpr int SCREEN_GUILD_SQUARE = 6;
constexpr int SCREEN_MULTI_EXCHANGE_SHOP = 8;
constexpr int SCREEN_GUILD = 11;
constexpr int SCREEN_EXCHANGE_SHOP = 13;
