#pragma once
// The channel-select scene (slot 1): it takes the channel-list messages before any handler,
// keeps the channels, maps their kinds onto the ring's slots, says whether the player may
// enter each one and turns a click on an icon into the channel join request.
#include <cstdint>
#include <string>

#include "Core/Util/KrRange.h"
#include "Ui/Scenes/SceneRegistry.h"

// One channel as the channel-list message ('8') carries it; the strings point into the
// message.
struct PacketMenuList {
	std::uint8_t first = 0;
	kr::RangeA name;   // CP949, sent back in the join request
	std::uint32_t number = 0;
	kr::RangeA text;   // a second text kept with the channel
	std::int32_t kind = 0;
	std::uint16_t users = 0, capacity = 0, levelMin = 0, levelMax = 0;
	std::uint32_t secondMin = 0, secondMax = 0, extra1 = 0, extra2 = 0;
	std::int32_t last = 0;
};
// Reads one channel after the type byte; throws kr::NotEnoughSourceException when short.
PacketMenuList ReadPacketMenuList(kr::PacketReader& reader);

struct Channel {
	virtual ~Channel() = default;
	std::string text;
	std::string name;
	std::uint32_t number = 0;
	std::int32_t kind = 0;
	std::int32_t users = 0, capacity = 0, levelMin = 0, levelMax = 0;
	std::int32_t secondMin = 0, secondMax = 0, extra1 = 0, extra2 = 0;
	Channel* next = nullptr;
};

// The ring slot of a channel kind, -1 for none.
std::int32_t ChannelSlotOfKind(std::int32_t kind);

class SceneMainMenu : public Scene<SceneMainMenu, 1, PacketMenuList> {
public:
	~SceneMainMenu() override;
	void Draw() override;
	void OnLButtonUp(std::int32_t x, std::int32_t y) override;
	bool HitTest(std::int32_t x, std::int32_t y) override;
	bool HandlePacket(std::uint8_t type, kr::PacketReader& reader) override;

	void AddChannel(const PacketMenuList& entry);
	// The first listed channel of a kind (newest first), or null.
	const Channel* FindChannel(std::int32_t kind) const;
	bool CanEnterChannel(std::int32_t slot) const;
	void DrawChannelInfo();

	Channel* channels = nullptr;
	std::int32_t slotKinds[8] = {};
};

// The registered channel-select scene, or null.
SceneMainMenu* FindMainMenuScene();
// Closes the scene in slot 1, then makes, registers and returns a new channel-select scene.
SceneMainMenu* CreateMainMenuScene();

// The channel join: a frame of the request's class with type '!', '%', S(name) N4(number),
// game server first, else the name server, else nowhere.
struct ChannelJoinRequest {
	std::uint8_t frameClass = 0x22;
	kr::RangeA name;
	std::uint32_t number = 0;
};
void SendChannelJoin(const ChannelJoinRequest& request);
