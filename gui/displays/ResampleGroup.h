#pragma once

#include "gui/displays/ResampleScale.h"
#include "gui/displays/ResamplerReadout.h"
#include "gui/toolkit/BoxContainer.h"

// One half of the resampler display: a read-out panel above its fixed percent scale. The scale
// is the group's value-text member, the resampler member of the level-scale family, as the
// other meter groups hold theirs; it goes before the read-out when the group is torn down.
class ResampleGroup : public BoxContainer {
public:
    ResampleGroup(const GuiContext& context, SettingsItem* item, int16_t index, bool compact);
    ~ResampleGroup() override;

    ResamplerReadout& meter() { return meter_; }
    ResampleScale& scale() { return scale_; }

    bool compact() const { return compact_; }

private:
    bool compact_;
    ResamplerReadout meter_;
    ResampleScale scale_;
};
