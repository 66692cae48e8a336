// tone-timing: measures how fast the Rurez tone detector follows a 1000 Hz tone.
//
// A JACK client of its own plays bursts of a 1000 Hz sine into a port (zorvikrurez:in_1 by
// default), stamps each burst's first and last sample with the server's clock, and listens for the
// program's datagrams on a UDP port, stamping each on arrival with the same clock. For each burst
// it prints when the closed data set arrived after the burst's start and when the open one arrived
// after its end; "-" where none came before the next burst.
//
// Build:  g++ -O2 -std=c++20 -o /tmp/tone-timing scripts/tone-timing.cpp -ljack -lpthread
// Run:    JACK_DEFAULT_SERVER=<server> /tmp/tone-timing --peak 1.0 --on-ms 2000 --off-ms 3000
//             --bursts 10 --udp-port 4001 --closed-pi 1235 --open-pi 1234   (one line)
// The program's settings: [Rurez] IP address=127.0.0.1, Port=<udp port>, and two data sets that
// differ in their PI codes. The tone's port is disconnected from every other source first.

#include <jack/jack.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
    double peak = 1.0;
    double onMs = 2000;
    double offMs = 3000;
    int bursts = 10;
    int udpPort = 4001;
    std::string target = "zorvikrurez:in_1";
    std::string closedPi = "1235";
    std::string openPi = "1234";
    double frequency = 1000.0;
};

struct Burst {
    std::atomic<jack_time_t> startUs{0};
    std::atomic<jack_time_t> endUs{0};
};

jack_client_t* client = nullptr;
jack_port_t* out = nullptr;
Options options;
std::vector<Burst> bursts;
std::atomic<bool> running{false};
std::atomic<bool> finished{false};
uint64_t framesDone = 0;   // frames since the schedule's start (process thread only)
uint64_t onFrames = 0;
uint64_t periodFrames = 0; // one burst and its pause
uint64_t leadFrames = 0;   // silence before the first burst

int process(jack_nframes_t n, void*)
{
    auto* buffer = static_cast<float*>(jack_port_get_buffer(out, n));
    if (!running.load(std::memory_order_acquire)) {
        std::memset(buffer, 0, n * sizeof(float));
        return 0;
    }
    const jack_nframes_t cycleStart = jack_last_frame_time(client);
    const double rate = jack_get_sample_rate(client);
    for (jack_nframes_t i = 0; i < n; ++i, ++framesDone) {
        float v = 0.0f;
        if (framesDone >= leadFrames) {
            const uint64_t t = framesDone - leadFrames;
            const uint64_t index = t / periodFrames;
            const uint64_t within = t % periodFrames;
            if (index < bursts.size()) {
                if (within < onFrames) {
                    v = static_cast<float>(options.peak
                                           * std::sin(2.0 * M_PI * options.frequency * static_cast<double>(within) / rate));
                    if (within == 0)
                        bursts[index].startUs.store(jack_frames_to_time(client, cycleStart + i));
                } else if (within == onFrames) {
                    bursts[index].endUs.store(jack_frames_to_time(client, cycleStart + i));
                }
            } else {
                finished.store(true);
            }
        }
        buffer[i] = v;
    }
    return 0;
}

