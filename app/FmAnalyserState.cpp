#include "app/FmAnalyserState.h"

#include "platform/AlignedAlloc.h"

#include <algorithm>
#include <iterator>

void FmAnalyserState::setup(std::size_t workBytes)
{
    if (setUp_)
        return;
    fmFftContext.scratchArea = nullptr;
    // A work buffer that cannot be had leaves the member null and says nothing: the filters then
    // transform without one of their own (they borrow the transform's shared scratch). Only a
    // failed filter is reported.
    fmFftContext.transformWork =
        workBytes > 0 ? static_cast<float*>(malloc_aligned_quiet(workBytes, kAlign64)) : nullptr;
    for (int i = 0; i < kAnalysers; ++i) {
        fmPilotFilter[i] = makeFilter(kPilotLowEdge, kPilotHighEdge);
        fmSumFilter[i] = makeFilter(0.0f, kAudioHighEdge);
        fmDifferenceFilter[i] = makeFilter(0.0f, kAudioHighEdge);
        std::fill(std::begin(fmSinProducts[i]), std::end(fmSinProducts[i]), kSinProductStart);
        std::fill(std::begin(fmCosProducts[i]), std::end(fmCosProducts[i]), 0.0);
        fmSinSum[i] = 0.0;
        fmCosSum[i] = 0.0;
        fmPilotPhase[i] = 0.0;
        fmPilotDrift[i] = 0.0;
        fmProductIndex[i] = 0;
    }
    setUp_ = true;
}

FftBandpass* FmAnalyserState::makeFilter(float lowEdge, float highEdge) const
{
    FftBandpass* filter = new_aligned<FftBandpass>(fmFftContext, FftBandpass::kOrder);
    if (filter != nullptr) {
        filter->highEdge = highEdge;
        filter->lowEdge = lowEdge;
    }
    return filter;
}

void FmAnalyserState::release()
{
    free_aligned(fmFftContext.transformWork);
    fmFftContext.transformWork = nullptr;
    for (int i = 0; i < kAnalysers; ++i) {
        for (FftBandpass** member : {&fmPilotFilter[i], &fmSumFilter[i], &fmDifferenceFilter[i]}) {
            delete_aligned(*member);
            *member = nullptr;
        }
    }
    setUp_ = false;
}

bool FmAnalyserState::ready(int analyser) const
{
    if (analyser < 0 || analyser >= kAnalysers)
        return false;
    return fmPilotFilter[analyser] != nullptr && fmSumFilter[analyser] != nullptr
        && fmDifferenceFilter[analyser] != nullptr;
}
