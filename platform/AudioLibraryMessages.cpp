#include "platform/AudioLibraryMessages.h"

#include "platform/OperatorLines.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::atomic<int> probes{0};
std::atomic<int64_t> held{0};
std::atomic<bool> reported{false};
std::atomic<AudioLibraryMessages::Writer> writer{nullptr};

bool showAll()
{
    static const bool show = [] {
        const char* v = std::getenv(AudioLibraryMessages::kShowAllVariable);
        return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
    }();
    return show;
}

void write(const char* line)
{
    if (AudioLibraryMessages::Writer w = writer.load(std::memory_order_acquire); w != nullptr) {
        w(line);
        return;
    }
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
}

// One message: held while a scan runs, else written as one line.
void take(char* line)
{
    // A message of several lines (libjack's note on long client names) stays one line.
    for (char* c = line; *c != '\0'; ++c)
        if (*c == '\n' || *c == '\r')
            *c = ' ';
    if (probes.load(std::memory_order_acquire) > 0 && !showAll()) {
        held.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    write(line);
}

void alsaHandler(const char* file, int line, const char* function, int err, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
    va_end(args);
    AudioLibraryMessages::fromAlsa(file, line, function, err, text);
}

void jackError(const char* text)
{
    AudioLibraryMessages::fromJack(text);
}

void jackInfo(const char* text)
{
    // The library's notes on how it works are no errors: written only when all are asked for.
    if (showAll())
        AudioLibraryMessages::fromJack(text);
}

}  // namespace

void AudioLibraryMessages::route()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Read now, so that no handler on a stream thread reads the environment.
        (void)showAll();
        snd_lib_error_set_handler(&alsaHandler);
        jack_set_error_function(&jackError);
        jack_set_info_function(&jackInfo);
    });
}

AudioLibraryMessages::Probe::Probe()
{
    probes.fetch_add(1, std::memory_order_acq_rel);
}

AudioLibraryMessages::Probe::~Probe()
{
    probes.fetch_sub(1, std::memory_order_acq_rel);
}

int64_t AudioLibraryMessages::heldCount()
{
    return held.load(std::memory_order_relaxed);
}

void AudioLibraryMessages::noDeviceFound()
{
    if (reported.exchange(true, std::memory_order_acq_rel))
        return;
    char line[256];
    const long long count = static_cast<long long>(heldCount());
    if (showAll() || count == 0)
        std::snprintf(line, sizeof line, "No sound device found: no sound card, and no JACK server is running.");
    else
        std::snprintf(line, sizeof line,
                      "No sound device found: no sound card, and no JACK server is running (%s=1 shows the "
                      "sound libraries' %lld messages about it).",
                      kShowAllVariable, count);
    // The scan's answer is the operator's news (the TCP console and the window show it too); the
    // libraries' own lines, which come on stream threads, stay on standard error alone.
    if (Writer w = writer.load(std::memory_order_acquire); w != nullptr)
        w(line);
    else
        OperatorLines::process().tell(line);
}

void AudioLibraryMessages::deviceFound()
{
    reported.store(false, std::memory_order_release);
}

void AudioLibraryMessages::setWriter(Writer w)
{
    writer.store(w, std::memory_order_release);
}

void AudioLibraryMessages::fromAlsa(const char* file, int line, const char* function, int err, const char* text)
{
    char buffer[768];
    int n = std::snprintf(buffer, sizeof buffer, "ALSA lib %s:%d:(%s) %s", file != nullptr ? file : "?", line,
                          function != nullptr ? function : "?", text != nullptr ? text : "");
    if (err != 0 && n > 0 && static_cast<size_t>(n) < sizeof buffer)
        std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), ": %s", snd_strerror(err));
    take(buffer);
}

void AudioLibraryMessages::fromJack(const char* text)
{
    // Outside a scan libjack speaks when its server goes away ("Cannot read socket fd", "Server
    // is not running", ...), which the program tells itself: written only when all are asked for.
    if (probes.load(std::memory_order_acquire) == 0 && !showAll())
        return;
    char buffer[768];
    std::snprintf(buffer, sizeof buffer, "JACK: %s", text != nullptr ? text : "");
    take(buffer);
}
