#include "platform/Display.h"

#include "tests/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(DisplayTest, WindowsNeedADisplayOrANamedPlatform)
{
    struct Case
    {
        const char* display;
        const char* wayland;
        const char* platform;
        std::vector<std::string> arguments; // after the program's name
        bool has;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, {}, false},
        {"", "", "", {}, false},
        {":0", nullptr, nullptr, {}, true},
        {nullptr, "wayland-0", nullptr, {}, true},
        {nullptr, nullptr, "offscreen", {}, true},
        {nullptr, nullptr, nullptr, {"-platform", "offscreen"}, true},
        {nullptr, nullptr, nullptr, {"--platform", "offscreen"}, true},
        {nullptr, nullptr, nullptr, {"-platform"}, false}, // no name follows
        {nullptr, nullptr, nullptr, {"-platform", ""}, false},
        {nullptr, nullptr, nullptr, {"offscreen", "-platform"}, false},
        {nullptr, nullptr, nullptr, {"-platformoffscreen"}, false},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        environment.Set("DISPLAY", c.display);
        environment.Set("WAYLAND_DISPLAY", c.wayland);
        environment.Set("QT_QPA_PLATFORM", c.platform);
        std::vector<std::string> strings = {"program"};
        strings.insert(strings.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& s : strings) {
            argv.push_back(s.data());
        }
        argv.push_back(nullptr);
        EXPECT_EQ(platform::HasDisplay(static_cast<int>(strings.size()), argv.data()), c.has)
            << (c.arguments.empty() ? "" : c.arguments.front());
    }
}

} // namespace
