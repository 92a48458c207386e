/*
 * Sends each program check to one replaceable function pointer, or to the WinTrust check while
 * that pointer is null.
 */
#include "TrustCheck.h"

#include "Core/Util/KrTrust.h"

namespace {
TrustVerifier installedVerifier = nullptr;
}

void SetTrustVerifier(TrustVerifier verifier)
{
	installedVerifier = verifier;
}

bool VerifyTrustedProgram(const wchar_t* path)
{
	return installedVerifier != nullptr ? installedVerifier(path) : VerifyWithWinTrust(path);
}

bool VerifyWithWinTrust(const wchar_t* path)
{
	return kr::verifyProgramSignature(path);
}
