// A platform UI for the fuzz targets: counts message boxes and assertion
// reports and shows nothing, so a message storm costs no output.
#pragma once

#include "platform/PlatformUi.h"

class QuietUi : public IPlatformUi {
public:
    QuietUi() { InstallPlatformUi(this); }
    ~QuietUi() override { InstallPlatformUi(nullptr); }
    void MessageBox(const std::string&, const std::string&) override { ++messages; }
    void DebugOutput(const std::string&) override {}
    void WarningSound() override {}
    void AssertionFailed(const std::string&, const std::string&, int) override { ++assertions; }
    long messages = 0;
    long assertions = 0;
};
