// The network tests' fixture (test world, captured dialogs, text tables whose slot n reads
// "t<n>", loopback servers), shared as it is.
#include "Net/NetTest_support.cpp"
