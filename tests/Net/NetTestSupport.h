#pragma once
// Shared by the network tests: hooks that record what the network layer asks of the rest
// of the client, a listening socket the test holds, and the fake servers in tools/.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Net/NetHooks.h"
#include "Net/XSocket.h"

std::string Describe(const TextId& text);

class RecordingHooks : public NetHooks {
public:
	RecordingHooks();
	~RecordingHooks() override;

	std::vector<std::string> calls;
	std::uint32_t tick = 100000;
	std::int64_t counter = 5000;
	std::vector<int> randoms;  // handed out in order, then 7 for ever
	std::size_t nextRandom = 0;
	int screenState = 0;
	int screenMode = 0;
	int curUnitDeck = 0;
	int curSkillDeck = 0;
	bool loginWindow = true;
	std::wstring loginId;
	std::wstring loginPassword;
	int labShopCounts[4] = {};
	int baseCounts[2] = {};
	std::vector<std::string> replayHeader;
	std::vector<std::string> replayLines;
	LoginProfile profile = {};
	// Scene slots: each answers whether it takes the message; calls are logged.
	std::vector<std::function<bool(std::uint8_t, kr::PacketReader&)>> scenes;

	bool Called(const std::string& call) const;

	std::uint32_t TickCount() override { return tick; }
	std::int64_t PerformanceCounter() override { return counter; }
	int Random() override;
	std::uint32_t ProcessId() override { return 4321; }
	void Sleep(std::uint32_t ms) override { Log("Sleep " + std::to_string(ms)); }
	std::uint32_t WaitUntil(void* const* handles, std::uint32_t count, std::uint32_t deadline) override;

	void ShowErrorDialog(TextId t) override { Log("Error " + Describe(t)); }
	void ShowNoticeDialog(TextId t) override { Log("NoticeDialog " + Describe(t)); }
	void ShowMessageBox(TextId t, TextId c) override { Log("Box " + Describe(t) + " / " + Describe(c)); }
	void PostCloseToMainWindow() override { Log("PostClose"); }
	void SendCloseToMainWindow() override { Log("Close"); }
	void FocusMainWindow() override { Log("Focus"); }
	void FatalError(TextId t) override { Log("Fatal " + Describe(t)); }
	bool LoginWindowExists() override { return loginWindow; }
	void DestroyConnectingDialog() override { Log("DestroyConnectingDialog"); }
	void DestroyLoginWindow() override { Log("DestroyLoginWindow"); loginWindow = false; }
	void SelectLoginIdText() override { Log("SelectId"); }
	void ClearLoginPasswordField() override { Log("ClearPasswordField"); }
	void WipeLoginPassword() override { Log("WipePassword"); loginPassword.clear(); }
	void EnterGame() override { Log("EnterGame"); }
	std::wstring LoginId() override { return loginId; }
	std::wstring LoginPassword() override { return loginPassword; }
	int CurUnitDeck() override { return curUnitDeck; }
	void SetCurUnitDeck(int v) override { curUnitDeck = v; }
	int CurSkillDeck() override { return curSkillDeck; }
	void SetCurSkillDeck(int v) override { curSkillDeck = v; }
	void PlaySoundById(int id) override { Log("Sound " + std::to_string(id)); }
	void LeaveCurrentPlace() override { Log("LeaveCurrentPlace"); }
	void ShowNotice(std::uint32_t ms, TextId t) override { Log("Notice " + std::to_string(ms) + " " + Describe(t)); }
	void AddChatLine(char kind, TextId t) override { Log(std::string("Chat ") + kind + " " + Describe(t)); }
	void SwitchTeamChatOff() override { Log("TeamChatOff"); }
	int SceneSlotCount() override { return static_cast<int>(scenes.size()); }
	bool OfferToScene(int slot, std::uint8_t type, kr::PacketReader& reader) override;
	bool IsWidgetOpen(int id) override { return id == openWidget; }
	void StartBattleField(const std::wstring& map, int mode) override;
	void DestroyAllObjects() override { Log("DestroyAllObjects"); }
	void ShowAndRegisterDisplayResult() override { Log("DisplayResult"); }
	void ResetBattleInput() override { Log("ResetBattleInput"); }
	void ResetKillCounters() override { Log("ResetKillCounters"); }
	void ApplyLoginProfile(const LoginProfile& p) override { profile = p; Log("ApplyProfile"); }
	void ResetReplayHeader() override { replayHeader.clear(); }
	void AppendReplayHeader(std::string_view s) override { replayHeader.emplace_back(s); }
	void ResetReplayLines() override { replayLines.clear(); }
	void AppendReplayLine(std::string_view s) override { replayLines.emplace_back(s); }
	int ScreenState() override { return screenState; }
	int ScreenMode() override { return screenMode; }
	void ShowChannelSelectScreen(int state) override { Log("ChannelSelect " + std::to_string(state)); }
	void ResetRememberedChannelKind() override { Log("ResetChannelKind"); }
	int LabShopBuyListCount(int list) override { return labShopCounts[list]; }
	int BaseItemListCount(int list) override { return baseCounts[list]; }

	int openWidget = 0;
	// When set, WaitUntil uses the real wait (live sockets); else it reports a timeout.
	bool realWait = false;

private:
	void Log(const std::string& call) { calls.push_back(call); }
};

// Closes both connections and returns the session globals to their start.
void ResetNetworkState();

// A listening socket on 127.0.0.1 that the test holds, with its accepted peer.
class LoopbackServer {
public:
	LoopbackServer();
	~LoopbackServer();
	std::uint16_t Port() const { return port; }
	bool Accept();
	void Send(const std::string& bytes);
	// Everything received within waitMs, or until expected bytes have arrived.
	std::string Receive(std::size_t expected, int waitMs = 2000);
	void ClosePeer();

private:
	std::uintptr_t listener;
	std::uintptr_t peer;
	std::uint16_t port = 0;
};

// Calls NextPacket until a frame arrives (true) or waitMs passes; exceptions other than
// the empty-socket abort propagate.
bool NextPacketWithin(XSocket& socket, PacketRange& out, int waitMs = 2000);

// A frame with the given class and payload (no trailing NUL).
std::string Frame(char cls, const std::string& payload);
std::string Hex(const std::string& bytes);