bool argument(int& i, int argc, char** argv, const char* name, std::string& value)
{
    if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc)
        return false;
    value = argv[++i];
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string v;
        if (argument(i, argc, argv, "--peak", v)) options.peak = std::atof(v.c_str());
        else if (argument(i, argc, argv, "--on-ms", v)) options.onMs = std::atof(v.c_str());
        else if (argument(i, argc, argv, "--off-ms", v)) options.offMs = std::atof(v.c_str());
        else if (argument(i, argc, argv, "--bursts", v)) options.bursts = std::atoi(v.c_str());
        else if (argument(i, argc, argv, "--udp-port", v)) options.udpPort = std::atoi(v.c_str());
        else if (argument(i, argc, argv, "--target", v)) options.target = v;
        else if (argument(i, argc, argv, "--closed-pi", v)) options.closedPi = v;
        else if (argument(i, argc, argv, "--open-pi", v)) options.openPi = v;
        else if (argument(i, argc, argv, "--frequency", v)) options.frequency = std::atof(v.c_str());
        else {
            std::fprintf(stderr, "tone-timing: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    bursts = std::vector<Burst>(static_cast<std::size_t>(options.bursts));

    const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(options.udpPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (udp < 0 || ::bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("tone-timing: UDP port");
        return 1;
    }
    timeval wait{0, 100000};
    ::setsockopt(udp, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

    // JACK's table of servers in /dev/shm is shared by every server on the machine; while other
    // servers come and go an open may fail for a moment, so it is tried for half a minute.
    jack_status_t status{};
    for (int attempt = 0; attempt < 60 && client == nullptr; ++attempt) {
        client = jack_client_open("tonetiming", JackNoStartServer, &status);
        if (client == nullptr)
            ::usleep(500000);
    }
    if (client == nullptr) {
        std::fprintf(stderr, "tone-timing: no JACK server\n");
        return 1;
    }
    out = jack_port_register(client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client, process, nullptr);
    const double rate = jack_get_sample_rate(client);
    onFrames = static_cast<uint64_t>(options.onMs * rate / 1000.0 + 0.5);
    periodFrames = onFrames + static_cast<uint64_t>(options.offMs * rate / 1000.0 + 0.5);
    leadFrames = static_cast<uint64_t>(3.0 * rate);  // three seconds of silence: the open data set first
    if (jack_activate(client) != 0) {
        std::fprintf(stderr, "tone-timing: cannot activate\n");
        return 1;
    }
    // The tone is the target's only source.
    if (const char** sources = jack_port_get_all_connections(client, jack_port_by_name(client, options.target.c_str()))) {
        for (const char** s = sources; *s != nullptr; ++s)
            jack_disconnect(client, *s, options.target.c_str());
        jack_free(sources);
    }
    const std::string self = std::string(jack_get_client_name(client)) + ":out";
    if (jack_connect(client, self.c_str(), options.target.c_str()) != 0) {
        std::fprintf(stderr, "tone-timing: cannot connect to %s\n", options.target.c_str());
        return 1;
    }
    struct Arrival {
        jack_time_t us;
        bool closed;
    };
    std::vector<Arrival> arrivals;
    running.store(true, std::memory_order_release);
    const jack_time_t tailUs = 3000000;  // three seconds after the last burst for its open data set
    jack_time_t finishedAt = 0;
    char data[65536];
    while (true) {
        const ssize_t got = ::recv(udp, data, sizeof data - 1, 0);
        const jack_time_t now = jack_get_time();
        if (got > 0) {
            data[got] = '\0';
            const char* pi = std::strstr(data, "PI=");
            const std::string code = pi != nullptr ? std::string(pi + 3, 4) : std::string();
            if (code == options.closedPi || code == options.openPi)
                arrivals.push_back({now, code == options.closedPi});
        }
        if (finished.load() && finishedAt == 0)
            finishedAt = now;
        if (finishedAt != 0 && now - finishedAt > tailUs)
            break;
    }
    jack_client_close(client);

    std::printf("peak %.3f, burst %.0f ms, pause %.0f ms, %d bursts\n", options.peak, options.onMs, options.offMs,
                options.bursts);
    std::printf("burst  closed after start (s)  open after end (s)\n");
    std::vector<double> closes, opens;
    int switched = 0;
    for (std::size_t b = 0; b < bursts.size(); ++b) {
        const jack_time_t start = bursts[b].startUs.load();
        const jack_time_t end = bursts[b].endUs.load();
        const jack_time_t next = b + 1 < bursts.size() ? bursts[b + 1].startUs.load() : ~jack_time_t{0};
        // The state before the burst: the last datagram before it began.
        bool closedBefore = false;
        for (const Arrival& a : arrivals)
            if (a.us < start)
                closedBefore = a.closed;
        double close = -1, open = -1;
        jack_time_t closedAt = 0;
        for (const Arrival& a : arrivals)
            if (a.us >= start && a.us < next && a.closed && !closedBefore) {
                close = (a.us - start) / 1e6;
                closedAt = a.us;
                break;
            }
        if (closedAt != 0)
            for (const Arrival& a : arrivals)
                if (a.us > closedAt && a.us < next && !a.closed) {
                    open = (static_cast<double>(a.us) - static_cast<double>(end)) / 1e6;
                    break;
                }
        if (close >= 0) {
            ++switched;
            closes.push_back(close);
        }
        if (open > -1)
            opens.push_back(open);
        std::printf("%5zu  %22s  %18s%s\n", b + 1, close >= 0 ? std::to_string(close).c_str() : "-",
                    open > -1 ? std::to_string(open).c_str() : "-", closedBefore ? "  (closed before it)" : "");
    }
    auto range = [](std::vector<double> v) {
        if (v.empty())
            return std::string("-");
        std::sort(v.begin(), v.end());
        char text[64];
        std::snprintf(text, sizeof text, "%.3f to %.3f s", v.front(), v.back());
        return std::string(text);
    };
    std::printf("switched %d of %zu; closed after %s; open after %s\n", switched, bursts.size(),
                range(closes).c_str(), range(opens).c_str());
    return 0;
}
