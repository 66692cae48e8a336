#pragma once

#include "settings/PageLinks.h"

#include <atomic>

class Model;

// What the settings passes and the presets page's buttons ask of the running program beyond the
// pages themselves; everything else keeps PageLinks' defaults. The buttons' actions may run on
// any thread that runs model actions: what needs the window (the About popup, the home page) is
// left as a request that the window takes on its next frame.
class ProgramPageLinks : public PageLinks {
public:
    // The model whose presets the preset buttons act on (null: they do nothing). The console
    // instance sets it while its model lives.
    void setModel(Model* model) { model_.store(model); }

    // The two "CPU SSE2" / "CPU AVX2" permissions choose the stereo conversions' kernels, with
    // the processor found at start-up.
    void updateSimdKernelFlags(bool sse2Allowed, bool avx2Allowed) override;

    // The presets page's file actions queue the model's modal actions.
    void requestPresetImport() override;
    void requestPresetExport() override;
    void requestPresetFileExport() override;
    void clearRecentPresets() override;
    // The About button and the home page button leave a request for the window.
    void openAboutPopup() override { aboutRequested_.store(true); }
    void openWebPage(const std::string& which) override;

    // The window's side: true once per request.
    bool takeAboutRequest() { return aboutRequested_.exchange(false); }
    bool takeHomePageRequest() { return homePageRequested_.exchange(false); }

private:
    std::atomic<Model*> model_{nullptr};
    std::atomic<bool> aboutRequested_{false};
    std::atomic<bool> homePageRequested_{false};
};
