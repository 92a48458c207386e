#include "Fs/QuestCatalogue.h"

#include <windows.h>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/JsonReader.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrFile.h"
#include "Net/Chat/SceneChatView.h"

kr::Array<QuestStage> QuestStages;
std::int32_t CurrentQuestStage = 0;
std::int32_t SelectedQuest = 0;

namespace {

constexpr std::uint32_t RESERVED_STAGES = 20;
constexpr std::uint32_t BAD_FILE_TEXT = 85;  // "<file> line <n>" style note of the string table
constexpr char NOTE_KIND = 36;                // '$': a system note of the chat view

enum QuestKey { NAME, PLAYERS, ID, OBJECTIVE, TIP, MIN_LEVEL, MAX_LEVEL, STAGE };

const kr::KeyIndexMap& QuestKeys()
{
	static const kr::KeyIndexMap keys{"name", "players", "id", "objective", "tip", "minLevel", "maxLevel", "stage"};
	return keys;
}

// The member of a localized object whose key is the configured language (the last one
// wins); the others are skipped.
void ReadLocalized(kr::JsonReader& reader, kr::WString& out)
{
	const kr::RangeA language = Config.language.Range();
	reader.ForEachMember([&](kr::RangeA key) {
		if (key.Size() == language.Size() && kr::RangeEqual{}(key, language))
			out = reader.ReadStringW();
		else
			reader.SkipValue();
	});
}

void ReadQuest(kr::JsonReader& reader)
{
	QUESTINFO quest;
	std::int32_t stage = 0;  // also the stage of a quest that names none
	reader.ForEachMember([&](kr::RangeA key) {
		switch (QuestKeys().Find(key)) {
		case NAME: ReadLocalized(reader, quest.name); break;
		case PLAYERS: quest.players = reader.ReadInt(); break;
		case ID: quest.id = reader.ReadInt(); break;
		case OBJECTIVE: ReadLocalized(reader, quest.objective); break;
		case TIP: ReadLocalized(reader, quest.tip); break;
		case MIN_LEVEL: quest.minLevel = reader.ReadInt(); break;
		case MAX_LEVEL: quest.maxLevel = reader.ReadInt(); break;
		case STAGE: {
			stage = reader.ReadInt();
			// Stages up to the one named exist from now on, even when the quest fails later.
			if (stage >= 0 && stage < MAX_QUEST_STAGES && static_cast<std::uint32_t>(stage) >= QuestStages.Count())
				QuestStages.Resize(static_cast<std::uint32_t>(stage) + 1, 0);
			break;
		}
		default: throw kr::InvalidSourceException{};
		}
	});
	// A quest without a stage goes to stage 0 when some quest has made the stages; before
	// that it has no stage to go to and is left out, as are stages outside the range.
	if (stage < 0 || stage >= MAX_QUEST_STAGES)
		return;
	if (static_cast<std::uint32_t>(stage) >= QuestStages.Count())
		return;
	QuestStage& list = QuestStages[static_cast<std::uint32_t>(stage)];
	if (list.Count() < static_cast<std::uint32_t>(MAX_QUESTS_PER_STAGE))
		list.PushBack(std::move(quest));
}

void ReportBadFile(const wchar_t* fileName, std::uint32_t line)
{
	const kr::RangeW name(fileName, fileName + lstrlenW(fileName));
	kr::TempWString text = kr::format(GameStringTable.Slot(BAD_FILE_TEXT).Range(), name, static_cast<std::int32_t>(line));
	SceneChatView::AddMessage(NOTE_KIND, nullptr, text.CStr());
}

void ReadQuestFile(const wchar_t* fileName)
{
	kr::WString path;
	path.Append(L"kvaro/quests/");
	path.Append(kr::RangeW(fileName, fileName + lstrlenW(fileName)));
	const kr::FileHandle file(CreateFileW(path.CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
		FILE_ATTRIBUTE_NORMAL, nullptr));
	if (!file.IsOpen())
		throw kr::FileException{};
	JsonFileReader source(file.Get());
	kr::JsonReader& reader = source.Reader();
	try {
		const std::uint8_t saved = reader.Begin('[', ']');
		while (reader.Pending() != 0)
			ReadQuest(reader);
		reader.Restore(saved);
		reader.Next();
	} catch (const kr::InvalidSourceException&) {
		ReportBadFile(fileName, reader.LineNumber());
	} catch (const kr::EofException&) {
		// A file cut off inside its list is as unreadable as a malformed one.
		ReportBadFile(fileName, reader.LineNumber());
	}
}

}  // namespace

void ClearQuestCatalogue()
{
	QuestStages.Clear();
}

void LoadQuestCatalogue()
{
	ClearQuestCatalogue();
	QuestStages.Resize(0, RESERVED_STAGES);
	for (kr::DirIterator it(L"kvaro/quests/*.json"); it.HasEntry(); it.Next()) {
		if (it.IsDirectory())
			continue;
		ReadQuestFile(it.Name());
	}
}

std::int32_t QuestStageCount()
{
	return static_cast<std::int32_t>(QuestStages.Count());
}

std::int32_t QuestCountOfStage(std::int32_t stage)
{
	if (stage < 0 || stage >= QuestStageCount())
		return 0;
	return static_cast<std::int32_t>(QuestStages[static_cast<std::uint32_t>(stage)].Count());
}

const QUESTINFO* FindQuest(std::int32_t stage, std::int32_t index)
{
	if (index < 0 || index >= QuestCountOfStage(stage))
		return nullptr;
	return &QuestStages[static_cast<std::uint32_t>(stage)][static_cast<std::uint32_t>(index)];
}

const QUESTINFO* SelectedQuestInfo()
{
	return FindQuest(CurrentQuestStage, SelectedQuest);
}

bool AnyStageHoldsQuests()
{
	for (const QuestStage& stage : QuestStages) {
		if (stage.Count() != 0)
			return true;
	}
	return false;
}
