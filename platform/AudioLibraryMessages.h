#pragma once

#include <cstdint>

// The sound libraries' own messages. ALSA and libjack write their errors and notes to standard
// error by themselves, from any thread; a device scan on a machine without a sound card or
// without a JACK server brings a page of them ("ALSA lib ... cannot find card '0'", "Cannot
// connect to server socket", the JACK client name the device layer gives to keep PortAudio's
// own JACK client out, ...), every one an expected failure of looking. Once routed, both
// libraries' messages come here instead:
// - while a Probe lives (a device scan, a look for the JACK server), they are the answers of
//   the scan: they are counted and kept back, and a scan that finds no device at all says so in
//   one line (noDeviceFound);
// - at any other time ALSA's come from a device in use: each is written to standard error at
//   once as one line, as ALSA writes them ("ALSA lib file:line:(function) text"). libjack's at
//   such a time are its notes on a server that went away or a call that failed ("Cannot read
//   socket fd", "Server is not running"), which the program tells in its own words: they are
//   not written.
// With ZORVIKRUREZ_AUDIO_MESSAGES=1 in the environment every message is written as it comes,
// libjack's after "JACK: ".
//
// The handlers take no lock and allocate nothing outside a probe: ALSA calls them from the
// stream threads too.
class AudioLibraryMessages {
public:
    // The environment variable that has every message written.
    static constexpr const char* kShowAllVariable = "ZORVIKRUREZ_AUDIO_MESSAGES";

    // Installs the handlers in both libraries; once per process (later calls do nothing). Any
    // thread, before the libraries' first use (the device layer and the JACK client call it).
    static void route();

    // Marks a device scan for as long as it lives. Scans may nest and run on several threads.
    class Probe {
    public:
        Probe();
        ~Probe();
        Probe(const Probe&) = delete;
        Probe& operator=(const Probe&) = delete;
    };

    // Messages kept back by scans since the process started.
    static int64_t heldCount();

    // The scan found no sound device: tells the operator so in one line (OperatorLines), with
    // where to see the libraries' messages; once until deviceFound() (a scan repeated while none
    // comes says nothing more).
    static void noDeviceFound();
    // The scan found a device: the next scan that finds none says so again.
    static void deviceFound();

    // Where the lines go: standard error (the no-device line: the operator's lines), or the
    // writer a test gives (null: those again). Not while messages come in.
    using Writer = void (*)(const char* line);
    static void setWriter(Writer writer);

    // What the handlers do with one message (public so that a test can act as a library): text
    // is the formatted message, err ALSA's error code (0: none).
    static void fromAlsa(const char* file, int line, const char* function, int err, const char* text);
    static void fromJack(const char* text);
};
