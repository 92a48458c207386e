#include "Core/Data/DataFile.h"

#include <windows.h>

#include "Core/Data/ClientConfig.h"
#include "Core/Util/TextConv.h"

namespace {

const wchar_t DATA_FOLDER[] = L"kvaro/";
const wchar_t COMMON_FOLDER[] = L"kvaro/common/";
constexpr std::uint32_t MAX_LANGUAGE_LENGTH = 32;

bool IsSeparator(wchar_t c)
{
	return c == L'/' || c == L'\\';
}

// A name joined to a data folder must stay inside it: no leading separator, no drive or
// stream colon, no ".." component.
bool IsSafeName(kr::RangeW name)
{
	if (name.IsEmpty() || IsSeparator(name[0])) return false;
	const wchar_t* component = name.from;
	for (const wchar_t* p = name.from;; ++p) {
		if (p == name.to || IsSeparator(*p)) {
			if (p - component == 2 && component[0] == L'.' && component[1] == L'.') return false;
			if (p == name.to) break;
			component = p + 1;
		} else if (*p == L':') {
			return false;
		}
	}
	return true;
}

// "kvaro/" + language + "/" as a UTF-16 temporary; the default folder when the setting is
// not a plain folder name.
kr::TempWString LanguageFolder()
{
	kr::TempWString folder = kr::TempWString::InitReserved();
	folder.Append(DATA_FOLDER);
	const kr::RangeA language = Config.language.Range();
	if (IsPlainFolderName(language)) kr::Utf8View(language).AppendTo(folder);
	else kr::Utf8View(kr::RangeA(DEFAULT_LANGUAGE)).AppendTo(folder);
	folder.PushBack(L'/');
	return folder;
}

HANDLE OpenForReading(const wchar_t* path)
{
	return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Tries folder + name; the temporary is released before the next place is built.
HANDLE OpenInFolder(kr::RangeW folder, kr::RangeW name)
{
	kr::TempWString path = kr::TempWString::InitReserved();
	path.Append(folder).Append(name);
	return OpenForReading(path.CStr());
}

std::FILE* OpenStreamInFolder(kr::RangeW folder, kr::RangeW name, const wchar_t* mode)
{
	kr::TempWString path = kr::TempWString::InitReserved();
	path.Append(folder).Append(name);
	return _wfopen(path.CStr(), mode);
}

}  // namespace

bool IsPlainFolderName(kr::RangeA text)
{
	if (text.IsEmpty() || text.Size() > MAX_LANGUAGE_LENGTH) return false;
	for (const char c : text) {
		const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
		if (!plain) return false;
	}
	return true;
}

kr::FileHandle OpenDataFileHandle(const wchar_t* name)
{
	const kr::RangeW file(name);
	if (!IsSafeName(file)) throw kr::FileException{};
	HANDLE handle;
	{
		const kr::TempWString folder = LanguageFolder();
		handle = OpenInFolder(folder.Range(), file);
	}
	if (handle == INVALID_HANDLE_VALUE) handle = OpenInFolder(kr::RangeW(COMMON_FOLDER), file);
	if (handle == INVALID_HANDLE_VALUE) handle = OpenInFolder(kr::RangeW(DATA_FOLDER), file);
	if (handle == INVALID_HANDLE_VALUE) throw kr::FileException{};
	return kr::FileHandle(handle);
}

kr::String ReadDataFileBytes(const wchar_t* name)
{
	const kr::FileHandle file = OpenDataFileHandle(name);
	return kr::readWholeFile(file.Get());
}

std::FILE* OpenDataFile(const wchar_t* path, const wchar_t* mode)
{
	if (path == nullptr || path[0] == 0 || mode == nullptr) return nullptr;
	const kr::RangeW whole(path);
	const wchar_t* slash = whole.FindLast(L'\\');
	const kr::RangeW base(slash ? slash + 1 : whole.from, whole.to);
	if (!IsSafeName(base)) return nullptr;

	std::FILE* stream;
	{
		const kr::TempWString folder = LanguageFolder();
		stream = OpenStreamInFolder(folder.Range(), base, mode);
	}
	if (stream == nullptr) stream = OpenStreamInFolder(kr::RangeW(COMMON_FOLDER), base, mode);
	// Paths stored in model and material files often name a folder of the machine they were
	// made on ("D:\art\stone.tga"); their base name is still found in the two folders above.
	// Only the path as given must stay inside the game folder to be opened unchanged.
	if (stream == nullptr && IsSafeName(whole)) stream = _wfopen(path, mode);
	return stream;
}

std::FILE* OpenDataFileA(const char* path, const char* mode)
{
	if (path == nullptr || path[0] == 0 || mode == nullptr) return nullptr;
	// The mode is converted first so that the path is the newest temporary while it grows.
	kr::TempWString wideMode = kr::toWideCP949(mode);
	kr::TempWString widePath = kr::toWideCP949(path);
	return OpenDataFile(widePath.CStr(), wideMode.CStr());
}
