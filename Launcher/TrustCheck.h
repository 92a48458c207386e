#pragma once
// The signature check of a downloaded program before the launcher starts it. The default
// verifier accepts a file whose Authenticode signature chains to a root the system trusts
// (WinVerifyTrust with the generic verify policy, revocation checked over the whole chain,
// no user interface); tests install their own.
using TrustVerifier = bool (*)(const wchar_t* path);

// null restores the system's verifier.
void SetTrustVerifier(TrustVerifier verifier);
// True when the program may be started.
bool VerifyTrustedProgram(const wchar_t* path);
// The system's check itself.
bool VerifyWithWinTrust(const wchar_t* path);
