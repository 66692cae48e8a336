#include "dsp/spectral/StftTableSet.h"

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
constexpr int32_t kTableSlack = 320;

// The regularised reciprocal 1 / ((1 - f) v + f), formed in double precision.
float regularisedInverse(float v, double floor, double keep)
{
    return static_cast<float>(1.0 / (keep * static_cast<double>(v) + floor));
}

}  // namespace

StftTableSet::StftTableSet(bool small) : capacity_(small ? kSmallCapacity : kLargeCapacity)
{
    const size_t single = static_cast<size_t>(capacity_) + kTableSlack;
    const size_t pair = 2 * static_cast<size_t>(capacity_) + kTableSlack;
    const size_t floats = kPairTableCount * pair + (kTableCount - kPairTableCount) * single;
    tableBlock_ = static_cast<float*>(malloc_aligned(floats * sizeof(float)));
    if (tableBlock_ == nullptr)
        return;
    // Zero-filled: entries a rebuild does not reach (the centre of an odd frame) hold a defined
    // value, and the window sum never adds stale memory.
    std::memset(tableBlock_, 0, floats * sizeof(float));
    float* next = tableBlock_;
    for (int32_t t = 0; t < kTableCount; ++t) {
        tables_[t] = next;
        next += t < kPairTableCount ? pair : single;
    }
}

StftTableSet::~StftTableSet()
{
    free_aligned(tableBlock_);
}

StftTableSet::Mode StftTableSet::modeFor(int32_t order)
{
    float K = 12.0f;
    double D = 0.5;
    if (order == 11) {
        K = 1.5f;
        D = 0.05;
    } else if (order == 10) {
        K = 2.0f;
        D = 0.15;
    } else if (order > 9) {
        K = 1.0f;
        D = 0.033;
    } else if (order > 8) {
        K = 4.0f;
        D = 0.35;
    } else if (order > 7) {
        K = 8.0f;
    } else if (order > 6) {
        K = 10.0f;
    }
    const float rootK = std::sqrt(K);
    return Mode{K, D, 0.025 * static_cast<double>(K), 0.075 * static_cast<double>(rootK),
                0.000025 * static_cast<double>(K), 0.025f * rootK};
}

int32_t StftTableSet::fadeLengthFor(int32_t order)
{
    if (order < 10)
        return 16;
    return order == 10 ? 24 : 32;
}

// Mend of writes outside the tables: the tail guard's step writes entries N - 32 .. N - 1 and the
// blended edges 2 x the fade length of them, so a frame shorter than 32 or than twice the fade
// would write before the first entry (and an overlap above the frame gives a negative hop, whose
// sums reach outside it). Such a geometry is refused whole, before any group is claimed; the
// table set keeps the tables of the last geometry it took.
bool StftTableSet::geometryFits(int32_t N, int32_t O, int32_t V, int32_t order) const
{
    const int32_t longest = std::min({capacity_, kCrossfadeFloats, BigFloatSource::kUsableFloats});
    return tableBlock_ != nullptr && N >= kShortestFrame && N <= longest && N >= 2 * fadeLengthFor(order)
        && O >= 0 && O <= N && V >= 0 && V <= N;
}

int32_t StftTableSet::updateWindows(const StftGeometry& geometry)
{
    return updateWindowsAs(ProcessorBuild::current(), geometry);
}

int32_t StftTableSet::updateWindowsAs(ProcessorBuild::Build build, const StftGeometry& geometry)
{
    if (build == ProcessorBuild::Build::Wide)
        return updateWindowsWide(geometry);
    return updateWindowsBaseline(geometry);
}

// The build changes the instructions only: the cosines and powers are the library's in both and
// contraction stays off here as everywhere, so the two write the same tables.
__attribute__((flatten)) int32_t StftTableSet::updateWindowsBaseline(const StftGeometry& geometry)
{
    return updateWindowsBody(geometry);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) int32_t StftTableSet::updateWindowsWide(const StftGeometry& geometry)
{
    return updateWindowsBody(geometry);
}
#else
// No wide build on this processor family: the baseline stands in.
int32_t StftTableSet::updateWindowsWide(const StftGeometry& geometry)
{
    return updateWindowsBaseline(geometry);
}
#endif

