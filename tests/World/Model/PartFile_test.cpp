// The part files (".xfi"): slots by number and by name with their mount matrices, the
// action table and its lookups, the mount lookup by child slot, the part file's name, and
// truncated and hostile files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "World/Model/GxDescTestSupport.h"

using namespace gxdesc_test;
using gxdesc_writer::Matrix;
using gxdesc_writer::PartFile;
using gxdesc_writer::RowTranslation;
using gxdesc_writer::WriteTextFile;
using gxdesc_writer::WriteXfi;

namespace {

class PartFiles : public Fixture {
protected:
	void TearDown() override
	{
		record.Reset();
		Fixture::TearDown();
	}
	GXDesc record;
};

std::vector<Matrix> Placements(int n)
{
	std::vector<Matrix> out;
	for (int i = 0; i < n; ++i)
		out.push_back(RowTranslation(static_cast<float>(i + 1), 0.5f * static_cast<float>(i), -1.0f));
	return out;
}

// The translation of stored matrix i, which the reader keeps in the fourth column.
void ExpectPlacement(const float* m, int i)
{
	ASSERT_NE(m, nullptr);
	EXPECT_FLOAT_EQ(m[3], static_cast<float>(i + 1));
	EXPECT_FLOAT_EQ(m[7], 0.5f * static_cast<float>(i));
	EXPECT_FLOAT_EQ(m[11], -1.0f);
	EXPECT_FLOAT_EQ(m[12], 0.0f);
	EXPECT_FLOAT_EQ(m[15], 1.0f);
}

}  // namespace

