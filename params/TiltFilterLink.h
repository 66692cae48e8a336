#pragma once

// What the second tilt item reads and writes of the input path's tilt filter: the two tilt
// values with the flag that makes the second follow the first, and the combined slope that the
// item's label shows. The processing side implements it over its filter record.
class TiltFilterLink {
public:
    virtual ~TiltFilterLink() = default;
    // The first tilt value in seconds.
    virtual float firstTilt() const = 0;
    // The second tilt value in seconds.
    virtual float secondTilt() const = 0;
    // True when the second value follows the first.
    virtual bool secondFollowsFirst() const = 0;
    // Stores the combined slope.
    virtual void setSlope(float slope) = 0;
};