inline int32_t StftTableSet::updateWindowsBody(const StftGeometry& geometry)
{
    const int32_t N = geometry.frameLength;
    const int32_t O = geometry.overlapLength;
    const int32_t V = geometry.tailLength;
    const int32_t order = geometry.fftOrder;
    const int32_t hop = geometry.hopLength;
    BigFloatSource* pool = geometry.pool;
    if (N == cachedFrameLength_ && O == cachedOverlap_ && V == cachedSecondOverlap_
        && order == cachedFrameOrder_ && !rebuildRequested_)
        return 1;

    const Mode mode = modeFor(order);
    // The cache is written before any table: a refused geometry is reported once per change.
    cachedSecondOverlap_ = V;
    cachedOverlap_ = O;
    softFloor_ = static_cast<float>(mode.A);
    cachedFrameLength_ = N;
    cachedFrameOrder_ = order;
    rebuildRequested_ = false;

    const bool fits = geometryFits(N, O, V, order) && pool != nullptr;
    ready_ = fits;
    assert_log(fits, "StftTableSet::updateWindows: 32 <= frameLength <= capacity, 0 <= overlaps <= frameLength");
    if (!fits)
        return 0;

    const bool overlapFlag = N < 2 * O;
    const bool taperFlag = overlapFlag && N != 4 * hop;
    float* W0 = pool->claimbigf(0);
    float* W1 = pool->claimbigf(1);
    const float taper = buildWindows(W0, W1, N, O, overlapFlag, taperFlag);
    if (taperFlag) {
        apply_overlap_add_gain(W0, W1, pool->claimbigf(2), N, hop);
        pool->releasebigf(2);
    }
    const float scaledTaper = taper * 0.001f;
    writeWeightTables(W0, W1, N, scaledTaper, overlapFlag, mode);
    pool->releasebigf(0);
    pool->releasebigf(1);

    windowSum_ = 0.0f;
    const float* p = window();
    for (int32_t i = 0; i < N; ++i)
        windowSum_ += p[i];
    blendEdges(N, order);
    writeEdgeMutedAndPrefill();
    writeTailWeights(scaledTaper, overlapFlag, mode.A);
    return 0;
}

float StftTableSet::buildWindows(float* W0, float* W1, int32_t N, int32_t O, bool overlapFlag, bool taperFlag)
{
    const int32_t M = std::min(O, N / 2);
    build_crossfade_window(crossfadeWindow_, N, M, false);
    build_crossfade_window(W0, N, M, overlapFlag);
    build_hann_window(W1, N, M);
    taperExponent_ = 1.0f;
    taperWeight_ = overlapFlag ? 1.0f : 0.0f;
    if (!taperFlag)
        return taperWeight_;
    // Between half overlap and a quarter hop: a geometric mean of the squared Hann window and
    // the crossfade window, leaning further toward the squared Hann window as the overlap grows.
    const float r = static_cast<float>(O) * (1.0f / static_cast<float>(N));
    const float a = (r - 0.5f) + r;
    const float t = (a - 0.5f) * 2.8284f;
    const float u = t > 1.0f ? 1.0f : t;
    const float w = 0.5f - 0.5f * std::cos(u * kPi);
    const float p = std::pow(a, w);
    taperWeight_ = w;
    taperExponent_ = p;
    const float c = 1.0f - w;
    for (int32_t i = 0; i < N; ++i) {
        const float x = std::pow(W0[i], p);
        const float y = std::pow(x, w);
        const float z = std::pow(crossfadeWindow_[i], c);
        W0[i] = y * z;
    }
    return w;
}

void StftTableSet::writeWeightTables(const float* W0, const float* W1, int32_t N, float scaledTaper,
                                     bool overlapFlag, const Mode& mode)
{
    const int32_t half = N / 2;
    const float g = overlapFlag ? 0.6666667f : 1.0f;
    const float keepTaper = 1.0f - scaledTaper;
    const float keepE = 1.0f - mode.E;
    const double keepA = 1.0 - mode.A;
    const double keepB = 1.0 - mode.B;
    const double keepC = 1.0 - mode.C;
    const double keepD = 1.0 - mode.D;
    float* T[kTableCount];
    for (int32_t t = 0; t < kTableCount; ++t)
        T[t] = tables_[t];
    auto at = [&](Table which) { return T[static_cast<int32_t>(which)]; };

    // Writes entry e of every table from window position j; the second half differs only in the
    // tail window's floor and the fade curve.
    auto writeEntry = [&](int32_t e, int32_t j, bool secondHalf) {
        const float x = W1[j];
        const float y = W0[j];
        const float p = keepTaper * x + scaledTaper;
        const float q = 0.96f * x + 0.04f;
        const float r = 1.0f / p;
        const float softInv = regularisedInverse(p, mode.A, keepA);
        const float s = 1.0f / softInv;
        const float m = 1.0f / std::max(p, 1e-10f);
        const float z = p / (keepE * p + mode.E);
        at(Table::SoftWindowInvPairs)[2 * e] = softInv;
        at(Table::SoftWindowInvPairs)[2 * e + 1] = softInv;
        at(Table::SoftWindowPairs)[2 * e] = s;
        at(Table::SoftWindowPairs)[2 * e + 1] = s;
        at(Table::WindowPairs)[2 * e] = p;
        at(Table::WindowPairs)[2 * e + 1] = p;
        at(Table::Window)[e] = p;
        at(Table::WindowRatio)[e] = (y * r) * g;
        at(Table::SoftWindowInv)[e] = softInv;
        at(Table::ModeWindowInv)[e] = regularisedInverse(p, mode.D, keepD);
        at(Table::TailWindowInv)[e] = secondHalf ? regularisedInverse(p, mode.C, keepC) : softInv;
        at(Table::WindowOverRaised)[e] = p / q;
        at(Table::RaisedOverWindow)[e] = r * q;
        at(Table::SoftWindow)[e] = s;
        at(Table::WindowInv)[e] = m;
        at(Table::NearWindowInv)[e] = 1.0f / (0.9999f * p + 0.0001f);
        at(Table::BlendedWindow)[e] = p;
        at(Table::BlendedWindowInv)[e] = m;
        at(Table::RaisedWindow)[e] = q;
        at(Table::WindowFloored)[e] = 1.0f / m;
        at(Table::RaisedSoftInv)[e] = regularisedInverse(q, mode.A, keepA);
        at(Table::RaisedFloorInv)[e] = regularisedInverse(q, mode.B, keepB);
        at(Table::RaisedWindowInv)[e] = 1.0f / std::max(q, 1e-10f);
        at(Table::FadeCurve)[e] = secondHalf ? z : 1.0f;
        return z;
    };
    for (int32_t k = 0; k < half; ++k)
        writeEntry(k, k, false);
    float S = 0.0f;
    for (int32_t j = half - 1; j >= 0; --j) {
        const float z = writeEntry(N - 1 - j, j, true);
        S = S + z * z;
    }
    const float h = static_cast<float>(half);
    fadeTailRms_ = std::sqrt(S / h);
    fadeCurveRms_ = std::sqrt((1.0f / static_cast<float>(N)) * (S + h));
}

