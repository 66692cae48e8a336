#include "params/ResponseCurveSource.h"

// Out of line, so that the interface's type information lives in one place.
ResponseCurveSource::~ResponseCurveSource() = default;
