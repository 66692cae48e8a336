#include "dsp/spectral/SpectralBigfBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/RunTimeCheckLogger.h"
#include "dsp/spectral/BigFloatSource.h"
#include "dsp/spectral/StftGeometry.h"
#include "dsp/spectral/WindowTables.h"
#include "platform/AlignedAlloc.h"

namespace {

constexpr float kPi = 3.14159274f;
// Room past the capacity in each table.
constexpr int32_t kTableSlack = 320;

// The order factor: small frames get a larger regularisation of the inverse window.
float orderFactor(int32_t order)
{
    if (order == 11)
        return 1.5f;
    if (order == 10)
        return 2.0f;
    if (order > 11)
        return 1.0f;
    if (order == 9)
        return 4.0f;
    return 8.0f;
}

}  // namespace

SpectralBigfBlock::SpectralBigfBlock(int32_t capacity)
{
    const int32_t table = std::max(capacity, 0) + kTableSlack;
    const size_t floats = 4 * static_cast<size_t>(table);
    float* storage = static_cast<float*>(malloc_aligned(floats * sizeof(float)));
    if (storage == nullptr)
        return;
    // Zero-filled so that entries a rebuild does not reach (the centre of an odd frame) hold a
    // defined value.
    std::memset(storage, 0, floats * sizeof(float));
    ownsStorage_ = true;
    splitTables(storage, capacity);
}

SpectralBigfBlock::SpectralBigfBlock(float* tables, int32_t capacity)
{
    if (tables != nullptr)
        splitTables(tables, capacity);
}

void SpectralBigfBlock::splitTables(float* storage, int32_t capacity)
{
    const int32_t table = std::max(capacity, 0) + kTableSlack;
    storage_ = storage;
    capacity_ = std::max(capacity, 0);
    analysisWindow_ = storage_;
    synthesisWindow_ = analysisWindow_ + table;
    inverseAnalysisWindow_ = synthesisWindow_ + table;
    tailGain_ = inverseAnalysisWindow_ + table;
}

SpectralBigfBlock::~SpectralBigfBlock()
{
    if (ownsStorage_)
        free_aligned(storage_);
}

bool SpectralBigfBlock::geometryFits(int32_t N, int32_t A, int32_t B) const
{
    const int32_t longest = std::min({capacity_, kBaseWindowFloats, BigFloatSource::kUsableFloats});
    return storage_ != nullptr && N >= 0 && N <= longest && A >= 0 && A <= N && B >= 0 && B <= N;
}

void SpectralBigfBlock::updateWindows(const StftGeometry& geometry)
{
    updateWindowsAs(ProcessorBuild::current(), geometry);
}

void SpectralBigfBlock::updateWindowsAs(ProcessorBuild::Build build, const StftGeometry& geometry)
{
    if (build == ProcessorBuild::Build::Wide)
        updateWindowsWide(geometry);
    else
        updateWindowsBaseline(geometry);
}

