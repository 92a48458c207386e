#pragma once
// Shared by the confirmation dialog tests: the network fixture with the name-server
// connection on a socket of the test, an empty widget list, and what the client sent,
// read up to a sentinel request so that "nothing sent" needs no waiting.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Core/Data/TextTable.h"
#include "Net/NetTestSupport.h"
#include "Net/Requests.h"
#include "Net/XSocket.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Widgets/WidgetList.h"

class ConfirmDialogTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		CConsole::Clear();
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", server.Port()));
		ASSERT_TRUE(server.Accept());
	}
	void TearDown() override
	{
		CConsole::Clear();
		NameServerConnection.Close();
		NetTest::TearDown();
	}

	static CDlgBox* Open(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t w = 64,
		std::int32_t h = 32)
	{
		return dynamic_cast<CDlgBox*>(CConsole::CreateAppended(id, code, x, y, w, h));
	}
	static int Message(CDlgBox& dialog, UINT message, WPARAM wParam, std::int32_t px = 0, std::int32_t py = 0)
	{
		return dialog.OnMessage(nullptr, message, wParam, MAKELPARAM(px, py));
	}
	static int Key(CDlgBox& dialog, WPARAM key) { return Message(dialog, WM_KEYDOWN, key); }
	// A left-button release dx, dy from the dialog's position.
	static int Release(CDlgBox& dialog, std::int32_t dx, std::int32_t dy)
	{
		return Message(dialog, WM_LBUTTONUP, 0, dialog.x + dx, dialog.y + dy);
	}

	// The bytes sent since the last call: a guild-location request goes out as a sentinel and
	// everything before it is returned.
	std::string Sent()
	{
		SendGuildWhere();
		const std::string sentinel = Frame('#', "9\"") + std::string(1, '\0');
		std::string got;
		for (int i = 0; i < 200; ++i) {
			if (got.size() >= sentinel.size() && got.compare(got.size() - sentinel.size(), sentinel.size(), sentinel) == 0)
				return got.substr(0, got.size() - sentinel.size());
			const std::string more = server.Receive(got.size() + 1, 100);
			got += more;
		}
		ADD_FAILURE() << "the sentinel request never arrived";
		return got;
	}
	// A frame as the senders write it, trailing NUL included.
	static std::string Expected(char cls, const std::string& payload) { return Frame(cls, payload) + std::string(1, '\0'); }

	// Replaces the text table by these UTF-8 lines ("slot<TAB>text").
	static void UseTextLines(const std::string& lines)
	{
		std::FILE* file = std::tmpfile();
		ASSERT_NE(file, nullptr);
		std::fputs(lines.c_str(), file);
		std::rewind(file);
		GameTextTable.Read(file);
		std::fclose(file);
	}

	// True when every CP949 lead byte of the text has its trail byte.
	static bool WholeCharacters(const std::string& text)
	{
		for (std::size_t i = 0; i < text.size(); ++i) {
			const auto byte = static_cast<unsigned char>(text[i]);
			if (byte >= 0x81 && byte <= 0xFE) {
				if (i + 1 >= text.size())
					return false;
				++i;
			}
		}
		return true;
	}

	LoopbackServer server;
};
