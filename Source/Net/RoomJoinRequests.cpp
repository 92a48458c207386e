#include "Net/RoomJoinRequests.h"

#include <string>

#include "Core/Util/TextConv.h"
#include "Net/Requests.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::uint8_t CLASS_GENERAL = '$';
constexpr std::int32_t PASSWORD_BOX = 38;
constexpr std::int32_t PASSWORD_DIALOG = 20063;
// The longest password the server takes; a longer one is not sent.
constexpr std::size_t PASSWORD_MAX_BYTES = 48;

void SendClosed(HandBuiltFrame& frame)
{
	if (frame.Close())
		SendGameFirst(frame.Data(), frame.Size());
}

}  // namespace

void SendJoinRoom(std::int32_t room, bool hasPassword, std::int32_t key)
{
	std::string password;
	if (CEditBox* box = FindEditBox(PASSWORD_BOX)) {
		const kr::RangeW text = box->GetText();
		password.resize(kr::textconv::MeasureCP949FromWide(text));
		password.resize(kr::textconv::ConvertCP949FromWide(text, password.data(),
			static_cast<std::uint32_t>(password.size())));
		CConsole::Destroy(PASSWORD_BOX);
		CConsole::Destroy(PASSWORD_DIALOG);
		RoomPasswordPending = 0;
	} else if (hasPassword) {
		OpenShortInputDialog();
		RoomPasswordPending = 1;
		return;
	}
	if (password.size() > PASSWORD_MAX_BYTES)
		return;
	HandBuiltFrame frame(CLASS_GENERAL, '5');
	frame.Byte(' ').Byte('!')
		.Number(static_cast<std::uint32_t>(key), 4)
		.Number(static_cast<std::uint32_t>(room), 4)
		.String(password);
	SendClosed(frame);
}

void SendItemSearch(std::string_view text)
{
	HandBuiltFrame frame(CLASS_GENERAL, 'U');
	frame.Byte('*').String(text).Byte('%');
	SendClosed(frame);
}
