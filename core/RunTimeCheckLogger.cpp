#include "core/RunTimeCheckLogger.h"

#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"

RunTimeCheckLogger::RunTimeCheckLogger(ExceptionsLog& log, MessageChannel& channel)
    : log_(log), channel_(channel)
{
}

RunTimeCheckLogger& RunTimeCheckLogger::process()
{
    static RunTimeCheckLogger logger(ExceptionsLog::process(), MessageChannel::process());
    return logger;
}

void RunTimeCheckLogger::check(bool condition, const char* text)
{
    if (condition)
        return;
    // A log that cannot be opened makes the failed check silent, the channel included.
    if (!log_.appendCheckLine(text))
        return;
    channel_.postWarning(text);
}

void assert_log(bool condition, const char* text)
{
    RunTimeCheckLogger::process().check(condition, text);
}