void StftTableSet::blendEdges(int32_t N, int32_t order)
{
    const int32_t M = fadeLengthFor(order);
    const int32_t s = M / 4;
    if (M != fadeLength_ || s != fadeStart_) {
        const float r = 1.0f / static_cast<float>(M - s);
        for (int32_t i = 0; i < M; ++i) {
            float t = static_cast<float>(i - s) * r;
            t = std::min(t, 1.0f);
            t = std::max(t, 0.0f);
            fadeRamp_[i] = 0.5f + 0.5f * std::cos(t * kPi);
        }
        fadeStart_ = s;
        fadeLength_ = M;
    }
    // Both ends are pulled toward the values at the same distance from the centre of the frame.
    const int32_t half = N / 2;
    for (Table which : {Table::BlendedWindow, Table::BlendedWindowInv}) {
        float* T = mutableTable(which);
        for (int32_t j = 0; j < M; ++j) {
            const float w = fadeRamp_[j];
            T[j] = T[j] * (1.0f - w) + T[half + j] * w;
        }
        for (int32_t k = 0; k < M; ++k) {
            const float w = fadeRamp_[k];
            T[N - 1 - k] = T[N - 1 - k] * (1.0f - w) + T[half - 1 - k] * w;
        }
    }
}

void StftTableSet::writeEdgeMutedAndPrefill()
{
    const int32_t N = cachedFrameLength_;
    const int32_t V = cachedSecondOverlap_;
    float* muted = mutableTable(Table::EdgeMutedSoftWindowInv);
    std::fill(muted, muted + kEdgeGuard, 0.0f);
    if (N > 2 * kEdgeGuard)
        std::memcpy(muted + kEdgeGuard, softWindowInv() + kEdgeGuard,
                    sizeof(float) * static_cast<size_t>(N - 2 * kEdgeGuard));
    std::fill(muted + N - kEdgeGuard, muted + N, 0.0f);
    for (Table which : {Table::TailWeightInv, Table::TailWeightSquareFloorInv, Table::TailWeightSoftInv}) {
        float* T = mutableTable(which);
        for (int32_t i = 0; i < N - V; ++i)
            T[i] = 1.0f;
    }
}

void StftTableSet::writeTailWeights(float scaledTaper, bool overlapFlag, double softFloor)
{
    const int32_t N = cachedFrameLength_;
    const int32_t O = cachedOverlap_;
    const int32_t V = cachedSecondOverlap_;
    const float R0 = static_cast<float>((0.5 * softFloor) * softFloor);
    const float R = overlapFlag ? R0 / (1.0f + scaledTaper) : R0;
    const bool threeTerms = 2 * O > N;
    if (V <= 0)
        return;
    const int32_t h = N - O;
    const float* win = window();
    const float* ratio = table(Table::WindowRatio);
    auto product = [&](int32_t n) { return n < N ? win[n] * ratio[n] : 0.0f; };
    float* inv = mutableTable(Table::TailWeightInv);
    float* squareFloorInv = mutableTable(Table::TailWeightSquareFloorInv);
    float* softInv = mutableTable(Table::TailWeightSoftInv);
    for (int32_t i = 0; i < V; ++i) {
        const int32_t j = N - V + i;
        float S = product(j);
        float SR = S + R;
        if (threeTerms) {
            // The weight this sample has already had from the one and two frames before.
            const float u0 = product(j);
            const float u1 = product(j + h);
            const float u2 = product(j + 2 * h);
            S = (u2 + u1) + u0;
            SR = ((u2 + R) + u1) + u0;
        }
        inv[j] = 1.0f / S;
        squareFloorInv[j] = (1.0f + R) / SR;
        softInv[j] = static_cast<float>((1.0 + softFloor) / (static_cast<double>(S) + softFloor));
    }
}
