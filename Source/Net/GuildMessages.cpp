// The guild messages (':'). Every field is read before anything changes: a length byte out
// of its range or a field past the payload's end leaves the state, the chat and the
// notice as they were.
#include "Net/GuildMessages.h"

#include <cstring>
#include <string_view>

#include "Core/Data/TextTable.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/TextConv.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatMessage.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/GuildInvitation.h"
#include "Net/MessageHandlers.h"
#include "Net/Requests.h"
#include "Net/SessionMessages.h"
#include "Screens/Guild/GuildRecords.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::uint32_t NOTICE_MS = 1200;

// The membership notices (' '): the slot shown for each k (0: none) and what the
// membership state becomes.
enum class StateChange { Keep, Founding, Member, Left, Rank2, Rank3, Rank4, Promoted, Rank5, Demoted };

// A slot of 0 suppresses the whole entry: the handler returns before it shows a notice or looks at
// change.
struct StateNotice {
	std::uint32_t slot;
	StateChange change;
};

// The position in this table is the k of the message, so an entry inserted in the middle would
// shift the meaning of all behind it. For example, k = 3 shows slot 1306 and sets the state to 9
// through Founding.
constexpr StateNotice STATE_NOTICES[] = {
	{1303, StateChange::Keep}, {1304, StateChange::Keep}, {1305, StateChange::Keep},
	{1306, StateChange::Founding},
	{1307, StateChange::Keep},  // with the own nickname
	{1309, StateChange::Keep},  // with the own nickname
	{1310, StateChange::Keep}, {1311, StateChange::Keep}, {1312, StateChange::Keep},
	{1313, StateChange::Member},
	{1314, StateChange::Keep}, {1315, StateChange::Keep}, {1317, StateChange::Keep}, {1318, StateChange::Keep},
	{1320, StateChange::Keep},
	{1321, StateChange::Left}, {1322, StateChange::Left},
	{0, StateChange::Keep},
	{1323, StateChange::Keep}, {1324, StateChange::Keep}, {1325, StateChange::Keep}, {1326, StateChange::Keep},
	{1327, StateChange::Keep}, {1328, StateChange::Keep}, {1329, StateChange::Keep}, {1330, StateChange::Keep},
	{1331, StateChange::Keep},
	{0, StateChange::Keep},
	{1332, StateChange::Keep}, {1333, StateChange::Keep}, {1334, StateChange::Keep}, {1335, StateChange::Keep},
	{1336, StateChange::Member}, {1337, StateChange::Rank2}, {1338, StateChange::Rank3}, {1339, StateChange::Rank4},
	{1340, StateChange::Promoted},
	{1341, StateChange::Rank5}, {1342, StateChange::Rank5}, {1343, StateChange::Rank5}, {1344, StateChange::Rank5},
	{1345, StateChange::Demoted},
	{1346, StateChange::Keep}, {1347, StateChange::Keep}, {1348, StateChange::Keep}, {1349, StateChange::Keep},
};
static_assert(sizeof STATE_NOTICES / sizeof STATE_NOTICES[0] == 46, "one entry for each k of 0..45");
// Positions in STATE_NOTICES, not slots: k = 4 and 5 are the entries 1307 and 1309, whose texts
// are formatted with the nickname. They must move along if the table's order changes.
constexpr int NICKNAME_NOTICE_A = 4;
constexpr int NICKNAME_NOTICE_B = 5;

// Most changes give a fixed state; Promoted and Demoted depend on the current one. Promotion takes
// 1 to 4 and 7 to 5, and everything else to 6; demotion takes 5 to 7 and everything else to 8. A
// demotion and a promotion thus undo each other: 5 becomes 7 and then 5 again, 6 becomes 8 and
// then 6 again.
std::int32_t ChangedState(StateChange change, std::int32_t state)
{
	switch (change) {
	case StateChange::Keep: return state;
	case StateChange::Founding: return 9;
	case StateChange::Member: return 1;
	case StateChange::Left: return 0;
	case StateChange::Rank2: return 2;
	case StateChange::Rank3: return 3;
	case StateChange::Rank4: return 4;
	case StateChange::Promoted: return (state >= 1 && state <= 4) || state == 7 ? 5 : 6;
	case StateChange::Rank5: return 5;
	case StateChange::Demoted: return state == 5 ? 7 : 8;
	}
	return state;
}

