#pragma once
// A word of the client's own word list for the chat tests that need the filter to match.
#include <string>

#include "Net/Chat/WordFilter.h"

// The first word of the shipped list in lower-case Latin letters, so that it matches as
// typed; empty when the list has none.
inline const std::wstring& ShippedLatinWord()
{
	static const std::wstring word = [] {
		for (const wchar_t* candidate : ShippedWordList()) {
			std::wstring w(candidate);
			bool latin = !w.empty();
			for (wchar_t c : w)
				latin = latin && c >= L'a' && c <= L'z';
			if (latin)
				return w;
		}
		return std::wstring();
	}();
	return word;
}
