/*
 * Turns channel-list messages into a linked list of channels and ties each usable kind to one of
 * the ring's eight slots. HandlePacket parses a message and passes it to AddChannel, which fills
 * the list and slotKinds. Clicks, the entry check and the information line all go from a slot
 * through slotKinds to FindChannel, so those two must stay in step. A click on an icon ends in
 * SendChannelJoin, which writes the join frame.
 */
#include "Screens/SceneMainMenu.h"

#include "Core/Data/TextTable.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/KrExceptions.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/PacketReader.h"
#include "Net/PacketWriter.h"
#include "Net/Requests.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Screens/ChannelRing.h"
#include "Screens/ScreenState.h"

namespace {

constexpr std::uint8_t CHANNEL_LIST_TYPE = '8';
constexpr std::uint32_t JOIN_SOUND = 22;
constexpr std::uint8_t JOIN_TYPE = '!';
constexpr std::uint8_t JOIN_MODE = '%';

constexpr std::uint32_t INFO_BOX_COLOUR = 0x7506132F;

// One raw byte through the reader (its digit read moves the cursor past it).
std::uint8_t RawByte(kr::PacketReader& reader)
{
	// Tested before the cursor is dereferenced, since an exhausted reader has no byte to look at.
	if (reader.Remaining() == 0)
		throw kr::NotEnoughSourceException{};
	const std::uint8_t b = *reader.Cursor();
	reader.GetDigit();
	return b;
}

// A length byte (length + 32) and that many bytes, as a range into the message.
kr::RangeA ReadString(kr::PacketReader& reader)
{
	const std::uint8_t lengthByte = RawByte(reader);
	// Keeps the unsigned subtraction below from wrapping to a huge length. A byte of 37 means 5
	// characters, 32 an empty string.
	if (lengthByte < 32)
		throw kr::NotEnoughSourceException{};
	const std::size_t n = lengthByte - 32u;
	if (reader.Remaining() < n)
		throw kr::NotEnoughSourceException{};
	// The start is taken before the loop moves the cursor past the string.
	const char* begin = reinterpret_cast<const char*>(reader.Cursor());
	for (std::size_t i = 0; i < n; ++i)
		reader.GetDigit();
	return kr::RangeA(begin, n);
}

std::wstring Copy(const kr::TempWString& text) { return std::wstring(text.Data(), text.Count()); }
std::wstring Copy(kr::RangeW text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

// The reads follow the order of the fields in the message. Each one advances the shared reader, so
// moving a line would shift every later field.
PacketMenuList ReadPacketMenuList(kr::PacketReader& reader)
{
	PacketMenuList entry;
	entry.first = RawByte(reader);
	entry.name = ReadString(reader);
	entry.number = reader.GetNumber4();
	entry.text = ReadString(reader);
	// A byte of 43 becomes kind 11; one below 32 becomes a negative kind, which gets no slot.
	entry.kind = static_cast<std::int32_t>(RawByte(reader)) - 32;
	entry.users = reader.GetNumber2();
	entry.capacity = reader.GetNumber2();
	entry.levelMin = reader.GetNumber2();
	entry.levelMax = reader.GetNumber2();
	entry.secondMin = reader.GetNumber3();
	entry.secondMax = reader.GetNumber3();
	entry.extra1 = reader.GetNumber3();
	entry.extra2 = reader.GetNumber3();
	entry.last = static_cast<std::int32_t>(RawByte(reader)) - 32;
	return entry;
}

// Kinds 2 to 7 and 9 share a slot with the kind ten higher. Results other than -1 lie in 0 to 7,
// so they can index slotKinds directly.
std::int32_t ChannelSlotOfKind(std::int32_t kind)
{
	switch (kind) {
	case 11: return 0;
	case 2:
	case 12: return 7;
	case 3:
	case 13: return 1;
	case 4:
	case 14: return 3;
	case 5:
	case 15: return 6;
	case 6:
	case 16: return 5;
	case 7:
	case 17: return 2;
	case 9:
	case 19: return 4;
	default: return -1;
	}
}

std::int32_t ChannelCheckLevel() { return UserProfile.level; }
std::int32_t ChannelCheckSecondRating() { return UserProfile.secondRating; }

SceneMainMenu::~SceneMainMenu()
{
	while (channels != nullptr) {
		// Read before the delete, because the link lives inside the node being freed.
		Channel* next = channels->next;
		delete channels;
		channels = next;
	}
}

void SceneMainMenu::Draw()
{
	DrawRingCaption();
}

void SceneMainMenu::OnLButtonUp(std::int32_t, std::int32_t)
{
	const std::int32_t slot = PickedRingIcon();
	if (slot < 0)
		return;
	const Channel* channel = FindChannel(slotKinds[slot]);
	if (channel == nullptr)
		return;
	if (ChannelRing.mode == RING_CHANNEL_MODE)
		ChannelRing.turnRequest = 1;
	PlaySoundById(JOIN_SOUND, nullptr);
	// Stored at the click, without waiting for a reply; BuildLobbyScreen later picks its
	// background by this kind.
	CurrentChannelKind = channel->kind;
	ChannelJoinRequest request;
	request.name = kr::RangeA(channel->name.data(), channel->name.size());
	request.number = channel->number;
	SendChannelJoin(request);
}

bool SceneMainMenu::HitTest(std::int32_t, std::int32_t) { return PickedRingIcon() >= 0; }

bool SceneMainMenu::HandlePacket(std::uint8_t type, kr::PacketReader& reader)
{
	if (type != CHANNEL_LIST_TYPE)
		return false;
	// A short message throws inside the read, before AddChannel runs, so the list stays unchanged.
	AddChannel(ReadPacketMenuList(reader));
	return true;
}

void SceneMainMenu::AddChannel(const PacketMenuList& entry)
{
	// The entry's strings only point into the message, so the node takes its own copies.
	auto* channel = new Channel;
	channel->text.assign(entry.text.begin(), entry.text.end());
	channel->name.assign(entry.name.begin(), entry.name.end());
	channel->number = entry.number;
	channel->kind = entry.kind;
	channel->users = entry.users;
	channel->capacity = entry.capacity;
	channel->levelMin = entry.levelMin;
	channel->levelMax = entry.levelMax;
	channel->secondMin = static_cast<std::int32_t>(entry.secondMin);
	channel->secondMax = static_cast<std::int32_t>(entry.secondMax);
	channel->extra1 = static_cast<std::int32_t>(entry.extra1);
	channel->extra2 = static_cast<std::int32_t>(entry.extra2);
	channel->next = channels;
	channels = channel;
	const std::int32_t slot = entry.kind == 1 ? 0 : ChannelSlotOfKind(entry.kind);
	// A channel without a slot stays in the list but gets no icon.
	if (slot < 0)
		return;
	RingIconAvailable[slot] = 1;
	// The latest arrival takes a shared slot: kind 2 followed by kind 12 leaves slot 7 with 12.
	slotKinds[slot] = entry.kind;
}

const Channel* SceneMainMenu::FindChannel(std::int32_t kind) const
{
	for (const Channel* c = channels; c != nullptr; c = c->next) {
		if (c->kind == kind)
			return c;
	}
	return nullptr;
}

bool SceneMainMenu::CanEnterChannel(std::int32_t slot) const
{
	if (slot < 0 || slot >= RING_SLOTS || slotKinds[slot] == 0)
		return false;
	const Channel* channel = FindChannel(slotKinds[slot]);
	if (channel == nullptr)
		return false;
	const std::int32_t level = ChannelCheckLevel();
	const std::int32_t rating = ChannelCheckSecondRating();
	// Limits are inclusive and 0 means no limit. With levelMin 10 and levelMax 20, levels 10 and
	// 20 pass while 9 and 21 fail.
	if (channel->levelMin > 0 && level < channel->levelMin)
		return false;
	if (channel->levelMax > 0 && channel->levelMax < level)
		return false;
	if (channel->secondMin > 0 && rating < channel->secondMin)
		return false;
	return channel->secondMax <= 0 || channel->secondMax >= rating;
}

// The first limit found decides the text: secondMin, then the level range, then levelMax alone.
// The kind matters only when all three are 0.
std::wstring ChannelInfoText(const Channel& channel)
{
	if (channel.secondMin != 0)
		return Copy(GameTextTable.Text(1273));
	if (channel.levelMin != 0) {
		// A minimum gives a two-part line, whose second part depends on whether a maximum exists
		// too.
		std::wstring text = Copy(kr::format(GameTextTable.Text(1274), channel.levelMin));
		if (channel.levelMax != 0)
			text += Copy(kr::format(GameTextTable.Text(1275), channel.levelMax));
		else
			text += Copy(GameTextTable.Text(1276));
		return text;
	}
	if (channel.levelMax != 0)
		return Copy(kr::format(GameTextTable.Text(1277), channel.levelMax));
	switch (channel.kind) {
	case 11: return Copy(GameTextTable.Text(1278));
	case 12: return Copy(GameTextTable.Text(1279));
	case 17: return Copy(GameTextTable.Text(3288));
	default: return Copy(GameTextTable.Text(1280));
	}
}

void SceneMainMenu::DrawChannelInfo() const
{
	const std::int32_t slot = ChannelRing.hoveredIcon;
	if (slot < 0 || slot >= RING_SLOTS || slotKinds[slot] == 0)
		return;
	const Channel* channel = FindChannel(slotKinds[slot]);
	G3D* renderer = TextRenderer();
	if (channel == nullptr || renderer == nullptr)
		return;
	renderer->textColor = CanEnterChannel(slot) ? CHANNEL_OPEN_COLOUR : CHANNEL_BARRED_COLOUR;
	const std::wstring text = ChannelInfoText(*channel);
	if (text.empty())
		return;
	const wchar_t* begin = text.data();
	const wchar_t* end = begin + text.size();
	const std::int32_t w = renderer->GetFont(0).MeasureTextI(begin, end);
	// Box and text are centred on x 512, with the box 10 wider on each side. For w = 100 the box
	// spans 452 to 572 and the text starts at 462.
	renderer->DrawRect(INFO_BOX_COLOUR, true, false, 2, static_cast<float>(502 - w / 2), 580.0f,
		static_cast<float>(522 + w / 2), 610.0f);
	renderer->DrawText(512 - w / 2, 600, begin, end, 0);
}

SceneMainMenu* FindMainMenuScene()
{
	// The count is tested before the slot is indexed, and the cast gives null when another scene
	// type holds the slot.
	return SceneRegistry.count > SceneMainMenu::ID ? dynamic_cast<SceneMainMenu*>(SceneRegistry.slots[SceneMainMenu::ID])
	                                                : nullptr;
}

// The new scene starts with no channels and zeroed slotKinds, so earlier list entries do not carry
// over.
SceneMainMenu* CreateMainMenuScene()
{
	SceneRegistry.Close(SceneMainMenu::ID);
	auto* scene = new SceneMainMenu;
	scene->Register();
	return scene;
}

void SendChannelJoin(const ChannelJoinRequest& request)
{
	std::uint8_t buffer[128];
	kr::PacketWriter writer(buffer, sizeof buffer);
	writer.Begin(request.frameClass, JOIN_TYPE);
	writer.PutByte(JOIN_MODE);
	// Name and number go back as the list message delivered them, with no conversion in between.
	writer.PutString(reinterpret_cast<const std::uint8_t*>(request.name.Data()), request.name.Size());
	writer.PutNumber4(request.number);
	writer.End();
	SendGameFirst(writer.Frame(), writer.FrameSize());
}
