#include "app/ConsoleInstance.h"

#include "app/Model.h"
#include "app/util/UserPaths.h"

#include <cstdio>

ConsoleInstance::ConsoleInstance() : rurezPage_(RurezPageLink{&rurez_, {}, {}}) {}

ConsoleInstance::~ConsoleInstance()
{
    close();
}

InstanceHooks ConsoleInstance::hooks()
{
    InstanceHooks hooks;
    hooks.startInstance = [this] { return start(); };
    hooks.saveSettings = [this] { close(); };
    return hooks;
}

bool ConsoleInstance::start()
{
    if (model_)
        return true;
    UserPaths paths;
    paths.resolve(0, 0);

    InstanceSetup setup;
    setup.pages.rurezServer = &rurezPage_;
    setup.settingsFilePath = paths.userFile();
    // The presets sit beside the settings file and carry its name: "<data name>.presets/".
    setup.presetsFolder = paths.userFolder() + "/" + paths.dataName() + ".presets/";
    setup.programFolder = paths.programFolder();

    auto model = std::make_unique<Model>();
    if (!model->startInstance(std::move(setup))) {
        std::fprintf(stderr, "Could not start the processing instance.\n");
        return false;
    }
    // A missing settings file is a first start: the defaults stay.
    model->loadInstanceSettings();
    model->setSettingsSaveEnabled(true);
    settingsFile_ = paths.userFile();
    model_ = std::move(model);
    return true;
}

void ConsoleInstance::close()
{
    if (!model_)
        return;
    model_->closeInstance();
    model_.reset();
}
