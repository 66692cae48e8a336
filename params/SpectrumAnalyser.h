#pragma once

#include <cstdint>
#include <vector>

class RealFft;

// The spectrum analyser of the composite-signal item: the transform order in use, the frame
// geometry derived from its length, the taper (window) table and the transform's buffers. The
// item owns one and deletes it through the virtual destructor. It keeps the frame layout of the
// chain's FFT-frame blocks (window shift, half window D, the overlap lengths and six run-state
// words) as a record of its own: those blocks live with the chain, which builds on this layer.
//
// GUI thread only (the item's spectrum read). prepare allocates only when a longer transform
// than any before needs larger buffers.
class SpectrumAnalyser {
public:
    // taperShift: the taper covers (N / 2) >> taperShift entries at each end of an N-point window
    // (0: the whole half window). A negative shift counts as 0, since a negative shift of the
    // half length has no meaning.
    explicit SpectrumAnalyser(int32_t taperShift);
    virtual ~SpectrumAnalyser();
    SpectrumAnalyser(const SpectrumAnalyser&) = delete;
    SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

    // Makes order o current: when it differs from the order in use, records o, N = 2^o and the
    // lengths derived from N, sets the taper length T = (N / 2) >> windowShift, rebuilds the window
    // table (the rising half of a four-term window of length 2T), clears the run state and sizes
    // the buffers; otherwise nothing changes. False, with order 0 and no set-up, when the
    // process-wide transform of that order is not had.
    bool prepare(int32_t o);

    // The process-wide transform set-up of order (not owned); null while none is had.
    const RealFft* transform() const { return transform_; }

    // Taper shift, set at construction.
    int32_t windowShift;
    // The order for which the window table was last computed (0: none yet).
    int32_t order = 0;
    // Taper length T (the half window D): entries of windowTable.
    int32_t halfWindowLength = 0;
    // Transform length N and the lengths derived from it, recorded at every order change.
    int32_t frameSize = 0;
    int32_t frameMask = 0;
    int32_t halfFrame = 0;
    int32_t halfMask = 0;
    int32_t doubleFrame = 0;
    // Overlap geometry: 2(N - D), 2N - 4D, 2(N - D) + 1 and 2(N - D) + 2.
    int32_t overlapLength = 0;
    int32_t innerLength = 0;
    int32_t overlapMark = 0;
    int32_t overlapRingLength = 0;
    // Run state, cleared at every order change.
    int32_t runState[6] = {};
    // The transform's work buffer (N + 2 floats: the packed spectrum).
    std::vector<float> workBuffer;
    // The taper, halfWindowLength entries.
    std::vector<float> windowTable;
    // Beside the fields above: the window last copied from the ring, zero-padded to N (what the
    // transform shows again while the ring cannot be read), and the transform's scratch.
    std::vector<float> window;
    std::vector<float> scratch;

private:
    const RealFft* transform_ = nullptr;
};
