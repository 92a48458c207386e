// The network tests' fixture, fake servers' sockets and capture, shared as they are: the
// screens' tests see the frames their requests send on a real socket.
#include "Net/NetTest_support.cpp"
