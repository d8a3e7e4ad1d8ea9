// Fixture.h: reads a hand-typed hex fixture of the simulators.
#pragma once

#include "ctlsim/Codec.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

inline ctlsim::Bytes fixture(const std::string &name)
{
    std::ifstream in(std::string(CTLSIM_FIXTURES) + "/" + name);
    if (!in)
        throw std::runtime_error("missing fixture " + name);
    std::stringstream s;
    s << in.rdbuf();
    return ctlsim::parseHex(s.str());
}