void OnGuildStateNotice(const Payload& payload)
{
	const int k = payload.Digit(2);
	// The limit is taken from the table, so k can be used as an index below without another check.
	if (k < 0 || k >= static_cast<int>(sizeof STATE_NOTICES / sizeof STATE_NOTICES[0]))
		return;
	const StateNotice& notice = STATE_NOTICES[k];
	if (notice.slot == 0)
		return;
	if (k == NICKNAME_NOTICE_A || k == NICKNAME_NOTICE_B) {
		const std::string_view nickname = OwnNickname.Plain();
		ShowNotice(NOTICE_MS,
			kr::format(GameTextTable.Text(notice.slot), kr::RangeA(nickname.data(), nickname.size())).CStr());
	} else {
		ShowNotice(NOTICE_MS, GameTextTable.CText(notice.slot));
	}
	GuildState = ChangedState(notice.change, GuildState);
}

// The invitation (':' '"'): the inviting guild's name is at most this long.
constexpr int MAX_INVITER_BYTES = 12;
constexpr std::uint32_t INVITATION_FAILED_SLOT = 1359;
constexpr std::uint32_t INVITATION_REFUSED_SLOT = 1360;
constexpr std::int32_t PASSWORD_BOX_ID = 38;
constexpr std::int32_t ROOM_INVITATION_ID = 20056;
constexpr std::int32_t GUILD_INVITATION_ID = 20057;
constexpr std::int32_t GUILD_INVITATION_CODE = 42;
constexpr std::int32_t DIALOG_X = 333;
constexpr std::int32_t DIALOG_Y = 250;
constexpr std::int32_t DIALOG_WIDTH = 64;
constexpr std::int32_t DIALOG_HEIGHT = 32;
// The answers sent without asking the player.
constexpr int ANSWER_DECLINED = 0;
constexpr int ANSWER_IN_BATTLE = 2;
constexpr int ANSWER_BUSY = 3;
constexpr int ANSWER_BATTLE_ROOM = 4;
constexpr char MEMBER_ANSWER_MODE = '(';

bool IsOpen(std::int32_t id) { return CConsole::Find(id) != nullptr; }

// The result code is at offset 2, the name's length at 3 and the name from 4. An invitation ends
// in one of two ways: the question opens and the player answers later, or an answer goes back from
// here at once.
void OnGuildInvitation(const Payload& payload)
{
	const int n = payload.Digit(3);
	if (n < 1 || n > MAX_INVITER_BYTES)
		return;
	const std::string_view inviter = payload.Text(4, static_cast<std::size_t>(n));
	const bool asking = IsOpen(GUILD_INVITATION_ID);
	// The open question keeps the name it answers with: a second invitation meanwhile
	// must not make the player's answer go to the other guild.
	if (!asking) {
		// Clearing the whole buffer also supplies the terminating NUL, since the name is at most
		// 12 bytes of the 128 and is copied without one.
		std::memset(PendingGuildInvitationName, 0, sizeof PendingGuildInvitationName);
		std::memcpy(PendingGuildInvitationName, inviter.data(), inviter.size());
	}
	// Just the code ' ' is an invitation to answer; the other codes show a notice and send nothing
	// back.
	switch (payload.Byte(2)) {
	case ' ': break;
	case '!': ShowNotice(NOTICE_MS, GameTextTable.CText(INVITATION_FAILED_SLOT)); return;
	default: ShowNotice(NOTICE_MS, GameTextTable.CText(INVITATION_REFUSED_SLOT)); return;
	}
	// Stays -1 when the question was opened, which means that nothing is sent from here.
	int answer = -1;
	// The order decides which reason the guild is told: a player in battle with the guild question
	// still open answers 2, not 3. The last condition opens the dialog as its side effect, so it
	// must stay behind every reason not to ask.
	if (SceneChatView::Instance().autoDecline || IsOpen(PASSWORD_BOX_ID) || IsOpen(ROOM_INVITATION_ID))
		answer = ANSWER_DECLINED;
	else if (ScreenState == SCREEN_BATTLE)
		answer = ANSWER_IN_BATTLE;
	else if (asking)
		answer = ANSWER_BUSY;
	else if (InBattleRoom)
		answer = ANSWER_BATTLE_ROOM;
	else if (CConsole::CreateAppended(GUILD_INVITATION_ID, GUILD_INVITATION_CODE, DIALOG_X, DIALOG_Y, DIALOG_WIDTH,
				 DIALOG_HEIGHT)
		== nullptr)
		answer = ANSWER_DECLINED;  // nothing to ask in: the guild still gets an answer
	// 0 is a real answer (declined), so the test has to include it.
	if (answer >= 0)
		SendGuildMemberCommand(inviter, MEMBER_ANSWER_MODE, answer);
}

