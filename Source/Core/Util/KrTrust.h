#pragma once
// The signature check that both programs apply to a downloaded program before starting
// it or putting it in place of the launcher.

namespace kr {

// True when the file carries an Authenticode signature that chains to a root the system
// trusts (WinVerifyTrust with the generic verify policy, revocation checked over the whole
// chain, no user interface).
bool verifyProgramSignature(const wchar_t* path);

}  // namespace kr
