#include "gui/toolkit/ScreenBase.h"

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/NoticePanel.h"
#include "gui/toolkit/ScreenReaderOptions.h"
#include "gui/toolkit/TopBar.h"

ScreenBase::ScreenBase(RegionSet& regions, ColourTheme& theme, ItemHost* model, Screen* screen)
    : model_(model), context_ {&regions, &theme, screen}, registry_(context_), tooltipPopup_(context_)
{
    // The root has no parent to be hidden by.
    effectivelyHidden_ = false;
    setStyle(context_.style(GuiContext::kScreenStyle));
}

ScreenBase::~ScreenBase() = default;

void ScreenBase::assemble()
{
    if (BoxContainer* column = mainColumn()) {
        if (TopBar* bar = topBar())
            column->addChild(bar);
        addChild(column);
    }
    for (Widget* part : {static_cast<Widget*>(noticePanel()), static_cast<Widget*>(popupFrame()),
                         static_cast<Widget*>(questionPanel())})
        if (part != nullptr)
            addChild(part);
    if (PanelWidget* overlay = popupOverlay()) {
        overlay->setStyle(context_.style(GuiContext::kPlainStyle));
        overlay->setPointerTransparent(true);
        addChild(overlay);
        overlay->addChild(&tooltipPopup_);
    }
}

void ScreenBase::applyOptions(const ScreenReaderOptions& options)
{
    meterBarFlag_ = options.meterBarFlag() == 1;
}

bool ScreenBase::takeLayoutChangedFlag()
{
    const bool changed = layoutChanged_;
    layoutChanged_ = false;
    return changed;
}

void ScreenBase::requestUpdate()
{
    layoutChanged_ = true;
    PanelWidget::requestUpdate();
}