// A length byte at offset: false when it says less than 0 or more than max.
bool ReadLength(const Payload& payload, std::size_t offset, std::size_t max, std::size_t& length)
{
	const int value = payload.Digit(offset);
	if (value < 0 || static_cast<std::size_t>(value) > max)
		return false;
	// Written on success only; max itself is still accepted, so callers pass the field size less
	// one to leave room for the NUL.
	length = static_cast<std::size_t>(value);
	return true;
}

// The digit count is also the field's width in bytes: four digits at offset 2 put the next field
// at 6.
std::int32_t Number(const Payload& payload, std::size_t offset, int digits)
{
	return static_cast<std::int32_t>(payload.Number(offset, digits));
}

// One guild's house record ('%' and '*') with the grade byte that only the chat form
// uses; false when a length is out of its range.
bool ReadGuildHouse(const Payload& payload, GuildHouse& house, std::int32_t& grade)
{
	house.guildId = Number(payload, 2, 4);
	std::size_t n = 0;
	if (!ReadLength(payload, 6, GuildHouse::GUILD_NAME_BYTES - 1, n))
		return false;
	CopyFieldText(house.guildName, sizeof house.guildName, payload.Text(7, n));
	std::size_t m = 0;
	if (!ReadLength(payload, 7 + n, GuildHouse::SECOND_NAME_BYTES - 1, m))
		return false;
	CopyFieldText(house.secondName, sizeof house.secondName, payload.Text(8 + n, m));
	// The shift that both names cause for everything behind them. With n = 5 and m = 3 the second
	// name covers offsets 13 to 15, b is 9, and the guild mark is read at b + 7 = 16.
	const std::size_t b = n + m + 1;
	house.guildMark = Number(payload, b + 7, 4);
	house.houseNumber = Number(payload, b + 11, 4);
	house.infoA = Number(payload, b + 15, 2);
	house.infoB = Number(payload, b + 17, 5);
	house.infoC = Number(payload, b + 22, 5);
	house.infoD = Number(payload, b + 27, 4);
	house.memberCount = Number(payload, b + 31, 2);
	house.memberMax = Number(payload, b + 33, 2);
	house.infoE = Number(payload, b + 35, 4);
	house.infoF = Number(payload, b + 39, 4);
	grade = payload.Digit(b + 43);
	// The three lengths stand together ahead of the three texts, so all of them are checked before
	// the first line is copied.
	std::size_t lengths[3] = {};
	for (std::size_t t = 0; t < 3; ++t)
		if (!ReadLength(payload, b + 44 + t, GuildHouse::LINE_BYTES - 1, lengths[t]))
			return false;
	char* const lines[3] = {house.lineA, house.lineB, house.lineC};
	// The texts follow each other without gaps: lengths 10, 0 and 4 make them start at b + 47, b +
	// 57 and b + 57.
	std::size_t at = b + 47;
	for (std::size_t t = 0; t < 3; ++t) {
		CopyFieldText(lines[t], GuildHouse::LINE_BYTES, payload.Text(at, lengths[t]));
		at += lengths[t];
	}
	return true;
}

kr::RangeA Cp949(std::string_view text) { return kr::RangeA(text.data(), text.size()); }

constexpr std::uint32_t GUILD_LINE_KIND = '/';
constexpr std::int32_t TOP_GRADE = 9;
constexpr std::int32_t LAST_RANKED_GRADE = 8;

void AddGuildLine(kr::RangeW text) { SceneChatView::AddMessage(GUILD_LINE_KIND, nullptr, text); }

