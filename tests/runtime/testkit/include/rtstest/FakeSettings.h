// FakeSettings.h: a settings component for the frame driver that answers SettgGetIntValue and
// SettgGetStringValue from a map, so components reading settings at their hooks can be
// tested before (and apart from) the real settings component.
#pragma once

#include "CmpFrame.h"

#include <map>
#include <string>

namespace rtstest {

class FakeSettings
{
public:
    FakeSettings();
    ~FakeSettings();
    FakeSettings(const FakeSettings &) = delete;
    FakeSettings &operator=(const FakeSettings &) = delete;

    void set(const std::string &section, const std::string &key, const std::string &value);
    void set(const std::string &section, const std::string &key, long long value);
    // Put it into the component list handed to the driver.
    static const RTS_COMPONENT_INFO *info();
};

} // namespace rtstest