// The build changes the instructions only: the cosines are the library's in both and contraction
// stays off here as everywhere, so the two write the same tables.
__attribute__((flatten)) void SpectralBigfBlock::updateWindowsBaseline(const StftGeometry& geometry)
{
    updateWindowsBody(geometry);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void SpectralBigfBlock::updateWindowsWide(const StftGeometry& geometry)
{
    updateWindowsBody(geometry);
}
#else
// No wide build on this processor family: the baseline stands in.
void SpectralBigfBlock::updateWindowsWide(const StftGeometry& geometry)
{
    updateWindowsBaseline(geometry);
}
#endif

inline void SpectralBigfBlock::updateWindowsBody(const StftGeometry& geometry)
{
    const int32_t N = geometry.frameLength;
    const int32_t A = geometry.overlapLength;
    const int32_t B = geometry.tailLength;
    const int32_t order = geometry.fftOrder;
    const int32_t H = geometry.hopLength;
    BigFloatSource* pool = geometry.pool;

    const bool overHalf = N < 2 * A;
    const bool blend = overHalf && 4 * H != N;
    // The rebuild key is frame length, overlap, tail length and order, and nothing else: the
    // window set-up's own change test. A change of geometry, as the callers see it, is a new frame
    // length, hop or long-overlap flag; the hop and that flag follow from frame length and overlap
    // wherever a record is filled (StftGeometry::apply, and the framework's copy of a chain
    // slot's frame geometry), so a change of either is already a change of the key. The hop is
    // read for the rebuild but, like the record's other fields, never compared.
    if (N == builtFrameLength_ && A == builtOverlapLength_ && B == builtTailLength_
        && order == builtFftOrder_ && !rebuildRequested_)
        return;

    const float k = orderFactor(order);
    regularisation_ = static_cast<float>(static_cast<double>(k) * static_cast<double>(0.025f));
    const double regularisationD = static_cast<double>(k) * 0.025;
    // The key is stored first, so a refused geometry is reported once, not on every block.
    builtFftOrder_ = order;
    builtTailLength_ = B;
    builtFrameLength_ = N;
    builtOverlapLength_ = A;
    rebuildRequested_ = false;

    // Mend of a fault: a geometry the tables cannot hold (a frame above the capacity, an overlap
    // or tail outside the frame) would have the rebuild write past them. It is refused and told
    // on the run-time check log, and the block stays not ready, so no reader takes its tables.
    const bool fits = geometryFits(N, A, B);
    ready_ = fits;
    assert_log(fits, "SpectralBigfBlock::updateWindows: 0 <= tail, overlap <= frameLength <= capacity");
    if (!fits)
        return;

    // The two working windows hold buffers 0 and 1 until the tables are written. Buffer 2 is the
    // overlap-add gain's alone: only a blend needs it, and it goes back as soon as the gain is on
    // both windows. Every claim is given back before the call returns.
    // A record without a pool (the processor's own block and plan geometries and framework A's
    // carry none) is rebuilt all the same, with the working windows in the block's own tables,
    // each of frame length or more: the combined window in the inverse table, the analysis shape
    // in the tail gain and the overlap-add gain in the synthesis table. Each is free until the
    // table writes reach it, and writeTables orders its writes for it; the tables come out the
    // same as with a pool (only the centre entry of an odd frame, which no rebuild writes, keeps a
    // working value; every caller passes even frames).
    float* combined = pool != nullptr ? pool->claimbigf(0) : inverseAnalysisWindow_;
    float* shape = pool != nullptr ? pool->claimbigf(1) : tailGain_;
    const int32_t M = std::min(A, N / 2);
    build_crossfade_window(baseWindow_, N, M, false);
    build_crossfade_window(combined, N, M, overHalf);
    build_hann_window(shape, N, M);

    float a = overHalf ? 1.0f : 0.0f;
    blendExponent_ = 1.0f;
    if (blend) {
        const float r = static_cast<float>(A) / static_cast<float>(N);
        const float e = (r - 0.5f) + r;
        const float x = (e - 0.5f) * 2.8284f;
        a = 0.5f - 0.5f * std::cos(kPi * std::min(1.0f, x));
        const float P = std::pow(e, a);
        blendExponent_ = P;
        const float baseWeight = 1.0f - a;
        for (int32_t i = 0; i < N; ++i) {
            const float y = std::pow(combined[i], P);
            combined[i] = std::pow(y, a) * std::pow(baseWindow_[i], baseWeight);
        }
        // Normalise the blend by its overlap-add sum over three hops either way.
        if (pool != nullptr) {
            apply_overlap_add_gain(combined, shape, pool->claimbigf(2), N, H);
            pool->releasebigf(2);
        } else {
            apply_overlap_add_gain(combined, shape, synthesisWindow_, N, H);
        }
    }

    blendWeight_ = a;
    writeTables(combined, shape, a, overHalf, regularisationD, pool == nullptr);
    if (pool != nullptr) {
        pool->releasebigf(0);
        pool->releasebigf(1);
    }

    analysisWindowSum_ = 0.0f;
    for (int32_t i = 0; i < N; ++i)
        analysisWindowSum_ += analysisWindow_[i];
    writeTailGain(N, A, B, a, overHalf);
}

void SpectralBigfBlock::writeTables(const float* combined, const float* shape, float blendWeight, bool overHalf,
                                    double regularisation, bool inOwnTables)
{
    const int32_t N = builtFrameLength_;
    const float u = overHalf ? 0.6666667f : 1.0f;
    const float lift = 0.001f * blendWeight;
    const float keep = 1.0f - lift;
    const double keepD = 1.0 - regularisation;
    const int32_t h = N / 2;
    auto entry = [&](int32_t index, int32_t position) {
        const float t = shape[position] * keep + lift;
        analysisWindow_[index] = t;
        synthesisWindow_[index] = (combined[position] / t) * u;
        inverseAnalysisWindow_[index] = static_cast<float>(1.0 / (static_cast<double>(t) * keepD + regularisation));
    };
    // Only the first half of the working windows is read: the second half mirrors it exactly.
    auto firstHalf = [&] {
        for (int32_t i = 0; i < h; ++i)
            entry(i, i);
    };
    auto mirroredHalf = [&] {
        for (int32_t j = 0; j < h; ++j)
            entry(N - h + j, h - 1 - j);
    };
    // With the combined window in the inverse table, the first half's writes overwrite the
    // entries the mirrored half still reads, so the mirrored half goes first then: it writes only
    // from entry N - h on, which nothing reads any more, and each entry of the first half reads
    // its combined value before it writes its inverse there. With separate working windows the
    // order makes no difference to the tables.
    if (inOwnTables) {
        mirroredHalf();
        firstHalf();
    } else {
        firstHalf();
        mirroredHalf();
    }
}

void SpectralBigfBlock::writeTailGain(int32_t N, int32_t A, int32_t B, float blendWeight, bool overHalf)
{
    for (int32_t i = 0; i < N - B; ++i)
        tailGain_[i] = 1.0f;
    const float lift = 0.001f * blendWeight;
    float q = 0.5f * regularisation_ * regularisation_;
    if (overHalf)
        q = q / (1.0f + lift);
    const int32_t D = N - A;
    auto product = [&](int32_t x) { return analysisWindow_[x] * synthesisWindow_[x]; };
    for (int32_t j = 0; j < B; ++j) {
        const int32_t p = N - B + j;
        if (2 * A <= N) {
            tailGain_[p] = (1.0f + q) / (product(p) + q);
            continue;
        }
        // The earlier frames that still overlap this tail sample, one and two hops back.
        float E = product(p) + q;
        if (p + 2 * D < N)
            E = E + product(p + 2 * D);
        if (p + D < N)
            E = E + product(p + D);
        tailGain_[p] = (1.0f + q) / E;
    }
}
