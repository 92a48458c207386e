#include "Fs/Replay/ReplayFileStore.h"

#include <direct.h>

#include <cstring>

#include "Core/Data/CLString.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/KrRange.h"
#include "Core/Util/TextConv.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/BattleStateMessages.h"
#include "Screens/ReplayChoice.h"
#include "Ui/Notice.h"

namespace {

constexpr std::uint32_t REFUSAL_SOUND = 29;
constexpr std::uint32_t NOTICE_MS = 1200;
constexpr std::uint32_t IDENTIFICATION_SLOT = 17;
constexpr std::uint32_t MISSING_FILE_TEXT = 2061;
constexpr std::uint32_t NOT_A_REPLAY_TEXT = 2062;
constexpr std::uint32_t NO_NAME_TEXT = 2063;
constexpr std::uint32_t NOT_WRITTEN_TEXT = 2064;
constexpr std::uint32_t SAVED_TEXT = 2065;
constexpr std::size_t HEAD_LINE_BYTES = 256;
constexpr std::size_t DESCRIPTION_BYTES = 256;
constexpr int MAX_DESCRIPTION_LINES = 15;
constexpr std::size_t EMPTY_LINE_BYTES = 5;  // a line this short ends the header
constexpr char GRAVE_ACCENT = '`';

// The path an empty name gives: the folder and the extension alone.
constexpr std::wstring_view EMPTY_NAME_PATH = L"replays/.ztr";

void Refuse(std::uint32_t slot)
{
	PlaySoundById(REFUSAL_SOUND, nullptr);
	ShowNotice(NOTICE_MS, GameTextTable.CText(slot));
}

std::string Cp949(kr::RangeW text)
{
	std::string out(kr::textconv::MeasureCP949FromWide(text), '\0');
	out.resize(kr::textconv::ConvertCP949FromWide(text, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

std::wstring Wide(const std::string& text)
{
	const kr::RangeA bytes(text.data(), text.data() + text.size());
	std::wstring out(kr::textconv::MeasureWideFromCP949(bytes), L'\0');
	out.resize(kr::textconv::ConvertWideFromCP949(bytes, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

std::string Identification()
{
	return Cp949(GameStringTable.Text(0, IDENTIFICATION_SLOT));
}

struct FileCloser {
	std::FILE* file;
	~FileCloser()
	{
		if (file != nullptr)
			std::fclose(file);
	}
};

bool Write(std::FILE* file, const char* bytes, std::size_t length)
{
	return length == 0 || std::fwrite(bytes, 1, length, file) == length;
}

// The header after the identification line: whole lines up to the empty one, as many as fit
// below DESCRIPTION_BYTES each with its NUL, after the 'H' at position 0. Returns the length.
std::size_t ReadDescription(std::FILE* file, char (&description)[DESCRIPTION_BYTES])
{
	std::memset(description, 0, sizeof description);
	std::size_t at = 1;
	char head[HEAD_LINE_BYTES];
	for (int count = 0; count < MAX_DESCRIPTION_LINES; ++count) {
		if (std::fgets(head, sizeof head, file) == nullptr)
			break;
		const std::size_t n = std::strlen(head);
		if (n <= EMPTY_LINE_BYTES || at + n + 1 > DESCRIPTION_BYTES)
			break;
		std::memcpy(description + at, head, n);
		at += n + 1;
	}
	description[0] = 'H';
	// The text travels as one line: its separating NULs as grave accents.
	for (std::size_t i = 0; i < at; ++i)
		if (description[i] == '\0')
			description[i] = GRAVE_ACCENT;
	return at;
}

}  // namespace

bool ReplayFileStore::Exists(const std::wstring& path)
{
	const FileCloser file{_wfopen(path.c_str(), L"r")};
	return file.file != nullptr;
}

bool ReplayFileStore::Save(const std::wstring& path)
{
	_wmkdir(L"replays");
	if (path == EMPTY_NAME_PATH) {
		Refuse(NO_NAME_TEXT);
		return false;
	}
	// A table whose slot does not fit the line is refused like a file that cannot be made,
	// rather than thrown through the dialog that asked.
	const std::string identification = Identification();
	if (identification.size() >= REPLAY_IDENTIFICATION_BYTES) {
		Refuse(NOT_WRITTEN_TEXT);
		return false;
	}
	std::FILE* file = _wfopen(path.c_str(), L"wb");
	if (file == nullptr) {
		Refuse(NOT_WRITTEN_TEXT);
		return false;
	}
	bool written = Write(file, identification.data(), identification.size()) && Write(file, "\n", 1)
		&& Write(file, ReplayHeaderBuffer.Data(), ReplayHeaderBuffer.Length()) && Write(file, "\n", 1)
		&& Write(file, ReplayLineBuffer.Data(), ReplayLineBuffer.Length());
	written = std::fclose(file) == 0 && written;
	// A short write is a lost replay, not a saved one.
	if (!written) {
		Refuse(NOT_WRITTEN_TEXT);
		return false;
	}
	ShowNotice(NOTICE_MS, GameTextTable.CText(SAVED_TEXT));
	return true;
}

void ReplayFileStore::Open(const std::wstring& path)
{
	ReplayRecorder::playbackPath.clear();
	ChosenReplayName[0] = '\0';
	const std::string narrow = Cp949(kr::RangeW(path.data(), path.data() + path.size()));
	const FileCloser file{narrow.size() < REPLAY_PATH_BYTES ? _wfopen(path.c_str(), L"rb") : nullptr};
	if (file.file == nullptr) {
		Refuse(MISSING_FILE_TEXT);
		return;
	}
	const std::string identification = Identification();
	char first[HEAD_LINE_BYTES] = {};
	const bool read = std::fgets(first, sizeof first, file.file) != nullptr;
	const std::size_t n = std::strlen(first);
	if (!read || n == 0 || n - 1 != identification.size() || std::memcmp(first, identification.data(), n - 1) != 0) {
		Refuse(NOT_A_REPLAY_TEXT);
		return;
	}
	ReplayRecorder::playbackPath = narrow;
	// The room's start button reads the choice: its backslash-separated file part is shown.
	std::string shown = narrow;
	for (char& c : shown)
		if (c == '/')
			c = '\\';
	std::memcpy(ChosenReplayName, shown.c_str(), shown.size() + 1);
	ReplayDescriptionLoaded = 0;
	char description[DESCRIPTION_BYTES];
	const std::size_t length = ReadDescription(file.file, description);
	SendReplayLine(description, length, true);
}

void ReplayFileStore::RefuseSave()
{
	Refuse(NOT_WRITTEN_TEXT);
}

// A refused name leaves no replay chosen, as a missing file does.
void ReplayFileStore::RefuseOpen()
{
	ReplayRecorder::playbackPath.clear();
	ChosenReplayName[0] = '\0';
	Refuse(MISSING_FILE_TEXT);
}

ReplayFileStore& TheReplayFileStore()
{
	static ReplayFileStore store;
	return store;
}

std::FILE* OpenReplayFileForReading(const std::string& path)
{
	return _wfopen(Wide(path).c_str(), L"rb");
}
