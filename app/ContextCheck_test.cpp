#include "app/ContextCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(CheckContext, RaisesTheFirstFailureWithTheErrorNumberAppended)
{
    struct Case { TContextFacts facts; unsigned number; std::optional<std::string> message; };
    const Case cases[] = {
        { { true, true, true, true }, 5, std::nullopt },
        { { false, true, true, true }, 0, "ChoosPixelFormat failed0" },
        { { false, false, false, false }, 2, "ChoosPixelFormat failed2" },
        { { true, false, true, true }, 22, "SetPixelFormat failed22" },
        { { true, false, false, false }, 3, "SetPixelFormat failed3" },
        { { true, true, false, true }, 4294967295u, "wglCreateContext failed4294967295" },
        { { true, true, false, false }, 11, "wglCreateContext failed11" },
        { { true, true, true, false }, 1, "wgl MakeCurrent failed1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.value_or("no failure"));
        if (!c.message) {
            EXPECT_NO_THROW(CheckContext(c.facts, c.number));
            continue;
        }
        try {
            CheckContext(c.facts, c.number);
            ADD_FAILURE() << "nothing raised";
        } catch (const EContextError& error) {
            EXPECT_EQ(error.Message(), *c.message);
        }
    }
}

} // namespace
