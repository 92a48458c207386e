// The part-description table: the line format and its escapes, the buffered line reader
// with its line ends and its limit, the start-up loader over real files, and the lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Shell/ErrorDialog.h"
#include "Core/TempFolder.h"
#include "Core/Util/KrExceptions.h"
#include "Screens/Items/PartDescriptions.h"
#include "Screens/Items/PartDescriptionFixture.h"

using partdesc_fixture::FileBytes;
using partdesc_fixture::Line;

namespace {

kr::RangeW W(const std::wstring& text) { return kr::RangeW(text.data(), text.size()); }

PartDescriptionTable TableOf(const std::string& bytes)
{
	PartDescriptionTable table;
	table.Reset();
	table.AddLine(kr::RangeA(bytes.data(), bytes.size()));
	return table;
}

// A byte source that hands out at most `step` bytes a refill.
struct Source {
	std::string bytes;
	std::size_t at = 0;
	std::uint32_t step = 1u << 20;

	static std::uint32_t Refill(void* context, char* buffer, std::uint32_t capacity)
	{
		auto& s = *static_cast<Source*>(context);
		const std::size_t n = std::min<std::size_t>({capacity, s.step, s.bytes.size() - s.at});
		std::memcpy(buffer, s.bytes.data() + s.at, n);
		s.at += n;
		return static_cast<std::uint32_t>(n);
	}
};

std::vector<std::string> LinesOf(const std::string& bytes, std::uint32_t step)
{
	Source source{bytes, 0, step};
	auto reader = std::make_unique<PartDescriptionLineReader>(&source, &Source::Refill);
	std::vector<std::string> lines;
	kr::RangeA line;
	while (reader->NextLine(line))
		lines.emplace_back(line.from, line.to);
	return lines;
}

std::vector<std::wstring> Captured;
int Capture(CapturedDialog, const wchar_t* text)
{
	Captured.emplace_back(text);
	return ERROR_DIALOG_CLOSE;
}

}  // namespace

TEST(PartDescriptions, LinesFillTheirEntries)
{
	struct Case {
		const char* what;
		std::vector<Line> lines;
		std::int32_t number;
		std::wstring name;
		const wchar_t* line0;  // null: no entry
		const wchar_t* line1;
	};
	const Case cases[] = {
		{"an escaped line feed", {{"3", "0", "Name", "one\\ntwo"}}, 2, L"Name", L"one\ntwo", L""},
		{"two pieces make one line", {{"3", "1", "Name", "A"}, {"3", "1", "Name", "B"}}, 2, L"Name", L"", L"AB"},
		{"index 5 is line 1", {{"3", "5", "Name", "x"}}, 2, L"Name", L"", L"x"},
		{"N = 1 is skipped", {{"1", "0", "Name", "x"}}, 0, L"Name", nullptr, nullptr},
		{"an empty name is skipped", {{"3", "0", "", "x"}}, 2, L"", nullptr, nullptr},
		{"a comment is dropped, the space kept", {{"3", "0", "Name", "text //note"}}, 2, L"Name", L"text ", L""},
		{"a missing text field", {Line::Raw("7\t0\tShort")}, 6, L"Short", L"", L""},
		{"TABs in the text stay", {{"3", "0", "Name", "a\tb"}}, 2, L"Name", L"a\tb", L""},
		{"a Korean name", {{"9", "0", "\xB0\xA1", "x"}}, 8, L"\xAC00", L"x", L""},
		{"another number is another entry", {{"4", "0", "Name", "x"}}, 2, L"Name", nullptr, nullptr},
		{"another name is another entry", {{"3", "0", "Name2", "x"}}, 2, L"Name", nullptr, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		PartDescriptionTable table;
		table.Reset();
		for (const Line& line : c.lines) {
			const std::string bytes = partdesc_fixture::LineBytes(line);
			table.AddLine(kr::RangeA(bytes.data(), bytes.size()));
		}
		const PartDescription* found = table.Find(c.number, W(c.name));
		if (c.line0 == nullptr) {
			EXPECT_EQ(found, nullptr);
			continue;
		}
		ASSERT_NE(found, nullptr);
		EXPECT_EQ(found->lines[0], c.line0);
		EXPECT_EQ(found->lines[1], c.line1);
	}
}

TEST(PartDescriptions, EscapesDecode)
{
	struct Case {
		std::string text;
		std::wstring expected;
	};
	const Case cases[] = {
		{"a\\rb\\tc", L"a\rb\tc"},
		{"\\m", L"\x11\x04"},
		{"\\v", L"\x11\x01"},
		{"\\\\", L"\\"},
		{"\\q", L"q"},
		{"end\\", L"end"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(DecodePartDescriptionText(kr::RangeA(c.text.data(), c.text.size())), c.expected);
	}
	// 0xB0 0x5C: the backslash is the second byte of a two-byte character, so it starts no
	// escape and the n after it stays plain text.
	const std::string pair = "\xB0\x5Cn";
	const std::wstring got = DecodePartDescriptionText(kr::RangeA(pair.data(), pair.size()));
	ASSERT_FALSE(got.empty());
	EXPECT_EQ(got.back(), L'n');
	EXPECT_EQ(got.find(L'\n'), std::wstring::npos);
}

TEST(PartDescriptions, TheReaderSplitsEveryLineEnd)
{
	const std::string bytes = "a\r\nb\nc\rd\r\re";
	const std::vector<std::string> expected = {"a", "b", "c", "d", "", "e"};
	for (std::uint32_t step : {1u, 2u, 3u, 8192u}) {
		SCOPED_TRACE(step);
		EXPECT_EQ(LinesOf(bytes, step), expected);
	}
	// A CR LF pair split by a refill is one line end.
	std::string split(PartDescriptionLineReader::BUFFER_SIZE - 1, 'x');
	split += "\r\nnext";
	const auto lines = LinesOf(split, 1u << 20);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[1], "next");
}

TEST(PartDescriptions, ALineThatFillsTheBufferIsTooBig)
{
	const std::uint32_t size = PartDescriptionLineReader::BUFFER_SIZE;
	// Lines shorter than the buffer pass, across as many refills as they take.
	const std::string fits = std::string(size - 1, 'y') + "\n" + std::string(size - 1, 'z');
	const auto lines = LinesOf(fits, 1000);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[1].size(), size - 1);
	for (const std::string& tooLong : {std::string(size, 'y'), std::string(size + 10, 'y') + "\n"}) {
		SCOPED_TRACE(tooLong.size());
		EXPECT_THROW(LinesOf(tooLong, 1000), kr::TooBigException);
	}
}

