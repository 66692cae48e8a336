#include "platform/OsCheck.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

// A failed call is told with its context and the error code it left; a call that worked is not,
// and either way the caller gets the call's result back as it was.
TEST(OsCheck, TellsAZeroResultWithItsContextAndErrorAndHandsEveryResultBack)
{
    struct Case {
        long result;
        int error;
        const char* said;
    };
    const Case cases[] = {
        {0, EAGAIN, "Check failed:\n\tAt: Posting timed message\n\tWith error: 11\n"},
        {0, 0, "Check failed:\n\tAt: Posting timed message\n\tWith error: 0\n"},
        {1, EAGAIN, ""},
        {-1, EINVAL, ""}, // only a zero result is a failure
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        errno = c.error;
        const long back = os_check(c.result, "Posting timed message");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(back, c.result);
        EXPECT_EQ(said, c.said) << "result " << c.result;
    }

    testing::internal::CaptureStderr();
    errno = ENOENT;
    EXPECT_FALSE(os_check(false, "Setting cursor position"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Check failed:\n\tAt: Setting cursor position\n\tWith error: 2\n");
}

// For a call whose zero result can be a success, a zero is told only with a last error code
// other than 0; the result comes back as it was either way.
TEST(OsCheck, TheLastErrorCheckTellsAZeroResultOnlyWithAnError)
{
    struct Case {
        long result;
        int error;
        const char* said;
    };
    const Case cases[] = {
        {0, EAGAIN, "Check failed:\n\tAt: Unlocking clipboard memory in os_toClipboard\n\tWith error: 11\n"},
        {0, 0, ""},
        {1, EAGAIN, ""},
        {-1, 0, ""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        errno = c.error;
        const long back = os_checkLastError(c.result, "Unlocking clipboard memory in os_toClipboard");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(back, c.result);
        EXPECT_EQ(said, c.said) << "result " << c.result << ", error " << c.error;
    }
}
