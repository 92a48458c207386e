#pragma once
// What the player-status tests share: a text table whose status slots name themselves,
// the system chat lines as narrow strings, and a profile and screen put back around each
// test.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/Chat/SceneChatView.h"
#include "Screens/ScreenState.h"

namespace status_test {

// Slots 1885..1896 as "sSLOT" with their values: printf templates for the announced
// values (1885 takes two), and "sSLOT [label] value" for the kr::format slots.
inline void LoadStatusTexts()
{
	std::FILE* file = std::tmpfile();
	ASSERT_NE(file, nullptr);
	const char* lines =
		"1885\ts1885 %d %d\n"
		"1886\ts1886 %d\n"
		"1887\ts1887 %d\n"
		"1888\ts1888 %d\n"
		"1889\ts1889 %d\n"
		"1890\ts1890 %d\n"
		"1892\ts1892 [\\v] \\v\n"
		"1893\ts1893 [\\v] \\v\n"
		"1894\ts1894 %d\n"
		"1895\ts1895 [\\v] \\v\n"
		"1896\ts1896 %+d%%\n";
	std::fputs(lines, file);
	std::rewind(file);
	GameTextTable.Read(file);
	std::fclose(file);
}

// The chat view's lines as "KIND text" (ASCII only).
inline std::vector<std::string> ChatLines()
{
	std::vector<std::string> out;
	for (const SceneChatView::Message& message : SceneChatView::Messages()) {
		std::string line(1, message.kind);
		line += ' ';
		for (const wchar_t c : message.text)
			line += c < 128 ? static_cast<char>(c) : '?';
		out.push_back(line);
	}
	return out;
}

class StatusTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		LoadStatusTexts();
		SceneChatView::ClearMessages();
		UserProfile = UserProfileRecord{};
		ScreenState = SCREEN_LOBBY;
		CurrentChannelKind = 0;
	}
	void TearDown() override
	{
		SceneChatView::ClearMessages();
		UserProfile = UserProfileRecord{};
		ScreenState = SCREEN_CHANNEL_SELECT;
		CurrentChannelKind = 0;
	}
};

}  // namespace status_test
