#include "app/desktop/url_opener.h"

#include <gtest/gtest.h>

namespace {

// The address reaches xdg-open as one argument, whatever it holds; only addresses that the
// opener could take for an option, or that hold control characters, are refused.
TEST(UrlOpener, AddressIsOneArgumentOrRefused) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.org/app?id=1&x=$(reboot)", true},
        {"https://example.org/a b;rm -rf ~", true},
        {"", false},
        {"--help", false},
        {"https://example.org/\nsecond", false},
    };
    for (const Case& c : cases) {
        std::string why;
        std::vector<std::string> cmd = desktop::UrlOpenCommand(c.url, why);
        if (c.accepted) {
            ASSERT_EQ(cmd.size(), 2u) << c.url;
            EXPECT_EQ(cmd[0], "xdg-open");
            EXPECT_EQ(cmd[1], c.url);
        } else {
            EXPECT_TRUE(cmd.empty()) << c.url;
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}

}  // namespace
