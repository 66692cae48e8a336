#pragma once

#include "gui/host/Drawable.h"

class FontFace;

// A drawable bound to a font face: the face keeps a list of its drawables and has each
// re-measure itself (fontChanged) when it registers and after every change of the face's size.
// The destructor takes the drawable off its face's list.
class FaceDrawable : public Drawable {
public:
    explicit FaceDrawable(FontFace* face) : face_(face) {}
    ~FaceDrawable() override;
    FaceDrawable(const FaceDrawable&) = delete;
    FaceDrawable& operator=(const FaceDrawable&) = delete;

    // Re-measures against the face's current metrics and glyph cache.
    virtual void fontChanged() = 0;
    FontFace* face() const { return face_; }

protected:
    FontFace* face_;
};