TEST(PartDescriptions, TruncatedAndOverLongFieldsAreKeptWithinTheLine)
{
	// A file cut inside a line, inside a two-byte character or after a lone backslash: the
	// last line is read as far as it goes.
	const std::string whole = FileBytes({{"3", "0", "Name", "\xB0\xA1\xB3\xAA"}}, "\r\n", false);
	for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
		SCOPED_TRACE(cut);
		PartDescriptionTable table;
		table.Reset();
		Source source{whole.substr(0, cut)};
		auto reader = std::make_unique<PartDescriptionLineReader>(&source, &Source::Refill);
		ReadPartDescriptions(*reader, table);
		EXPECT_LE(table.Size(), 1u);
	}
	// A name and a text far longer than any item's are stored as they are.
	const std::string longName(3000, 'N');
	const std::string longText(5000, 'T');
	const PartDescriptionTable table = TableOf(partdesc_fixture::LineBytes({"3", "0", longName, longText}));
	const std::wstring wideName(longName.begin(), longName.end());
	const PartDescription* found = table.Find(2, W(wideName));
	ASSERT_NE(found, nullptr);
	EXPECT_EQ(found->lines[0].size(), longText.size());
	// A number past 32 bits wraps as the integer parser gives it, without harm.
	const PartDescriptionTable wrapped = TableOf("99999999999\t0\tName\tx");
	EXPECT_EQ(wrapped.Size(), 1u);
}

TEST(PartDescriptions, TheLoaderReadsTheFileAndLookupsFindIt)
{
	testing_support::TempFolder folder;
	testing_support::WriteBytes("kvaro/common/ztpartdesc.dat",
		FileBytes({{"3", "0", "Name", "first\\nsecond"}, Line::Raw("// a comment line"),
			{"3", "1", "Name", "more"}, {"1", "0", "Skipped", "x"}}, "\n", false));
	Captured.clear();
	SetDialogCaptureHook(&Capture);
	LoadPartDescriptions();
	SetDialogCaptureHook(nullptr);
	EXPECT_TRUE(Captured.empty());
	const PartDescription* found = FindPartDescription(2, L"Name");
	ASSERT_NE(found, nullptr);
	EXPECT_EQ(found->lines[0], L"first\nsecond");
	EXPECT_EQ(found->lines[1], L"more");
	EXPECT_EQ(FindPartDescription(3, L"Name"), nullptr);
	EXPECT_EQ(FindPartDescription(0, L"Skipped"), nullptr);
	EXPECT_EQ(PartDescriptions.Size(), 1u);
	// The layout values and the colours with red and blue exchanged.
	EXPECT_EQ(DescriptionLayout.offset, -3);
	EXPECT_EQ(DescriptionColour1(), 0xFF20EE87u);
	EXPECT_EQ(DescriptionColour2(), 0xFFE4F85Au);
}

TEST(PartDescriptions, AMissingFileShowsOneErrorAndLeavesTheTableEmpty)
{
	testing_support::TempFolder folder;
	testing_support::WriteBytes("kvaro/common/other.dat", "x");
	PartDescriptions.Reset();
	PartDescriptions.AddLine(kr::RangeA("3\t0\tOld\tx"));
	Captured.clear();
	SetDialogCaptureHook(&Capture);
	LoadPartDescriptions();
	SetDialogCaptureHook(nullptr);
	EXPECT_EQ(Captured.size(), 1u);
	EXPECT_EQ(PartDescriptions.Size(), 0u);
	EXPECT_EQ(FindPartDescription(2, L"Old"), nullptr);
}

TEST(PartDescriptions, ALongLineInTheFileEndsTheReadingWithAnError)
{
	testing_support::TempFolder folder;
	testing_support::WriteBytes("kvaro/common/ztpartdesc.dat", "3\t0\tName\tok\r\n" +
		std::string(PartDescriptionLineReader::BUFFER_SIZE + 5, 'x') + "\r\n4\t0\tLater\tx\r\n");
	Captured.clear();
	SetDialogCaptureHook(&Capture);
	EXPECT_NO_THROW(LoadPartDescriptions());
	SetDialogCaptureHook(nullptr);
	ASSERT_EQ(Captured.size(), 1u);
	EXPECT_EQ(Captured[0], PART_DESCRIPTION_LINE_TOO_LONG);
	EXPECT_NE(FindPartDescription(2, L"Name"), nullptr) << "the lines before it are kept";
	EXPECT_EQ(FindPartDescription(3, L"Later"), nullptr);
}
