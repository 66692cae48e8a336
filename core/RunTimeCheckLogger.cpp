#include "core/RunTimeCheckLogger.h"

#include "core/TextOutbox.h"

RunTimeCheckLogger::RunTimeCheckLogger(TextOutbox& outbox) : outbox_(outbox) {}

RunTimeCheckLogger& RunTimeCheckLogger::process()
{
    static RunTimeCheckLogger logger(TextOutbox::process());
    return logger;
}

void RunTimeCheckLogger::check(bool condition, const char* text)
{
    if (condition)
        return;
    outbox_.post(TextOutbox::Kind::CheckLine, text);
}

void assert_log(bool condition, const char* text)
{
    RunTimeCheckLogger::process().check(condition, text);
}
