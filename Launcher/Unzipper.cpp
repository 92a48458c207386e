#include "Unzipper.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include <minizip/unzip.h>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrShell.h"
#include "Core/Util/TextConv.h"
#include "LauncherPaths.h"
#include "Logger.h"
#include "TemporaryFiles.h"

namespace kr {
namespace {

constexpr const char* LOG_NAME = "zip";

// minizip's file functions over UTF-16 paths.
voidpf ZCALLBACK ZipOpen(voidpf, const void* filename, int mode)
{
	if (filename == nullptr) return nullptr;
	const wchar_t* fileMode = nullptr;
	if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ) fileMode = L"rb";
	else if (mode & ZLIB_FILEFUNC_MODE_EXISTING) fileMode = L"r+b";
	else if (mode & ZLIB_FILEFUNC_MODE_CREATE) fileMode = L"wb";
	if (fileMode == nullptr) return nullptr;
	return _wfopen(static_cast<const wchar_t*>(filename), fileMode);
}

uLong ZCALLBACK ZipRead(voidpf, voidpf stream, void* buffer, uLong size)
{
	return static_cast<uLong>(std::fread(buffer, 1, size, static_cast<FILE*>(stream)));
}

uLong ZCALLBACK ZipWrite(voidpf, voidpf stream, const void* buffer, uLong size)
{
	return static_cast<uLong>(std::fwrite(buffer, 1, size, static_cast<FILE*>(stream)));
}

ZPOS64_T ZCALLBACK ZipTell(voidpf, voidpf stream)
{
	return static_cast<ZPOS64_T>(_ftelli64(static_cast<FILE*>(stream)));
}

long ZCALLBACK ZipSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
	int fileOrigin;
	switch (origin) {
	case ZLIB_FILEFUNC_SEEK_SET: fileOrigin = SEEK_SET; break;
	case ZLIB_FILEFUNC_SEEK_CUR: fileOrigin = SEEK_CUR; break;
	case ZLIB_FILEFUNC_SEEK_END: fileOrigin = SEEK_END; break;
	default: return -1;
	}
	return _fseeki64(static_cast<FILE*>(stream), static_cast<__int64>(offset), fileOrigin) == 0 ? 0 : -1;
}

int ZCALLBACK ZipClose(voidpf, voidpf stream)
{
	return std::fclose(static_cast<FILE*>(stream));
}

int ZCALLBACK ZipError(voidpf, voidpf stream)
{
	return std::ferror(static_cast<FILE*>(stream));
}

// An existing file that cannot be opened for writing (a running program holds it, it is
// read-only, or a folder has its name): the old installer could not recreate it either.
bool CannotBeReplaced(const std::wstring& path)
{
	if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
	HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (probe == INVALID_HANDLE_VALUE) return true;
	CloseHandle(probe);
	return false;
}

// Moves the complete temporary over the file; a file that cannot be replaced is moved into
// "junk" first (and once more when the move itself was refused). False with the system's
// error when the new file could not be put in place.
bool PutInPlace(const std::wstring& temporary, const std::wstring& path)
{
	bool junked = false;
	if (CannotBeReplaced(path)) {
		moveToJunk(path.c_str());
		junked = true;
	}
	if (ReplaceWithTemporary(temporary, path)) return true;
	const DWORD error = GetLastError();
	if (junked || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
		SetLastError(error);
		return false;
	}
	moveToJunk(path.c_str());
	return ReplaceWithTemporary(temporary, path);
}

bool EndsWithSeparator(const std::wstring& path)
{
	return !path.empty() && (path.back() == L'/' || path.back() == L'\\');
}

// A file name whose last part is made only of dots and spaces (".", " ", "sub/. ") names the
// folder that holds it once the file system drops them: creating the file fails, and the
// step for a file that cannot be replaced would move that whole folder into "junk".
bool NamesItsFolder(const std::wstring& name)
{
	const std::size_t lastSeparator = name.find_last_of(L"/\\");
	const std::size_t start = lastSeparator == std::wstring::npos ? 0 : lastSeparator + 1;
	return name.find_first_not_of(L". ", start) == std::wstring::npos;
}

}  // namespace

zlib_filefunc64_def zipFileFunctions = {ZipOpen, ZipRead, ZipWrite, ZipTell, ZipSeek, ZipClose, ZipError, nullptr};

bool Unzipper::Open(const wchar_t* path)
{
	archive = unzOpen2_64(path, &zipFileFunctions);
	return archive != nullptr;
}

int Unzipper::ExtractAll(const wchar_t* folder)
{
	unz_global_info64 global;
	const int status = unzGetGlobalInfo64(archive, &global);
	if (status != UNZ_OK) return status;
	for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
		const int result = ExtractCurrentFile(folder);
		if (result != 0) return result;
		if (i + 1 < global.number_entry) unzGoToNextFile(archive);
	}
	return 0;
}

