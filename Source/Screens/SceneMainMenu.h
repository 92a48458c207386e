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
// Reads one channel after the type byte; throws kr::NotEnoughSourceException when short
// (a length byte below 32 counts as malformed too). The strings point into the message.
PacketMenuList ReadPacketMenuList(kr::PacketReader& reader);

// One listed channel; its strings are copies (bounded by the message that carried them).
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

// The ring slot of a channel kind, -1 for none (kind 1 is placed by AddChannel itself).
std::int32_t ChannelSlotOfKind(std::int32_t kind);

class SceneMainMenu : public Scene<SceneMainMenu, 1, PacketMenuList> {
public:
	~SceneMainMenu() override;
	void Draw() override;
	void OnLButtonUp(std::int32_t x, std::int32_t y) override;
	bool HitTest(std::int32_t x, std::int32_t y) override;
	bool HandlePacket(std::uint8_t type, kr::PacketReader& reader) override;

	// Links a new channel at the head; its kind takes a ring slot (kind 1 slot 0, else
	// ChannelSlotOfKind), which it then shows as available.
	void AddChannel(const PacketMenuList& entry);
	// The first listed channel of a kind (newest first), or null.
	const Channel* FindChannel(std::int32_t kind) const;
	// Whether the player's level and second rating meet the limits of the first listed
	// channel of the slot's kind; false for a slot without one.
	bool CanEnterChannel(std::int32_t slot) const;
	// The information line of the hovered icon's channel (nothing for an empty text).
	void DrawChannelInfo() const;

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

// The information text of a channel: the limit it sets, else the text of its kind.
std::wstring ChannelInfoText(const Channel& channel);
// The information line's colour: white when the player may enter, else 0xFFEE26EA.
constexpr std::uint32_t CHANNEL_OPEN_COLOUR = 0xFFFFFFFF;
constexpr std::uint32_t CHANNEL_BARRED_COLOUR = 0xFFEE26EA;
// The player's values the channel limits are checked against: the profile's level and the
// second rating (the eighth field of a status record).
std::int32_t ChannelCheckLevel();
std::int32_t ChannelCheckSecondRating();
