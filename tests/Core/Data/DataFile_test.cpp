#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/DataFile.h"
#include "Core/TempFolder.h"

using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

void SetLanguage(const char* code)
{
	Config.language = kr::String::FromRangeZ(kr::RangeA(code));
}

// The whole contents behind a handle or a stream, "<none>" when nothing opened.
std::string ContentsOfHandle(const wchar_t* name)
{
	try {
		const kr::FileHandle file = OpenDataFileHandle(name);
		const kr::String bytes = kr::readWholeFile(file.Get());
		return std::string(bytes.Data(), bytes.Count());
	} catch (const kr::FileException&) {
		return "<none>";
	}
}

std::string ContentsOfStream(std::FILE* stream)
{
	if (stream == nullptr) return "<none>";
	std::string text;
	for (int c; (c = std::fgetc(stream)) != EOF;) text.push_back(static_cast<char>(c));
	std::fclose(stream);
	return text;
}

class DataFileTest : public testing::Test {
protected:
	TempFolder folder;
	void SetUp() override { SetLanguage("kr"); }
	void TearDown() override { SetLanguage("kr"); }
};

}  // namespace

TEST_F(DataFileTest, HandleFormTriesLanguageThenCommonThenDataFolder)
{
	EXPECT_EQ(ContentsOfHandle(L"t.dat"), "<none>");
	WriteBytes("kvaro/t.dat", "data");
	EXPECT_EQ(ContentsOfHandle(L"t.dat"), "data");
	WriteBytes("kvaro/common/t.dat", "common");
	EXPECT_EQ(ContentsOfHandle(L"t.dat"), "common");
	WriteBytes("kvaro/kr/t.dat", "kr");
	EXPECT_EQ(ContentsOfHandle(L"t.dat"), "kr");
	WriteBytes("kvaro/en/t.dat", "en");
	SetLanguage("en");
	EXPECT_EQ(ContentsOfHandle(L"t.dat"), "en");
	// A name with a folder keeps it under each place.
	WriteBytes("kvaro/common/sub/u.dat", "sub");
	EXPECT_EQ(ContentsOfHandle(L"sub/u.dat"), "sub");
	EXPECT_EQ(ContentsOfHandle(L"sub\\u.dat"), "sub");
}

TEST_F(DataFileTest, StreamFormCutsTheNameAfterTheLastBackslash)
{
	// "folder\name.dat": the name alone in the two folders, then the whole path unchanged.
	const wchar_t* path = L"folder\\name.dat";
	EXPECT_EQ(ContentsOfStream(OpenDataFile(path, L"rb")), "<none>");
	WriteBytes("folder/name.dat", "unchanged");
	EXPECT_EQ(ContentsOfStream(OpenDataFile(path, L"rb")), "unchanged");
	WriteBytes("kvaro/common/name.dat", "common");
	EXPECT_EQ(ContentsOfStream(OpenDataFile(path, L"rb")), "common");
	WriteBytes("kvaro/kr/name.dat", "kr");
	EXPECT_EQ(ContentsOfStream(OpenDataFile(path, L"rb")), "kr");
	// "kvaro/" + name is no place of the stream form.
	WriteBytes("kvaro/only.dat", "data");
	EXPECT_EQ(ContentsOfStream(OpenDataFile(L"only.dat", L"rb")), "<none>");

	// A forward slash does not separate: the whole path is looked for under both folders.
	const wchar_t* slashed = L"folder/name.dat";
	EXPECT_EQ(ContentsOfStream(OpenDataFile(slashed, L"rb")), "unchanged");
	WriteBytes("kvaro/common/folder/name.dat", "common/folder");
	EXPECT_EQ(ContentsOfStream(OpenDataFile(slashed, L"rb")), "common/folder");
	WriteBytes("kvaro/kr/folder/name.dat", "kr/folder");
	EXPECT_EQ(ContentsOfStream(OpenDataFile(slashed, L"rb")), "kr/folder");

	EXPECT_EQ(OpenDataFile(L"", L"rb"), nullptr);
	EXPECT_EQ(OpenDataFileA("", "rb"), nullptr);
	EXPECT_EQ(OpenDataFile(nullptr, L"rb"), nullptr);
}

