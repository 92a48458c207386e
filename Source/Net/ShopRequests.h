#pragma once
// The shop, exchange, remodel and lab requests of the menu screens and their confirmation
// dialogs: class '$', game server first, else the name server, else dropped. Texts are CP949
// bytes. Main thread only.
#include <cstdint>
#include <string_view>

// Type '8': the mode and slot bytes, the item number (4 digits), the count of number box
// 20090 (2 digits, 0 when the box is absent) and one digit. Mode and slot are raw bytes
// (' ' buy and '!' sell in the base shop, '!' the lab-shop and remodel-shop action, '#' the
// resource purchase). A digit outside 0 to 94 is not sent.
void SendShopAction(char mode, char slot, std::int32_t item, int digit);
// Type 'B': the remodel request's kind byte, its part id and its item id (4 digits each),
// sent as the room option request (RoomOptionMode, RoomOptionFirst and RoomOptionSecond
// then hold them); nothing when either id is 0.
void SendRemodelRequest();
// Type '?' with the mode byte, then by mode: '(' D(a) N4(b) D(c) N4(d) D(e) N4(f) N5(g);
// ')' D(a) N2(b) N5(c); '*' and '+' D(a) N2(b); any other mode nothing more. A digit field
// outside 0 to 94 is not sent.
void SendExchangeRequest(char mode, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
	std::int32_t e, std::int32_t f, std::int32_t g);
// Type '7': a robot assembly the lab saves: N4(a) N4(b) N4(c) N4(d), 16 blanks, N4(e),
// 16 blanks, S(name), N2(f). The name may have at most 66 bytes; a longer one is not sent.
void SendAssemblySave(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
	std::string_view name, std::int32_t f);
// Type 'G': the lab's six numbers, 4 digits each.
void SendLabRequest(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
	std::int32_t f);
