#include "Fs/Result/DisplayResult.h"

#include <cstring>
#include <string_view>

#include "Core/Data/TextTable.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/Formatter.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"

DisplayResult* TheDisplayResult = nullptr;

namespace {

constexpr std::uint32_t GRADE_SIX_SLOT = 1299;
constexpr std::uint32_t GRADE_LETTER_SLOT = 1300;
constexpr std::size_t GRADE_INDEX = 8;  // result 9

bool SameName(const char* a, const char* b) { return std::strncmp(a, b, RESULTINFO::NAME_BYTES) == 0; }

}  // namespace

DisplayResult::~DisplayResult()
{
	if (TheDisplayResult == this)
		TheDisplayResult = nullptr;
}

DisplayResult* ShowDisplayResult()
{
	if (TheDisplayResult == nullptr)
		TheDisplayResult = new DisplayResult;
	if (ScreenState != SCREEN_BATTLE && !TheDisplayResult->inTree)
		TheDisplayResult->Register();
	return TheDisplayResult;
}

void DeleteDisplayResult()
{
	TraceShellStep("DeleteDisplayResult");
	if (TheDisplayResult == nullptr)
		return;
	constexpr std::uint32_t RESULT_SLOT = DisplayResult::ID;
	if (SceneRegistry.count > RESULT_SLOT && SceneRegistry.slots[RESULT_SLOT] == TheDisplayResult) {
		SceneRegistry.Close(RESULT_SLOT);  // its destructor forgets it
		return;
	}
	DisplayResult* scene = TheDisplayResult;
	scene->Detach();
	delete scene;
}

void DisplayResult::AddRecord(const RESULTINFO& record)
{
	if (!records)
		records = std::make_unique<RESULTINFO[]>(MAX_RECORDS);
	RESULTINFO copy = record;
	copy.name[RESULTINFO::NAME_BYTES - 1] = '\0';
	for (std::uint32_t i = 0; i < recordCount && i < MAX_RECORDS; ++i) {
		if (SameName(records[i].name, copy.name)) {
			records[i] = copy;
			return;
		}
	}
	if (recordCount >= MAX_RECORDS)
		return;
	const std::int32_t grade = copy.results[GRADE_INDEX];
	const std::string_view own = OwnNickname.Plain();
	if (grade >= 1 && grade <= 6 && own.size() < RESULTINFO::NAME_BYTES && own == std::string_view(copy.name)) {
		if (grade == 6) {
			SceneChatView::AddMessage('&', nullptr, GameTextTable.Text(GRADE_SIX_SLOT));
		} else {
			static const char LETTERS[] = "SABCD";
			const auto text = kr::format(GameTextTable.Text(GRADE_LETTER_SLOT), kr::RangeA(LETTERS + grade - 1, 1));
			SceneChatView::AddMessage('&', nullptr, text.Range());
		}
	}
	records[recordCount++] = copy;
}