TEST_F(DataFileTest, StreamFormsOpenInTheGivenModeAndConvertCP949Paths)
{
	WriteBytes("kvaro/common/lines.txt", "a\r\nb\r\n");
	EXPECT_EQ(ContentsOfStream(OpenDataFile(L"lines.txt", L"rt")), "a\nb\n");
	EXPECT_EQ(ContentsOfStream(OpenDataFile(L"lines.txt", L"rb")), "a\r\nb\r\n");
	EXPECT_EQ(ContentsOfStream(OpenDataFileA("lines.txt", "rt")), "a\nb\n");

	// A Korean file name given in CP949 bytes.
	WriteBytes(std::filesystem::path(L"kvaro/kr/\uB9F5.txt"), "map");
	char cp949[32] = {};
	WideCharToMultiByte(949, 0, L"x\\\uB9F5.txt", -1, cp949, sizeof cp949, nullptr, nullptr);
	EXPECT_EQ(std::strlen(cp949), 8u);
	EXPECT_EQ(ContentsOfStream(OpenDataFileA(cp949, "rb")), "map");
}

// The language setting becomes a folder name; anything but a plain name falls back to "kr".
TEST_F(DataFileTest, LanguageFolderMustBeAPlainName)
{
	WriteBytes("kvaro/kr/t.dat", "kr");
	WriteBytes("kvaro/t.dat", "outside");
	for (const char* language : {"..", "../kvaro", "a/b", "a\\b", "C:", "", "k r"}) {
		SCOPED_TRACE(language);
		SetLanguage(language);
		EXPECT_EQ(ContentsOfHandle(L"t.dat"), "kr");
	}
	struct Case {
		const char* text;
		bool plain;
	};
	const Case cases[] = {{"kr", true}, {"en_US", true}, {"zh-TW", true}, {"JP2", true}, {"", false},
		{"..", false}, {"a.b", false}, {"a/b", false}, {"a b", false}, {"\xEA\xB5\xB4", false},
		{"abcdefghijklmnopqrstuvwxyz0123456", false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(IsPlainFolderName(kr::RangeA(c.text)), c.plain);
	}
}

// Names that would leave the game folder are refused even where such a file exists.
TEST_F(DataFileTest, NamesThatClimbOutAreRefused)
{
	WriteBytes("kvaro/secret.dat", "secret");
	WriteBytes("secret.dat", "secret");
	for (const wchar_t* name : {L"../secret.dat", L"..\\secret.dat", L"sub/../../secret.dat", L"/secret.dat",
			 L"\\secret.dat", L"C:secret.dat", L"..", L""}) {
		SCOPED_TRACE(testing::Message() << std::string(name, name + std::wcslen(name)));
		EXPECT_EQ(ContentsOfHandle(name), "<none>");
	}
	for (const wchar_t* path : {L"..\\..\\secret.dat", L"x\\..", L"../kvaro/secret.dat", L"C:\\secret.dat",
			 L"\\secret.dat"}) {
		SCOPED_TRACE(testing::Message() << std::string(path, path + std::wcslen(path)));
		EXPECT_EQ(ContentsOfStream(OpenDataFile(path, L"rb")), "<none>");
	}
	// A path that leaves the game folder is never opened as given, but its base name is still
	// looked for in the two folders, as for the artist's paths stored in model files.
	WriteBytes("kvaro/common/secret.dat", "common");
	for (const wchar_t* path : {L"..\\..\\secret.dat", L"C:\\art\\secret.dat", L"\\secret.dat", L"../x\\secret.dat"}) {
		SCOPED_TRACE(testing::Message() << std::string(path, path + std::wcslen(path)));
		EXPECT_EQ(ContentsOfStream(OpenDataFile(path, L"rb")), "common");
	}
	char cp949[] = "D:\\art\\secret.dat";
	EXPECT_EQ(ContentsOfStream(OpenDataFileA(cp949, "rb")), "common");

	// ".." inside a longer name is an ordinary name.
	WriteBytes("kvaro/common/a..b", "dots");
	EXPECT_EQ(ContentsOfHandle(L"a..b"), "dots");
}

TEST_F(DataFileTest, ReadDataFileBytesReadsWholeFilesAndEmptyOnesAsEmpty)
{
	EXPECT_THROW(ReadDataFileBytes(L"strtbl.dat"), kr::FileException);
	WriteBytes("kvaro/common/strtbl.dat", "");
	EXPECT_EQ(ReadDataFileBytes(L"strtbl.dat").Count(), 0u);
	const std::string big(70000, 'z');
	WriteBytes("kvaro/kr/strtbl.dat", big);
	const kr::String bytes = ReadDataFileBytes(L"strtbl.dat");
	EXPECT_EQ(std::string(bytes.Data(), bytes.Count()), big);
	// The handle was closed: the file can go.
	EXPECT_TRUE(DeleteFileW(L"kvaro/kr/strtbl.dat"));
}
