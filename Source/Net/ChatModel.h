#pragma once
// The chat model as far as the chat input line uses it: the counted chat user, the
// whisper partners and the entry that takes a finished chat line. The chat itself (user
// list, commands, whispers, flood control, sending) comes with the chat; until then the
// partners are none and a submitted line is only kept, so that its arrival can be seen.
#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"

// A chat user, shared by counted references; the last release destroys it.
class ChatUser {
public:
	// One reference, held by the creator.
	static ChatUser* Create(kr::RangeW name);
	void AddRef() { ++references; }
	// One reference less; at zero the user is destroyed.
	void Release();
	std::uint32_t References() const { return references; }

	kr::RangeW Name() const { return name.Range(); }
	std::int32_t listIndex = -1;  // in the user list, -1 when none
	bool ignored = false;

private:
	explicit ChatUser(kr::RangeW userName) : name(kr::WString::FromRange(userName)) {}
	~ChatUser() = default;
	kr::WString name;
	std::uint32_t references = 1;
};

// The chat model's current whisper partner (it holds one reference), or null.
ChatUser* CurrentWhisperPartner();
// Makes user the current partner (one reference taken, the previous one released; null
// clears it).
void SetCurrentWhisperPartner(ChatUser* user);
// The whisper-partner browse cursor moved one on or back: that user, or null. None yet.
ChatUser* NextWhisperPartner();
ChatUser* PrevWhisperPartner();

// A finished chat input line. Until the chat exists: kept as the last submitted line.
void SubmitChatLine(kr::RangeW text);
// The text of the last SubmitChatLine and how many lines were submitted.
kr::RangeW LastSubmittedChatLine();
std::uint32_t SubmittedChatLineCount();
