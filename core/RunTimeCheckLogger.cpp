#include "core/RunTimeCheckLogger.h"

#include "core/TextOutbox.h"

RunTimeCheckLogger::RunTimeCheckLogger(TextOutbox& outbox) : outbox_(outbox) {}

RunTimeCheckLogger& RunTimeCheckLogger::process()
{
    static RunTimeCheckLogger logger(TextOutbox::process());
    return logger;
}

namespace {

// The logger and its outbox are made when the program is loaded, so that the first failed check
// on a processing thread never makes them there: registering their destructors takes the heap.
[[maybe_unused]] RunTimeCheckLogger& madeAtLoad = RunTimeCheckLogger::process();

} // namespace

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