int Unzipper::ExtractCurrentFile(const wchar_t* folder)
{
	// 1. The entry's information and name.
	unz_file_info64 info;
	char name[UNZIP_NAME_BYTES];
	const int status = unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
	if (status != UNZ_OK) {
		Logger::Write(LOG_NAME, RangeA("ExtractCurrentFile -> unzGetCurrentFileInfo failed"));
		return status;
	}
	// A name that did not fit was cut by minizip: refuse it rather than write a different file.
	if (info.size_filename >= UNZIP_NAME_BYTES) return UNZIP_REFUSED_NAME;

	// 2. The full path; names that would leave the target folder are refused before anything
	// is written for them.
	const TempWString wideName = toWideCP949(name);
	const std::wstring entryName(wideName.Data(), wideName.Count());
	if (!IsSafeRelativeName(entryName)) return UNZIP_REFUSED_NAME;
	if (!entryName.empty() && !EndsWithSeparator(entryName) && NamesItsFolder(entryName)) return UNZIP_REFUSED_NAME;
	const std::wstring fullPath = std::wstring(folder) + entryName;
	Logger::Write(LOG_NAME, RangeW(fullPath.data(), fullPath.size()));

	// 3. A folder entry.
	if (fullPath.empty() || EndsWithSeparator(fullPath)) {
		CreateDirectoryW(fullPath.c_str(), nullptr);
		return 0;
	}

	// 4. The entry's data.
	const int opened = unzOpenCurrentFile(archive);
	if (opened != UNZ_OK) {
		Logger::Write(LOG_NAME, RangeA("unzOpenCurrentFile"));
		return opened;
	}

	// 5. The data goes into a temporary beside the file (folders made on demand), so that the
	// old file stays whole until the new one is complete.
	std::wstring temporary;
	HANDLE file = CreateTemporaryBeside(fullPath, temporary);
	if (file == INVALID_HANDLE_VALUE) {
		const std::size_t lastSeparator = fullPath.find_last_of(L"/\\");
		createFolders(fullPath.substr(0, lastSeparator == std::wstring::npos ? 0 : lastSeparator).c_str());
		file = CreateTemporaryBeside(fullPath, temporary);
	}
	if (file == INVALID_HANDLE_VALUE) {
		const DWORD error = GetLastError();
		unzCloseCurrentFile(archive);
		return static_cast<int>(error);
	}

	// 6. The data. A copy that fails leaves the old file as it was and no temporary.
	int result = CopyCurrentFile(file);
	// A damaged entry whose data inflated without error still fails its checksum here.
	const int closed = unzCloseCurrentFile(archive);
	if (result == 0 && closed == UNZ_CRCERROR) result = closed;
	if (result != 0) {
		DeleteFileW(temporary.c_str());
		return result;
	}

	// 7. The new file in the old one's place, then the archive's time stamp.
	if (!PutInPlace(temporary, fullPath)) {
		const DWORD error = GetLastError();
		Logger::Printf(LOG_NAME, "error %d: create file failed", static_cast<int>(error));
		DeleteFileW(temporary.c_str());
		return static_cast<int>(error != 0 ? error : ERROR_ACCESS_DENIED);
	}
	setFileTimeFromDos(fullPath.c_str(), static_cast<std::uint32_t>(info.dosDate));
	return 0;
}

int Unzipper::CopyCurrentFile(void* file)
{
	TempString buffer = TempString::InitSized(UNZIP_COPY_BYTES, UNZIP_COPY_BYTES);
	int result;
	for (;;) {
		result = unzReadCurrentFile(archive, buffer.Data(), UNZIP_COPY_BYTES);
		if (result < 0) {
			Logger::Printf(LOG_NAME, "error %d: unzReadCurrentFile failed", result);
			break;
		}
		if (result == 0) break;
		DWORD written = 0;
		if (!::WriteFile(file, buffer.Data(), static_cast<DWORD>(result), &written, nullptr) || written != static_cast<DWORD>(result)) {
			const DWORD error = GetLastError();
			result = error != 0 ? static_cast<int>(error) : static_cast<int>(ERROR_WRITE_FAULT);
			break;
		}
	}
	// The data must be on the disk before the file takes the old one's place.
	if (result == 0) {
		if (!FinishTemporary(file)) {
			const DWORD error = GetLastError();
			result = error != 0 ? static_cast<int>(error) : static_cast<int>(ERROR_WRITE_FAULT);
		}
	} else {
		CloseHandle(file);
	}
	return result;
}

void Unzipper::Close()
{
	if (archive == nullptr) return;
	unzCloseCurrentFile(archive);
	unzClose(archive);
	archive = nullptr;
}

bool setFileTimeFromDos(const wchar_t* path, std::uint32_t dosDateTime)
{
	FILETIME local;
	FILETIME utc;
	if (!DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16), static_cast<WORD>(dosDateTime & 0xFFFFu), &local)) return false;
	if (!LocalFileTimeToFileTime(&local, &utc)) return false;
	HANDLE file = CreateFileW(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (file == INVALID_HANDLE_VALUE) return false;
	const bool set = SetFileTime(file, &utc, nullptr, &utc) != FALSE;
	CloseHandle(file);
	return set;
}

}  // namespace kr
