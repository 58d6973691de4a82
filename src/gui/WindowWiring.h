#pragma once

namespace armavelo {

class WindowHost;

// What windows of a lower subsystem offer from a higher one, installed where every subsystem is
// known: the register search windows behind F2 in the report windows, and the printouts of the
// register and movement windows, the stock per company and the company deletion of the registers. The program calls it
// once; the window tests' fixture too.
class WindowWiring
{
public:
    static void install(WindowHost &host);
};

} // namespace armavelo
