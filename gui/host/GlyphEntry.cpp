#include "gui/host/GlyphEntry.h"

#include "gui/host/BitmapFace.h"
#include "gui/host/FontFace.h"
#include "gui/host/PixelOps.h"
#include "platform/FontHandle.h"

GlyphEntry::GlyphEntry(int32_t codePoint, FontFace* face) : face_(face), codePoint_(codePoint)
{
    if (const int32_t scale = face_->bitmapScale(); scale > 0) {
        buildFromBitmapFace(scale);
        return;
    }
    FontHandle& handle = face_->handle();
    glyphIndex_ = handle.charIndex(codePoint);
    if (handle.hasKerning())
        computeKerning();
    FontHandle::Rendered r = handle.loadAndRender(glyphIndex_);
    advance_ = r.advanceX >> 6;
    auto bitmap = std::make_unique<GlyphBitmap>();
    bitmap->width = r.width;
    bitmap->height = r.rows;
    bitmap->left = r.left;
    bitmap->top = r.top;
    bitmap_ = std::move(bitmap);
    const int64_t count = static_cast<int64_t>(r.width) * r.rows;
    if (count >= 1 && r.buffer != nullptr) {
        bitmap_->coverage = std::make_unique<float[]>(static_cast<size_t>(count));
        for (int32_t y = 0; y < r.rows; ++y) {
            const uint8_t* src = r.buffer + static_cast<int64_t>(y) * r.pitch;
            float* dst = bitmap_->coverage.get() + static_cast<int64_t>(y) * r.width;
            for (int32_t x = 0; x < r.width; ++x)
                dst[x] = static_cast<float>(src[x]) * kInv255;
        }
    }
}

void GlyphEntry::buildFromBitmapFace(int32_t scale)
{
    // Glyph index: the code point for what the face draws, 0 (drawn as '?') for the rest.
    glyphIndex_ = BitmapFace::has(codePoint_) ? static_cast<uint32_t>(codePoint_) : 0u;
    advance_ = BitmapFace::kAdvance * scale;
    auto bitmap = std::make_unique<GlyphBitmap>();
    bitmap->width = BitmapFace::kColumns * scale;
    bitmap->height = BitmapFace::kRows * scale;
    bitmap->left = 0;
    bitmap->top = BitmapFace::kAscent * scale;
    const uint8_t* rows = BitmapFace::rows(codePoint_);
    bitmap->coverage = std::make_unique<float[]>(static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height));
    for (int32_t y = 0; y < bitmap->height; ++y)
        for (int32_t x = 0; x < bitmap->width; ++x) {
            const bool on = ((rows[y / scale] >> (BitmapFace::kColumns - 1 - x / scale)) & 1u) != 0;
            bitmap->coverage[static_cast<size_t>(y * bitmap->width + x)] = on ? 1.0f : 0.0f;
        }
    bitmap_ = std::move(bitmap);
}

GlyphEntry::~GlyphEntry()
{
    bitmap_.reset();
    std::unordered_map<int32_t, int32_t>().swap(kerningMap_);
    std::vector<int32_t>().swap(kerningTable_);
}

int32_t GlyphEntry::kerningAfter(int32_t previous) const
{
    if (previous >= 0 && previous <= 127)
        return kerningTable_[static_cast<size_t>(previous)];
    auto it = kerningMap_.find(previous);
    return it == kerningMap_.end() ? 0 : it->second;
}

void GlyphEntry::storeKerningPair(const GlyphEntry& left, GlyphEntry& right)
{
    const int32_t correction = kerningCorrection(left.face_->handle().kerningX(left.glyphIndex_, right.glyphIndex_));
    if (correction == 0)
        return;
    if (left.codePoint_ >= 0 && left.codePoint_ <= 127)
        right.kerningTable_[static_cast<size_t>(left.codePoint_)] = correction;
    else
        right.kerningMap_[left.codePoint_] = correction;
}

int32_t GlyphEntry::kerningCorrection(int32_t v)
{
    const int32_t k = v >> 6;
    return k == -1 || k == 0 ? 0 : k + 1;
}

void GlyphEntry::computeKerning()
{
    storeKerningPair(*this, *this);
    for (int i = 0; i < 128; ++i) {
        GlyphEntry* other = face_->directSlot(i);
        if (other == nullptr || other == this || other->glyphIndex_ == 0)
            continue;
        storeKerningPair(*other, *this);
        storeKerningPair(*this, *other);
    }
    face_->forEachMapped([this](int32_t key, GlyphEntry* other) {
        if (key == codePoint_ || other == nullptr || other->glyphIndex_ == 0)
            return;
        storeKerningPair(*other, *this);
        storeKerningPair(*this, *other);
    });
}
