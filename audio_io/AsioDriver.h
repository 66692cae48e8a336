#pragma once

#include <cstdint>

// Sample types of ASIO buffers that the host converts (the ASIO driver interface's numbers).
enum AsioSampleType : int32_t {
    kAsioInt16Lsb = 16,
    kAsioInt24Lsb = 17,
    kAsioInt32Lsb = 18,
    kAsioFloat32Lsb = 19,
    kAsioFloat64Lsb = 20,
};

// A driver's answer for an operation it does not offer.
constexpr int32_t kAsioNotPresent = -1000;

// One buffer pair the driver creates: is-input flag, driver channel and the two half buffers.
struct AsioBufferInfo {
    int32_t isInput = 0;
    int32_t channelNum = 0;
    void* buffers[2] = {nullptr, nullptr};
};

// What the driver tells about one channel.
struct AsioChannelInfo {
    int32_t channel = 0;
    int32_t isInput = 0;
    int32_t isActive = 0;
    int32_t channelGroup = 0;
    // 0 until the driver tells it; the buffer switch converts a type it does not know (0 among
    // them) as 32-bit float.
    int32_t type = 0;
    char name[32] = {};
};

// The driver's time information of one period, handed to the buffer switch with time information;
// the host hands it back unread.
struct AsioTime;

// The host's callback record that the buffer creation hands to the driver: four code addresses
// that a running driver calls on its own thread. The driver interface gives them no context, so
// they reach the host whose channel set-up filled them.
struct AsioCallbacks {
    // One period: the driver's half buffer index to read inputs from and fill outputs into.
    void (*bufferSwitch)(int32_t index, int32_t directProcess) = nullptr;
    void (*sampleRateDidChange)(double rate) = nullptr;
    // Driver messages (selectors of the ASIO interface: 3 reset request, 5 resync request, 6
    // latencies changed); returns the answer to the driver.
    int32_t (*asioMessage)(int32_t selector, int32_t value) = nullptr;
    // One period with the driver's time information; returns it.
    AsioTime* (*bufferSwitchTimeInfo)(AsioTime* time, int32_t index, int32_t directProcess) = nullptr;
};

// The published ASIO driver interface, as a layer of our own: the operations the host calls, in
// the driver interface's meaning. Results of 0 mean success, except init, which is true on success.
// Linux has no ASIO drivers; tests drive the host through a fake one.
class AsioDriver {
public:
    virtual ~AsioDriver() = default;
    virtual bool init(void* systemReference) = 0;
    virtual void getDriverName(char name[32]) = 0;
    virtual int32_t getDriverVersion() = 0;
    virtual void getErrorMessage(char message[124]) = 0;
    virtual int32_t start() = 0;
    virtual int32_t stop() = 0;
    virtual int32_t getChannels(int32_t& inputs, int32_t& outputs) = 0;
    virtual int32_t getBufferSize(int32_t& minimum, int32_t& maximum, int32_t& preferred, int32_t& granularity) = 0;
    virtual int32_t setSampleRate(double rate) = 0;
    virtual int32_t getSampleRate(double& rate) = 0;
    virtual int32_t getChannelInfo(AsioChannelInfo& info) = 0;
    // Creates the buffers of count records at bufferSize; the running driver calls the host through
    // callbacks (the record must outlive the buffers).
    virtual int32_t createBuffers(AsioBufferInfo* infos, int32_t count, int32_t bufferSize,
                                  const AsioCallbacks* callbacks) = 0;
    virtual int32_t disposeBuffers() = 0;
    virtual int32_t outputReady() = 0;
    // Shows the driver's own settings dialog; kAsioNotPresent when the driver has none.
    virtual int32_t controlPanel() = 0;
};
