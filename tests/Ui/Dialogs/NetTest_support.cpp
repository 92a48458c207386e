// The network tests' fixture, fake servers' sockets and capture, shared as they are. Built
// on its own: the shell's error-dialog kinds it needs and the dialogs' kinds share a name.
#include "Net/NetTest_support.cpp"
