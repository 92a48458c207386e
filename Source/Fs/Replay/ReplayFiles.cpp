/*
 * Turns a typed name into a path in the replay folder and hands it to the current store. Saving,
 * opening and the existence test all go through ReplayFilePath, which runs CheckReplayName first,
 * so an empty path is the one sign of a refused name, and Exists, Save and Open are called only
 * with paths that passed. The check measures what LoweredPath builds, the same function that makes
 * the final path, so the length tested is the length used.
 */
#include "Fs/Replay/ReplayFiles.h"

#include <array>

#include "Core/Util/KrRange.h"
#include "Core/Util/TextConv.h"
#include "Fs/Replay/ReplayFileStore.h"

namespace {

constexpr std::wstring_view REPLAY_FOLDER = L"replays/";
constexpr std::wstring_view REPLAY_EXTENSION = L".ztr";

// Null: the files on disk.
ReplayStore* Store = nullptr;

ReplayStore& TheStore()
{
	// Looked up at every call, so a store installed later serves the next operation.
	return Store != nullptr ? *Store : TheReplayFileStore();
}

wchar_t AsciiLower(wchar_t unit)
{
	return unit >= L'A' && unit <= L'Z' ? static_cast<wchar_t>(unit - L'A' + L'a') : unit;
}

// Code page 949 takes one byte for ASCII and two for every other character it maps (one
// for those it cannot, so this never undercounts).
std::size_t Cp949Bytes(std::wstring_view text)
{
	std::size_t bytes = 0;
	for (const wchar_t unit : text)
		bytes += unit < 0x80 ? 1 : 2;
	return bytes;
}

bool EndsWithExtension(std::wstring_view lowered)
{
	return lowered.size() >= REPLAY_EXTENSION.size() &&
		lowered.substr(lowered.size() - REPLAY_EXTENSION.size()) == REPLAY_EXTENSION;
}

std::wstring LoweredPath(std::wstring_view name)
{
	std::wstring path(REPLAY_FOLDER);
	for (const wchar_t unit : name)
		path.push_back(AsciiLower(unit));
	// Tested on the lowered path, so "Battle.ZTR" gives "replays/battle.ztr" and gains no second
	// extension.
	if (!EndsWithExtension(path))
		path.append(REPLAY_EXTENSION);
	return path;
}

// Windows opens a device instead of a file for these base names, whatever follows the
// first dot and whatever the case; trailing blanks and dots of the base do not count.
bool IsDeviceName(std::wstring_view name)
{
	// Without a dot, find gives npos and substr keeps the whole name. "Con .old" is cut to "Con "
	// and then trimmed to "Con".
	std::wstring_view base = name.substr(0, name.find(L'.'));
	while (!base.empty() && (base.back() == L' ' || base.back() == L'.'))
		base.remove_suffix(1);
	std::wstring lowered;
	for (const wchar_t unit : base)
		lowered.push_back(AsciiLower(unit));
	static constexpr std::array<std::wstring_view, 4> PLAIN = {L"con", L"prn", L"aux", L"nul"};
	for (const std::wstring_view device : PLAIN)
		if (lowered == device)
			return true;
	// "com1" to "com9" match; "com0" and the five-character "com10" remain ordinary names.
	if (lowered.size() == 4 && (lowered.compare(0, 3, L"com") == 0 || lowered.compare(0, 3, L"lpt") == 0))
		return lowered[3] >= L'1' && lowered[3] <= L'9';
	return false;
}

bool IsBadCharacter(wchar_t unit)
{
	return unit < 0x20 || unit == 0x7F || unit == L'<' || unit == L'>' || unit == L'"' || unit == L'|' ||
		unit == L'?' || unit == L'*';
}

}  // namespace

ReplayNameFault CheckReplayName(std::wstring_view name)
{
	// Runs over the whole name before the later tests, so "../x" reports Separator, not
	// ParentStep.
	for (const wchar_t unit : name) {
		if (unit == L'/' || unit == L'\\')
			return ReplayNameFault::Separator;
		if (unit == L':')
			return ReplayNameFault::DriveMark;
	}
	if (name.find(L"..") != std::wstring_view::npos)
		return ReplayNameFault::ParentStep;
	for (const wchar_t unit : name)
		if (IsBadCharacter(unit))
			return ReplayNameFault::BadCharacter;
	if (IsDeviceName(name))
		return ReplayNameFault::DeviceName;
	// The limit counts the folder's 8 bytes and an added extension's 4, leaving 115 ASCII
	// characters for a bare name.
	if (Cp949Bytes(LoweredPath(name)) > MAX_REPLAY_PATH_BYTES)
		return ReplayNameFault::TooLong;
	return ReplayNameFault::None;
}

std::wstring ReplayFilePath(std::wstring_view name)
{
	if (CheckReplayName(name) != ReplayNameFault::None)
		return std::wstring();
	return LoweredPath(name);
}

void SetReplayStore(ReplayStore* store)
{
	// Only the pointer is kept: the caller must keep the store alive until another one or null is
	// set.
	Store = store;
}

bool ReplayExists(std::wstring_view name)
{
	const std::wstring path = ReplayFilePath(name);
	return !path.empty() && TheStore().Exists(path);
}

bool SaveReplay(std::wstring_view name)
{
	const std::wstring path = ReplayFilePath(name);
	if (path.empty()) {
		TheStore().RefuseSave();
		return false;
	}
	return TheStore().Save(path);
}

void OpenReplay(const char* name)
{
	const kr::RangeA bytes(name);
	std::wstring wide(kr::textconv::MeasureWideFromCP949(bytes), L'\0');
	// Shrinks the text to the units really written, so no spare NULs reach the name check.
	wide.resize(kr::textconv::ConvertWideFromCP949(bytes, wide.data(), static_cast<std::uint32_t>(wide.size())));
	const std::wstring path = ReplayFilePath(wide);
	if (path.empty())
		TheStore().RefuseOpen();
	else
		TheStore().Open(path);
}
