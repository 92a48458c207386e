#include "Screens/SceneMainMenu.h"

#include "Net/PacketReader.h"

PacketMenuList ReadPacketMenuList(kr::PacketReader&) { return {}; }
std::int32_t ChannelSlotOfKind(std::int32_t) { return -1; }

SceneMainMenu::~SceneMainMenu()
{
	while (channels != nullptr) {
		Channel* next = channels->next;
		delete channels;
		channels = next;
	}
}
void SceneMainMenu::Draw() {}
void SceneMainMenu::OnLButtonUp(std::int32_t, std::int32_t) {}
bool SceneMainMenu::HitTest(std::int32_t, std::int32_t) { return false; }
bool SceneMainMenu::HandlePacket(std::uint8_t, kr::PacketReader&) { return false; }
void SceneMainMenu::AddChannel(const PacketMenuList&) {}
const Channel* SceneMainMenu::FindChannel(std::int32_t) const { return nullptr; }
bool SceneMainMenu::CanEnterChannel(std::int32_t) const { return false; }
void SceneMainMenu::DrawChannelInfo() {}

SceneMainMenu* FindMainMenuScene()
{
	return SceneRegistry.count > SceneMainMenu::ID ? dynamic_cast<SceneMainMenu*>(SceneRegistry.slots[SceneMainMenu::ID])
	                                                : nullptr;
}
SceneMainMenu* CreateMainMenuScene()
{
	SceneRegistry.Close(SceneMainMenu::ID);
	auto* scene = new SceneMainMenu;
	scene->Register();
	return scene;
}
void SendChannelJoin(const ChannelJoinRequest&) {}
