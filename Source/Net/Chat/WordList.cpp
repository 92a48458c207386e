// The words the chat's filter masks, in list order. Inserted unchanged: the matcher folds
// the text to lower case, so Latin words are written in lower case. A lone jamo is passed
// over inside a word, so words typed in jamo begin with the jamo and go on in syllables.
#include "Net/Chat/WordFilter.h"

namespace {

constexpr const wchar_t* WORDS[] = {
	// Hangul syllables
	L"\xC2DC\xBC1C",              // 시발 sibal: "fuck"
	L"\xC528\xBC1C",              // 씨발 ssibal: "fuck"
	L"\xC2DC\xD314",              // 시팔 sipal: "fuck"
	L"\xC528\xD314",              // 씨팔 ssipal: "fuck"
	L"\xC528\xBC14",              // 씨바 ssiba: "fuck"
	L"\xC345",                    // 썅 ssyang: "damn"
	L"\xBCD1\xC2E0",              // 병신 byeongsin: "cripple, moron"
	L"\xBE05\xC2E0",              // 븅신 byungsin: "moron"
	L"\xB4F1\xC2E0",              // 등신 deungsin: "idiot"
	L"\xBA4D\xCCAD\xC774",        // 멍청이 meongcheongi: "stupid"
	L"\xAC1C\xC0C8",              // 개새 gaesae: "son of a bitch", short form
	L"\xAC1C\xC0C8\xB07C",        // 개새끼 gaesaekki: "son of a bitch"
	L"\xAC1C\xAC19\xC740",        // 개같은 gaegateun: "shitty"
	L"\xAC1C\xC18C\xB9AC",        // 개소리 gaesori: "bullshit"
	L"\xC886",                    // 좆 jot: "dick"
	L"\xC886\xAC19",              // 좆같 jotgat: "shitty"
	L"\xC874\xB098",              // 존나 jonna: "fucking"
	L"\xC9C0\xB784",              // 지랄 jiral: "bullshit, throwing a fit"
	L"\xC5FC\xBCD1",              // 염병 yeombyeong: "plague on you"
	L"\xBBF8\xCE5C\xB188",        // 미친놈 michinnom: "crazy bastard"
	L"\xBBF8\xCE5C\xB144",        // 미친년 michinnyeon: "crazy bitch"
	L"\xB2E5\xCCD0",              // 닥쳐 dakchyeo: "shut up"
	L"\xAEBC\xC838",              // 꺼져 kkeojyeo: "get lost"
	L"\xC5FF\xBA39",              // 엿먹 yeotmeok: "screw you"
	L"\xB2C8\xBBF8",              // 니미 nimi: "your mother"
	L"\xB2C8\xC560\xBBF8",        // 니애미 niaemi: "your mother"
	L"\xB290\xAE08\xB9C8",        // 느금마 neugeumma: "your mom"
	L"\xC30D\xB144",              // 쌍년 ssangnyeon: "bitch"
	L"\xD638\xB85C\xC0C8\xB07C",  // 호로새끼 horosaekki: "bastard"
	// a jamo, then syllables
	L"\x3145\xBC1C",  // ㅅ발 s-bal: "fuck"
	L"\x3146\xBC1C",  // ㅆ발 ss-bal: "fuck"
	L"\x3142\xC2E0",  // ㅂ신 b-sin: "moron"
	L"\x3148\xAC19",  // ㅈ같 j-gat: "shitty"
	L"\x3148\xAE4C",  // ㅈ까 j-kka: "screw it"
	// Latin
	L"fuck",
	L"fucking",
	L"motherfucker",
	L"shit",
	L"bitch",
	L"bastard",
	L"asshole",
	L"cunt",
	L"dickhead",
	L"retard",
	L"slut",
	L"whore",
};

}  // namespace

std::span<const wchar_t* const> ShippedWordList()
{
	return WORDS;
}
