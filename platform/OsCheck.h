#pragma once

#include <cerrno>

// Calls into the operating system and the window system whose failure is told and otherwise
// survived: nothing retries them, the caller goes on with whatever the call gave.

// Writes "Check failed:\n", "\tAt: " with the context and a line end, and "\tWith error: " with
// the error code and a line end to the error stream, as one piece (a line of another thread never
// lands inside it).
void os_reportCheckFailed(const char* context, int error);

// Hands the result of a call back unchanged; a zero result (0, false, null) is reported first
// with the context, under the thread's last error code (errno) as the failed call left it.
template <class T>
T os_check(T result, const char* context)
{
    const int error = errno;
    if (!result)
        os_reportCheckFailed(context, error);
    return result;
}

// As os_check, for calls whose zero result can also mean success: a zero result is told only
// when the call left a last error code (errno) other than 0. The caller clears errno before the
// call, since a call that succeeds need not touch it.
template <class T>
T os_checkLastError(T result, const char* context)
{
    const int error = errno;
    if (!result && error != 0)
        os_reportCheckFailed(context, error);
    return result;
}
