#include "Net/Chat/ChatMessage.h"

#include <algorithm>
#include <cstring>

#include "Render/Device/G3D.h"

ChatMessage::ChatMessage(std::uint32_t messageKind, ChatUser* from, kr::RangeW line)
	: sender(from), kind(messageKind), length(line.Size()), text(new wchar_t[line.Size() + 1])
{
	std::copy(line.begin(), line.end(), text.get());
	text[length] = 0;
}

std::uint32_t ChatMessage::KindColour() const
{
	return ChatKindColour(kind);
}

G3DFont& ChatMessage::Font() const
{
	return RendererInstance->GetFont(0);
}

std::uint32_t ChatMessage::CountLines()
{
	lineCount = 1;
	return lineCount;
}

std::int32_t ChatMessage::Draw(std::int32_t width, std::int32_t x, std::int32_t y)
{
	if (width < 1)
		return 0;
	if (G3D* renderer = TextRenderer()) {
		renderer->textColor = KindColour();
		renderer->DrawText(x, y + 13, text.get(), text.get() + length, 0);
	}
	return 16;
}

void ChatMessage::DrawFilteredRanges(std::size_t&, std::uint32_t, std::uint32_t, float, float) {}

std::uint32_t ChatKindColour(std::uint32_t)
{
	return 0xFFD6E5FE;
}

bool ChatKindLogged(std::uint32_t kind)
{
	return kind == ' ' || kind == 0x22;
}

std::unique_ptr<ChatMessage> MakeChatMessageFromCP949(kr::RangeA)
{
	return nullptr;
}

void MaskMatches(wchar_t*, std::uint32_t, const WordMatches&) {}

std::int32_t FindSubstringW(kr::RangeW, kr::RangeW, std::uint32_t)
{
	return -1;
}

bool BeginsWithW(kr::RangeW text, kr::RangeW prefix)
{
	return text.Size() >= prefix.Size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}
