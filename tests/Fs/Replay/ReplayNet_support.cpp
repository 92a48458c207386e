// The replay tests work with real files in the network tests' temporary game folder (with
// its text tables) and play back through the fake game server over real sockets: they share
// the network tests' fixture.
#include "Net/NetTest_support.cpp"