TEST_F(PartFiles, SlotsMatricesAndActions)
{
	struct Case {
		const char* name;
		std::string text;
		std::int32_t slot, mounts, actions;
		size_t dialogs;
	};
	const std::vector<std::array<int, 3>> two = {{0, 0, 30}, {5, 31, 45}};
	const Case cases[] = {
		// a body by number has five matrices and no count in the file
		{"body by number", WriteXfi({"1", {}, Placements(5), two, {}}), 1, 5, 2, 0},
		// a named body gives its count: the sixth matrix places the front
		{"body by name", WriteXfi({"body", 6, Placements(6), two, {}}), 1, 6, 2, 0},
		{"shoulder", WriteXfi({"lshd", 1, Placements(1), two, {}}), 5, 1, 2, 0},
		{"names in any case", WriteXfi({"LEGS", 1, Placements(1), {}, {}}), 0, 1, 0, 0},
		{"no slot", WriteXfi({"-1", {}, {}, two, {}}), -1, 0, 2, 0},
		{"an unknown name", WriteXfi({"wing", {}, {}, two, {}}), -1, 0, 2, 0},
		// a number outside the slots: the dialog, then the actions
		{"slot 12", WriteXfi({"12", {}, {}, two, {}}), -1, 0, 2, 1},
		{"empty slot text", WriteXfi({"", {}, {}, two, {}}), -1, 0, 2, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		DialogCapture::Texts().clear();
		WriteTextFile("part.xfi", c.text);
		EXPECT_TRUE(record.ReadXfi("part.xfi"));
		EXPECT_EQ(record.slot, c.slot);
		EXPECT_EQ(record.mountCount, c.mounts);
		EXPECT_EQ(record.actionCount, c.actions);
		for (int i = 0; i < c.mounts; ++i)
			ExpectPlacement(record.mounts[i].m, i);
		if (c.actions == 2) {
			EXPECT_EQ(record.actions[1].action, 5);
			EXPECT_EQ(record.actions[1].first, 31);
			EXPECT_EQ(record.actions[1].last, 45);
		}
		ASSERT_EQ(DialogCapture::Texts().size(), c.dialogs);
		if (c.dialogs != 0) {
			EXPECT_NE(DialogCapture::Texts()[0].find(L"bad part slot"), std::wstring::npos);
		}
	}
}

TEST_F(PartFiles, ActionLookups)
{
	std::int32_t first = -7, last = -7;
	EXPECT_FALSE(record.GetActionFrames(0, first, last));  // no table: nothing written
	EXPECT_EQ(first, -7);
	WriteTextFile("part.xfi", WriteXfi({"-1", {}, {}, {{0, 0, 30}, {5, 31, 45}, {5, 50, 60}}, {}}));
	ASSERT_TRUE(record.ReadXfi("part.xfi"));
	EXPECT_TRUE(record.GetActionFrames(5, first, last));  // the first record of the action
	EXPECT_EQ(first, 31);
	EXPECT_EQ(last, 45);
	EXPECT_FALSE(record.GetActionFrames(9, first, last));  // not there: the first record's range
	EXPECT_EQ(first, 0);
	EXPECT_EQ(last, 30);
}

TEST_F(PartFiles, MountsByChildSlot)
{
	struct Case {
		const char* name;
		PartFile part;
		std::vector<std::pair<std::int32_t, int>> mounts;  // child slot, matrix or -1
	};
	const Case cases[] = {
		{"legs", {"legs", 1, Placements(1), {}, {}}, {{1, 0}, {2, -1}, {0, -1}}},
		{"body", {"body", 6, Placements(6), {}, {}}, {{2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {8, -1}, {1, -1}}},
		{"body of five", {"1", {}, Placements(5), {}, {}}, {{6, 4}, {7, -1}}},
		{"left shoulder", {"lshd", 1, Placements(1), {}, {}}, {{8, 0}, {9, -1}}},
		{"right shoulder", {"rshd", 1, Placements(1), {}, {}}, {{9, 0}, {8, -1}}},
		{"arm", {"larm", 2, Placements(2), {}, {}}, {{2, -1}, {3, -1}}},
		{"no slot", {"-1", {}, {}, {}, {}}, {{1, -1}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		WriteTextFile("part.xfi", WriteXfi(c.part));
		ASSERT_TRUE(record.ReadXfi("part.xfi"));
		for (const auto& [child, matrix] : c.mounts) {
			SCOPED_TRACE(child);
			const float* m = record.MountMatrix(child);
			if (matrix < 0) {
				EXPECT_EQ(m, nullptr);
			}
			else
				ExpectPlacement(m, matrix);
		}
	}
}

TEST_F(PartFiles, TruncatedAndHostileFilesAreRefused)
{
	// "body,", "2,", two matrix lines, "2,", two action lines.
	const std::string whole = WriteXfi({"body", 2, Placements(2), {{0, 0, 30}, {5, 31, 45}}, {}});
	const auto lines = [&whole](int n) {
		size_t at = 0;
		for (int i = 0; i < n; ++i)
			at = whole.find('\n', at) + 1;
		return whole.substr(0, at);
	};
	// Thirteen numbers of the second matrix: the file could hold two matrices.
	const std::string secondMatrixCut = lines(3) + "1,0,0,0,0,1,0,0,0,0,1,0,2,";
	struct Case {
		const char* name;
		std::string text;
		std::int32_t mounts, actions;
	};
	const Case cases[] = {
		{"cut in the second matrix", secondMatrixCut, 2, 0},
		{"no action count", lines(4), 2, 0},
		{"cut in the actions", whole.substr(0, whole.size() - 4), 2, 2},
		{"negative matrix count", "body,-3,0,", 0, 0},
		{"matrix count beyond the file", "body,100000000,1,2,3,", 0, 0},
		{"negative action count", "-1,-5,", 0, 0},
		{"action count beyond the file", "-1,99999999,0,0,30,", 0, 0},
		{"slot text without comma", std::string(10, 'x'), 0, 0},
		{"slot text too long", std::string(300, 'x') + ",0,", 0, 0},
		{"empty file", "", 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		WriteTextFile("part.xfi", c.text);
		EXPECT_FALSE(record.ReadXfi("part.xfi"));
		EXPECT_EQ(record.mountCount, c.mounts);
		EXPECT_EQ(record.actionCount, c.actions);
		if (c.mounts == 0) {
			EXPECT_EQ(record.mounts, nullptr);
		}
		if (c.actions == 0) {
			EXPECT_EQ(record.actions, nullptr);
		}
	}
	// What was read stays; what was not is zero.
	WriteTextFile("part.xfi", secondMatrixCut);
	EXPECT_FALSE(record.ReadXfi("part.xfi"));
	ASSERT_EQ(record.mountCount, 2);
	ExpectPlacement(record.mounts[0].m, 0);
	const float* cut = record.mounts[1].m;
	EXPECT_EQ(cut[0], 1.0f);
	EXPECT_EQ(cut[5], 1.0f);
	EXPECT_EQ(cut[10], 1.0f);
	EXPECT_EQ(cut[3], 2.0f);
	for (int i : {7, 11, 15})
		EXPECT_EQ(cut[i], 0.0f) << i;
	WriteTextFile("part.xfi", whole.substr(0, whole.size() - 4));
	EXPECT_FALSE(record.ReadXfi("part.xfi"));
	ASSERT_EQ(record.actionCount, 2);
	EXPECT_EQ(record.actions[1].action, 5);
	EXPECT_EQ(record.actions[1].first, 31);
	EXPECT_EQ(record.actions[1].last, 0);
	EXPECT_FALSE(record.ReadXfi("missing.xfi"));
	EXPECT_TRUE(DialogCapture::Texts().empty());
}

TEST_F(PartFiles, ThePartFileOfAModel)
{
	WriteTextFile("tank.xfi", WriteXfi({"legs", 1, Placements(1), {{0, 0, 10}}, {}}));
	WriteTextFile("arm.xfi", WriteXfi({"larm", 0, {}, {}, {}}));
	struct Case {
		const char* model;
		bool named;          // a part file name was formed
		std::int32_t slot;   // what was read
		const wchar_t* dialog;
	};
	const Case cases[] = {
		{"tank.1.gx", true, 0, nullptr},  // up to the first "."
		{"TANK.GX", true, 0, nullptr},
		{"..\\..\\elsewhere\\arm.gx", true, 2, nullptr},  // the base name only
		{"models/arm.gx", true, 2, nullptr},
		{"noext", false, -1, nullptr},
		{"ghost.gx", true, -1, L"XFI Load Error(ghost.xfi)."},
		{"ghost.bmp", true, -1, nullptr},  // sprites need no part file
		{"ghost.TGA", true, -1, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.model);
		DialogCapture::Texts().clear();
		record.Reset();
		LightDesc light;
		record.SetLight(&light);
		EXPECT_EQ(LoadXfi(c.model, record), c.named);
		EXPECT_EQ(record.slot, c.slot);
		if (c.named) {
			EXPECT_EQ(record.light, nullptr);  // the part file read drops the light
		}
		if (c.dialog == nullptr) {
			EXPECT_TRUE(DialogCapture::Texts().empty());
		} else {
			ASSERT_EQ(DialogCapture::Texts().size(), 1u);
			EXPECT_NE(DialogCapture::Texts()[0].find(c.dialog), std::wstring::npos);
		}
	}
}
