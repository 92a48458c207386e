// The catalogue's rebuild from the folders: the listing, opening and reading of each
// description file, the note about an invalid one, and the terrain files.
#include <windows.h>

#include <string>
#include <utility>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrFile.h"
#include "Fs/MapCatalogue.h"
#include "Net/Chat/SceneChatView.h"

namespace {

// The file name up to its last '.' (the whole name when it has none).
kr::RangeW BaseNameOf(const wchar_t* fileName)
{
	const kr::RangeW name(fileName);
	const wchar_t* dot = nullptr;
	for (const wchar_t* p = name.from; p != name.to; ++p) {
		if (*p == L'.')
			dot = p;
	}
	return kr::RangeW(name.from, dot != nullptr ? dot : name.to);
}

// The chat note about a description that could not be read: its name as listed and the
// line the reader stood on.
void NoteInvalidFile(const wchar_t* fileName, std::uint32_t line)
{
	const kr::RangeW text = GameStringTable.Slot(INVALID_MAP_FILE_TEXT).Range();
	const kr::TempWString note = kr::format(text, kr::RangeW(fileName), static_cast<std::int32_t>(line));
	const std::wstring zeroEnded(note.Data(), note.Count());
	SceneChatView::AddMessage(MAP_FILE_NOTE_KIND, nullptr, zeroEnded.c_str());
}

// One description file; kr::FileException when it cannot be opened.
void ReadDescriptionFile(const wchar_t* fileName)
{
	const std::wstring path = std::wstring(MAP_DESCRIPTION_FOLDER.from, MAP_DESCRIPTION_FOLDER.to) + fileName;
	const kr::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
		FILE_ATTRIBUTE_NORMAL, nullptr));
	if (!file.IsOpen())
		throw kr::FileException{};

	MAPINFO map;
	map.baseName = kr::WString::FromRange(BaseNameOf(fileName));
	JsonFileReader source(file.Get());
	kr::JsonReader& reader = source.Reader();
	try {
		ReadMapDescription(reader, map, Config.language.Range());
	} catch (const kr::InvalidSourceException&) {
		NoteInvalidFile(fileName, reader.LineNumber());
		return;
	} catch (const kr::EofException&) {
		// A file cut short is as invalid as a bad one.
		NoteInvalidFile(fileName, reader.LineNumber());
		return;
	} catch (const kr::NotEnoughSpaceException&) {
		// A text too long for the reader's scratch room.
		NoteInvalidFile(fileName, reader.LineNumber());
		return;
	}
	AddDescribedMap(std::move(map));
}

}  // namespace

void LoadMapCatalogue()
{
	// 1. Forget the old catalogue and its selection.
	ClearMapCatalogue();

	// 2. The described maps, in the listing's order.
	for (kr::DirIterator it(L"maps/*.json"); it.HasEntry(); it.Next()) {
		if (!it.IsDirectory())
			ReadDescriptionFile(it.Name());
	}

	// 3. The terrain files, entered after every description so that they win the lookup.
	for (kr::DirIterator it(L"kvaro/maps/*.fld"); it.HasEntry(); it.Next()) {
		if (!it.IsDirectory())
			AddTerrainMap(BaseNameOf(it.Name()));
	}
}

// --- the field entry's rebuild --------------------------------------------------------

namespace {

void TraceCatalogueLine(const wchar_t* text)
{
	OutputDebugStringW(text);
	OutputDebugStringW(L"\r\n");
}

MapCatalogueLogSink catalogueLog = TraceCatalogueLine;

}  // namespace

void SetMapCatalogueLogSink(MapCatalogueLogSink sink)
{
	catalogueLog = sink != nullptr ? sink : TraceCatalogueLine;
}

std::uint32_t LoadMapCatalogueSkippingUnreadable()
{
	ClearMapCatalogue();
	std::uint32_t skipped = 0;
	for (kr::DirIterator it(L"maps/*.json"); it.HasEntry(); it.Next()) {
		if (it.IsDirectory())
			continue;
		try {
			ReadDescriptionFile(it.Name());
		} catch (const kr::FileException&) {
			const std::wstring line = std::wstring(L"LoadMapCatalogue: cannot open ")
				+ std::wstring(MAP_DESCRIPTION_FOLDER.from, MAP_DESCRIPTION_FOLDER.to) + it.Name() + L"; skipped";
			catalogueLog(line.c_str());
			++skipped;
		}
	}
	for (kr::DirIterator it(L"kvaro/maps/*.fld"); it.HasEntry(); it.Next()) {
		if (!it.IsDirectory())
			AddTerrainMap(BaseNameOf(it.Name()));
	}
	return skipped;
}
