// The part files (".xfi") of the models: which robot part slot a model fills, the mount
// matrices where child parts sit on it, and the key-frame ranges of its actions. The file
// is text read with C stream rules: a slot word or number, then numbers each followed by a
// comma.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/Data/DataFile.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/ErrorDialog.h"
#include "World/Model/GXDesc.h"

namespace {

constexpr std::size_t SLOT_TEXT_LIMIT = 255;
constexpr std::uint32_t BAD_SLOT_TEXT = 1007;
// The fewest bytes a matrix ("0," sixteen times) and an action ("0,0,0,") take in a file:
// counts beyond what the file could hold are refused before anything is allocated.
constexpr long MATRIX_MIN_BYTES = 32;
constexpr long ACTION_MIN_BYTES = 6;

struct SlotName {
	const char* name;
	std::int32_t fixedMatrices;  // the count when the file gives the slot by number
};
constexpr SlotName SLOTS[PART_SLOT_COUNT] = {
	{"legs", 1}, {"body", 5}, {"larm", 0}, {"rarm", 0}, {"top", 0},
	{"lshd", 0}, {"rshd", 0}, {"front", 0}, {"lshd_addon", 0}, {"rshd_addon", 0},
};

char LowerAscii(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const char* a, const char* b)
{
	for (; *a != '\0' && *b != '\0'; ++a, ++b) {
		if (LowerAscii(*a) != LowerAscii(*b))
			return false;
	}
	return *a == *b;
}

// An open file, closed once.
class Stream {
public:
	explicit Stream(std::FILE* f) : file(f) {}
	~Stream()
	{
		if (file != nullptr)
			std::fclose(file);
	}
	Stream(const Stream&) = delete;
	Stream& operator=(const Stream&) = delete;
	std::FILE* file;
};

// The bytes of the file, measured before reading; -1 when the stream cannot tell.
long FileSize(std::FILE* file)
{
	if (std::fseek(file, 0, SEEK_END) != 0)
		return -1;
	const long size = std::ftell(file);
	if (std::fseek(file, 0, SEEK_SET) != 0)
		return -1;
	return size;
}

// The slot text: every byte up to the first comma, which is consumed. False when the
// file ends first or the text is longer than the buffer holds.
bool ReadSlotText(std::FILE* file, char (&text)[SLOT_TEXT_LIMIT + 1])
{
	std::size_t n = 0;
	for (;;) {
		const int c = std::fgetc(file);
		if (c == EOF)
			return false;
		if (c == ',')
			break;
		if (n == SLOT_TEXT_LIMIT)
			return false;
		text[n++] = static_cast<char>(c);
	}
	text[n] = '\0';
	return true;
}

// A slot given by number or by name; -1 for a name no slot has.
std::int32_t SlotOf(const char* text, bool& byNumber)
{
	byNumber = text[0] == '-' || (text[0] >= '0' && text[0] <= '9');
	if (byNumber) {
		const long value = std::strtol(text, nullptr, 10);
		return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<std::int32_t>(value);
	}
	for (std::int32_t s = 0; s < PART_SLOT_COUNT; ++s) {
		if (EqualNoCase(text, SLOTS[s].name))
			return s;
	}
	return NO_PART_SLOT;
}

bool ReadInt(std::FILE* file, std::int32_t& value)
{
	int v = 0;
	if (std::fscanf(file, "%d,", &v) != 1)
		return false;
	value = v;
	return true;
}

// A count the rest of the file can hold at least at minBytes per item.
bool CountFits(std::int32_t count, long fileSize, long minBytes)
{
	return count >= 0 && fileSize >= 0 && static_cast<long long>(count) * minBytes <= fileSize;
}

// The part file's name: the base name of the model up to and including its first ".",
// then "xfi". Empty when the model name has no ".".
std::string PartFileName(const char* modelFileName, bool& sprite)
{
	const char* base = modelFileName;
	for (const char* p = modelFileName; *p != '\0'; ++p) {
		if (*p == '\\' || *p == '/')
			base = p + 1;
	}
	const char* dot = std::strchr(base, '.');
	sprite = false;
	if (dot == nullptr)
		return std::string();
	sprite = EqualNoCase(dot + 1, "bmp") || EqualNoCase(dot + 1, "tga");
	return std::string(base, dot + 1) + "xfi";
}

}  // namespace

bool GXDesc::ReadXfi(const char* fileName)
{
	SetLight(nullptr);
	FreeMounts();
	SetActions(nullptr, 0);

	Stream stream(fileName != nullptr ? OpenDataFileA(fileName, "rt") : nullptr);
	std::FILE* file = stream.file;
	if (file == nullptr)
		return false;
	const long size = FileSize(file);

	// The slot.
	slot = NO_PART_SLOT;
	char text[SLOT_TEXT_LIMIT + 1];
	if (!ReadSlotText(file, text))
		return false;
	bool byNumber = false;
	const std::int32_t read = SlotOf(text, byNumber);

	// The mount matrices of a part, stored transposed: the file writes them for row
	// vectors, the frames hold the translation in the fourth column.
	if (read >= 0 && read < PART_SLOT_COUNT) {
		slot = read;
		std::int32_t count = SLOTS[read].fixedMatrices;
		if (!byNumber && !ReadInt(file, count))
			return false;
		if (!CountFits(count, size, MATRIX_MIN_BYTES))
			return false;
		if (count > 0) {
			mounts = new G3DMatrix16[static_cast<std::size_t>(count)]();
			mountCount = count;
		}
		for (std::int32_t i = 0; i < count; ++i) {
			for (int row = 0; row < 4; ++row) {
				for (int column = 0; column < 4; ++column) {
					float v = 0;
					if (std::fscanf(file, "%f,", &v) != 1)
						return false;
					mounts[i].m[column * 4 + row] = v;
				}
			}
		}
	} else if (read != NO_PART_SLOT) {
		ShowErrorDialog(GameTextTable.CText(BAD_SLOT_TEXT));
	}

	// The actions.
	std::int32_t count = 0;
	if (!ReadInt(file, count))
		return false;
	if (!CountFits(count, size, ACTION_MIN_BYTES))
		return false;
	if (count > 0) {
		actions = new GXAction[static_cast<std::size_t>(count)]();
		actionCount = count;
	}
	for (std::int32_t i = 0; i < count; ++i) {
		if (!ReadInt(file, actions[i].action) || !ReadInt(file, actions[i].first) || !ReadInt(file, actions[i].last))
			return false;
	}
	return true;
}

bool LoadXfi(const char* modelFileName, GXDesc& record)
{
	if (modelFileName == nullptr)
		return false;
	bool sprite = false;
	const std::string partFile = PartFileName(modelFileName, sprite);
	if (partFile.empty())
		return false;
	// Sprites rarely have a part file, so only other models report a missing one.
	if (!record.ReadXfi(partFile.c_str()) && !sprite) {
		char message[64 + MODEL_FILE_NAME_BYTES];
		std::snprintf(message, sizeof message, "XFI Load Error(%s).", partFile.c_str());
		ShowErrorDialogA(message);
	}
	return true;
}