// Writes the record to the chat as a series of lines, ending with the guild's name. The grade
// picks the first line's wording: 9 and above has no numbers, 8 shows grade and quota, and lower
// grades add the house number.
void ShowGuildInfo(const GuildHouse& house, std::int32_t grade)
{
	const std::int32_t quota = GradeQuota(grade);
	if (grade >= TOP_GRADE)
		AddGuildLine(GameTextTable.Text(1351));
	else if (grade == LAST_RANKED_GRADE)
		AddGuildLine(kr::format(GameTextTable.Text(2225), grade, quota));
	else
		AddGuildLine(kr::format(GameTextTable.Text(1350), house.houseNumber, grade, quota));
	AddGuildLine(kr::format(GameTextTable.Text(1352), house.infoC));
	AddGuildLine(kr::format(GameTextTable.Text(1353), house.infoD, house.infoE, house.infoF));
	AddGuildLine(kr::format(GameTextTable.Text(1354), house.infoA, house.infoB));
	// The lines come newest first.
	const struct {
		// Each slot belongs to its line, 1071 to lineA up to 1073 to lineC, so the pairs have to
		// be reordered as a whole. Empty lines are left out.
		std::uint32_t slot;
		const char* text;
	} lines[] = {{1073, house.lineC}, {1072, house.lineB}, {1071, house.lineA}};
	for (const auto& line : lines)
		if (line.text[0] != '\0')
			AddGuildLine(kr::format(GameTextTable.Text(line.slot), Cp949(FieldText(line.text, GuildHouse::LINE_BYTES))));
	AddGuildLine(kr::format(GameTextTable.Text(1358), Cp949(FieldText(house.secondName)), house.memberCount,
		house.memberMax));
	// The name is built as a message of its own instead of through AddGuildLine, because it
	// carries the guild mark. The mark is set before the move, which leaves name null.
	std::unique_ptr<ChatMessage> name = MakeChatMessageFromCP949(Cp949(FieldText(house.guildName)));
	name->guildMark = house.guildMark;
	SceneChatView::Instance().AppendMessage(std::move(name));
}

// The chat form stores nothing, and the square form ignores the grade.
void OnGuildInfo(const Payload& payload, bool intoSquare)
{
	GuildHouse house;
	std::int32_t grade = 0;
	// A refused record may be half filled by now, but house is local and is simply discarded.
	if (!ReadGuildHouse(payload, house, grade))
		return;
	if (!intoSquare) {
		ShowGuildInfo(house, grade);
		return;
	}
	// A house number without a group (-1) is stored under group 0.
	const std::int32_t group = GuildHouseGroup(house.houseNumber);
	house.houseGroup = group == -1 ? 0 : group;
	StoreGuildHouse(house);
}

// The length of text cut so that it does not end inside a two-byte character.
std::size_t WholeCharacters(std::string_view text)
{
	// Walks from the front because a CP949 trail byte can have the value of a lead byte, so the
	// last byte alone does not tell where a character starts. Three bytes made of a full pair and
	// a lone lead byte give 2.
	std::size_t at = 0;
	while (at < text.size()) {
		const std::size_t size = kr::isCP949LeadByte(text[at]) ? 2 : 1;
		if (at + size > text.size())
			break;
		at += size;
	}
	return at;
}

// The fields behind the name shift with its length: a name of 6 bytes puts the points at 10, the
// text at 15 and the grade value at 25. The record is appended last, so a read that fails on the
// way adds no member.
void OnGuildMember(const Payload& payload)
{
	const int n = payload.Digit(2);
	if (n <= 0)
		return;
	// A name the record cannot hold refuses the record, as an over-long house name does.
	if (static_cast<std::size_t>(n) > GuildMember::NAME_BYTES - 1)
		return;
	const std::size_t length = static_cast<std::size_t>(n);
	GuildMember member;
	member.gradeKind = payload.Digit(3);
	CopyFieldText(member.name, sizeof member.name, payload.Text(4, length));
	member.points = Number(payload, 4 + length, 5);
	const std::string_view text = payload.Text(9 + length, GuildMember::WIRE_TEXT_BYTES);
	// The text has a fixed width in the message, so its end may fall inside a two-byte character;
	// that half is cut off before the copy.
	CopyFieldText(member.memberText, sizeof member.memberText, text.substr(0, WholeCharacters(text)));
	// The 19 already includes the width of the text read at 9 + length, so it has to change
	// together with WIRE_TEXT_BYTES.
	member.gradeValue = Number(payload, 19 + length, 2);
	GuildMembers.Append(member);
}

}  // namespace

// Grade 1 gives 30, grade 3 gives 20 and grade 8 gives 3; a grade outside 1 to 8 gives 0. The
// bounds match the table's eight entries and must follow its size.
std::int32_t GradeQuota(std::int32_t grade)
{
	constexpr std::int32_t QUOTAS[] = {30, 25, 20, 15, 12, 10, 8, 3};
	if (grade < 1 || grade > 8)
		return 0;
	return QUOTAS[grade - 1];
}

// The second byte picks the handler, and an unknown one is ignored. A field past the payload's end
// is not caught here: the exception passes up to DispatchPacket, which drops this one message.
void OnGuildMessage(const Payload& payload)
{
	switch (payload.Byte(1)) {
	case ' ': OnGuildStateNotice(payload); return;
	case '"': OnGuildInvitation(payload); return;
	case '%': OnGuildInfo(payload, false); return;
	case '*': OnGuildInfo(payload, true); return;
	case '.': OnGuildMember(payload); return;
	default: return;
	}
}
