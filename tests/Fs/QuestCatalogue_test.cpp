/*
 * Loads quest files written as JSON into a temporary folder and checks the catalogue built from
 * them. LoadQuestCatalogue goes through the folder's files and replaces the global catalogue,
 * which is then read by stage and position; a file that cannot be read to its end leaves a note
 * among the chat messages. Catalogue, messages, string table and language are all global, so the
 * fixture sets them before each test and clears or restores them after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/TempFolder.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrFile.h"
#include "Fs/QuestCatalogue.h"
#include "Net/Chat/SceneChatView.h"

namespace {

using testing_support::TempFolder;
using testing_support::WriteBytes;

std::wstring Wide(const kr::WString& text)
{
	return std::wstring(text.Data(), text.Count());
}

std::vector<std::wstring> NamesOfStage(std::int32_t stage)
{
	std::vector<std::wstring> names;
	// Positions run from 0 without gaps below the stage's count, so FindQuest is dereferenced
	// without a null check. A stage with no quests gives an empty list.
	for (std::int32_t i = 0; i < QuestCountOfStage(stage); ++i)
		names.push_back(Wide(FindQuest(stage, i)->name));
	return names;
}

// The listing order of the quest folder, which the catalogue follows.
std::vector<std::wstring> ListedFiles()
{
	std::vector<std::wstring> files;
	// Lists with the same iterator and does not sort, because the order depends on the file system
	// and a test can only compare with what it finds.
	for (kr::DirIterator it(L"kvaro/quests/*.json"); it.HasEntry(); it.Next())
		files.push_back(it.Name());
	return files;
}

// The folder member is constructed before SetUp and destroyed after TearDown, so the relative
// quest paths stay inside it for the whole test.
class QuestCatalogue : public ::testing::Test {
protected:
	void SetUp() override
	{
		savedLanguage = Config.language;
		Config.language.Clear();
		Config.language.Append(kr::RangeA("ko"));
		// String table slot 85: "<file> line <n>".
		std::string table(85, '\0');
		// The 85 zero bytes end slots 0 to 84 as empty strings, so this text falls into slot 85.
		// Its two marked places receive the file name and then the line number.
		table += "\x11\x01 line \x11\x01";
		// Added as a char, since appending a string literal would stop at its first zero byte and
		// add nothing.
		table += '\0';
		GameStringTableText.Decode(kr::RangeA(table.data(), table.size()));
		GameStringTable.Assign(GameStringTableText);
		SceneChatView::ClearMessages();
		ClearQuestCatalogue();
	}
	void TearDown() override
	{
		ClearQuestCatalogue();
		SceneChatView::ClearMessages();
		GameStringTable.Clear();
		GameStringTableText.Free();
		Config.language = savedLanguage;
	}
	void Quests(const std::string& file, const std::string& json) { WriteBytes("kvaro/quests/" + file, json); }

	TempFolder folder;
	kr::String savedLanguage;
};

}  // namespace

TEST_F(QuestCatalogue, StagesGrowToTheHighestNamedAndKeepFileOrder)
{
	Quests("a.json", R"([
		{"name": {"en": "A0", "ko": "a0"}, "stage": 0, "id": 1},
		{"name": {"ko": "a1"}, "stage": 1, "id": 2},
		{"name": {"ko": "a0b"}, "stage": 0, "id": 3}
	])");
	// The quest without a stage comes second on purpose: even if this file is listed first, stage
	// 3 has already created stage 0 for it.
	Quests("b.json", R"([{"name": {"ko": "b3"}, "stage": 3, "players": 4}, {"name": {"ko": "b0"}}])");
	LoadQuestCatalogue();
	// The highest stage named is 3, so stages 0 to 3 exist, and stage 2 is there with no quests.
	ASSERT_EQ(QuestStageCount(), 4);
	EXPECT_EQ(QuestCountOfStage(2), 0);
	EXPECT_EQ(NamesOfStage(1), (std::vector<std::wstring>{L"a1"}));
	EXPECT_EQ(NamesOfStage(3), (std::vector<std::wstring>{L"b3"}));
	EXPECT_EQ(FindQuest(3, 0)->players, 4);
	// Stage 0: a.json's two quests in file order and b.json's, in the listing order of the files.
	const std::vector<std::wstring> files = ListedFiles();
	// Must hold before files[0] is used to choose the expected order.
	ASSERT_EQ(files.size(), 2u);
	const std::vector<std::wstring> expected = files[0] == L"a.json"
		? std::vector<std::wstring>{L"a0", L"a0b", L"b0"}
		: std::vector<std::wstring>{L"b0", L"a0", L"a0b"};
	EXPECT_EQ(NamesOfStage(0), expected);
	EXPECT_TRUE(SceneChatView::Messages().empty());
}

TEST_F(QuestCatalogue, ReadsEveryFieldInTheConfiguredLanguage)
{
	// The name gives "ko" twice and the later one wins. Numbers follow their prefix: 0x10 is read
	// as 16 and 010, being octal, as 8.
	Quests("q.json", R"([{"name": {"ko": "first", "en": "x", "ko": "last"}, "players": 3, "id": 7,
		"objective": {"en": "no", "ko": "win\nall"}, "tip": {"ko": "hint"}, "minLevel": 0x10, "maxLevel": 010,
		"stage": 2}, {"stage": 2, "name": {"en": "only other"}}])");
	LoadQuestCatalogue();
	ASSERT_EQ(QuestCountOfStage(2), 2);
	const QUESTINFO& q = *FindQuest(2, 0);
	EXPECT_EQ(Wide(q.name), L"last");
	EXPECT_EQ(q.players, 3);
	EXPECT_EQ(q.id, 7);
	EXPECT_EQ(Wide(q.objective), L"win\nall");
	EXPECT_EQ(Wide(q.tip), L"hint");
	EXPECT_EQ(q.minLevel, 16);
	EXPECT_EQ(q.maxLevel, 8);
	// There is no fallback to another language: a name without the configured one stays empty, yet
	// the quest is kept.
	EXPECT_TRUE(FindQuest(2, 1)->name.IsEmpty());
	EXPECT_EQ(QuestCountOfStage(0), 0);
}

TEST_F(QuestCatalogue, AQuestWithoutStageGoesToStageZeroOnlyOnceTheStagesExist)
{
	Quests("q.json", R"([{"name": {"ko": "plain"}}, {"name": {"ko": "two"}, "stage": 2}, {"name": {"ko": "again"}}])");
	LoadQuestCatalogue();
	// The second quest grows the stages from none to 0..2, which is why the third, also without a
	// stage, finds a place.
	ASSERT_EQ(QuestStageCount(), 3);
	// The first names no stage while there is none: it has nowhere to go and is left out.
	EXPECT_EQ(NamesOfStage(0), (std::vector<std::wstring>{L"again"}));
	EXPECT_EQ(NamesOfStage(2), (std::vector<std::wstring>{L"two"}));
}

TEST_F(QuestCatalogue, AnUnknownKeyOrACutOffFileAddsOneNoteAndKeepsTheQuestsBefore)
{
	struct Case {
		const char* what;
		const char* json;
		std::vector<std::wstring> kept;
		const wchar_t* note;
	};
	const Case cases[] = {
		{"unknown key",
			"[{\"name\": {\"ko\": \"ok\"}, \"stage\": 0},\n{\"name\": {\"ko\": \"bad\"},\n \"colour\": 3}, {\"name\": {\"ko\": \"never\"}}]",
			{L"ok"}, L"q.json line 3"},
		{"syntax", "[{\"name\": {\"ko\": \"ok\"}, \"stage\": 0}, {\"id\": }]", {L"ok"}, L"q.json line 1"},
		{"cut off", "[{\"name\": {\"ko\": \"ok\"}, \"stage\": 0}, {\"id\": 1", {L"ok"}, L"q.json line 1"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Messages pile up across loads, so they are cleared for the count of one to belong to
		// this case. The catalogue needs no clearing, as each load replaces it.
		SceneChatView::ClearMessages();
		Quests("q.json", c.json);
		LoadQuestCatalogue();
		EXPECT_EQ(NamesOfStage(0), c.kept);
		ASSERT_EQ(SceneChatView::Messages().size(), 1u);
		EXPECT_EQ(SceneChatView::Messages()[0].kind, '$');
		EXPECT_EQ(SceneChatView::Messages()[0].text, c.note);
	}
}

TEST_F(QuestCatalogue, ABadFileDoesNotStopTheOthers)
{
	Quests("bad.json", R"([{"stage": 1, "oops": 1}])");
	Quests("good.json", R"([{"name": {"ko": "g"}, "stage": 0}])");
	LoadQuestCatalogue();
	EXPECT_EQ(NamesOfStage(0), (std::vector<std::wstring>{L"g"}));
	// The failing quest had already grown the stages to 2; that stage stays, empty.
	EXPECT_EQ(QuestStageCount(), 2);
	EXPECT_EQ(QuestCountOfStage(1), 0);
	ASSERT_EQ(SceneChatView::Messages().size(), 1u);
	EXPECT_EQ(SceneChatView::Messages()[0].text, L"bad.json line 1");
}

TEST_F(QuestCatalogue, StagesOutsideWhatTheRoomMessagesCarryAreLeftOut)
{
	Quests("q.json", R"([{"name": {"ko": "neg"}, "stage": -1}, {"name": {"ko": "huge"}, "stage": 2000000000},
		{"name": {"ko": "edge"}, "stage": 94}, {"name": {"ko": "past"}, "stage": 95}, {"name": {"ko": "min"}, "stage": -2147483648}])");
	LoadQuestCatalogue();
	// Stage 94 grows the catalogue to 95 stages, the maximum, so 94 is the last stage accepted and
	// 95 the first left out.
	EXPECT_EQ(QuestStageCount(), MAX_QUEST_STAGES);
	EXPECT_EQ(NamesOfStage(94), (std::vector<std::wstring>{L"edge"}));
	// A negative stage is not moved to stage 0; the quest is dropped, and without a note.
	EXPECT_EQ(QuestCountOfStage(0), 0);
	EXPECT_EQ(FindQuest(-1, 0), nullptr);
	EXPECT_EQ(FindQuest(95, 0), nullptr);
	EXPECT_TRUE(SceneChatView::Messages().empty());
}

TEST_F(QuestCatalogue, AStageKeepsAtMostTheQuestsItsPositionsCanName)
{
	std::string json = "[";
	// Writes five quests more than fit. Each id equals its position, so the id of the last quest
	// kept shows that the surplus was cut from the end.
	for (int i = 0; i < MAX_QUESTS_PER_STAGE + 5; ++i)
		json += std::string(i ? "," : "") + "{\"id\": " + std::to_string(i) + ", \"stage\": 0}";
	json += "]";
	Quests("many.json", json);
	LoadQuestCatalogue();
	ASSERT_EQ(QuestCountOfStage(0), MAX_QUESTS_PER_STAGE);
	EXPECT_EQ(FindQuest(0, MAX_QUESTS_PER_STAGE - 1)->id, MAX_QUESTS_PER_STAGE - 1);
}

TEST_F(QuestCatalogue, ARebuildReplacesTheCatalogueAndAMissingFolderEmptiesIt)
{
	Quests("q.json", R"([{"stage": 1}])");
	LoadQuestCatalogue();
	EXPECT_EQ(QuestStageCount(), 2);
	std::filesystem::remove_all("kvaro");
	LoadQuestCatalogue();
	EXPECT_EQ(QuestStageCount(), 0);
	EXPECT_FALSE(AnyStageHoldsQuests());
	// Stage 1 existed before the folder was removed, so this selection is a stale one: looking it
	// up must give null in the now empty catalogue.
	CurrentQuestStage = 1;
	SelectedQuest = 0;
	EXPECT_EQ(SelectedQuestInfo(), nullptr);
	// The fixture does not reset the chosen stage, so it is put back here for the tests that
	// follow.
	CurrentQuestStage = 0;
}
