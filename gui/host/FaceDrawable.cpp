#include "gui/host/FaceDrawable.h"

#include "gui/host/FontFace.h"

FaceDrawable::~FaceDrawable()
{
    if (face_ != nullptr)
        face_->removeDrawable(this);
}
