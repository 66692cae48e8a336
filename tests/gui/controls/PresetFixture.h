#pragma once

// The program's whole settings tree in a model whose clock and warnings the test holds, with the
// window's regions and theme and a popup layer: the preset widgets built over it act on real
// preset files in a scratch folder.

#include "app/Model.h"
#include "app/ProgramPageLinks.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/CloseButton.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "settings/GroupFilter.h"
#include "settings/IniFile.h"
#include "settings/InstancePages.h"
#include "settings/PresetCatalog.h"
#include "settings/PresetRecord.h"
#include "settings/SettingsTree.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A check list for saves made outside the dialog: the groups it leaves out.
class LeftOutGroups : public GroupFilter {
public:
    std::set<int32_t> leftOut;
    bool isExcluded(int32_t group, bool) const override { return leftOut.count(group) != 0; }
};

// The modal actions' file dialogs: the save dialog answers the path a test gives it, every other
// dialog (and the save dialog without a path) is cancelled.
class SavePathChooser : public FileChooser {
public:
    std::string savePath;
    bool chooseOpenFile(const std::string&, const std::string&, std::string&) override { return false; }
    bool chooseSaveFile(const std::string&, const std::string&, std::string& path) override
    {
        path = savePath;
        return !savePath.empty();
    }
};

class PresetFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ModelHooks hooks;
        hooks.postWarning = [this](const std::string& t) { warnings.push_back(t); };
        hooks.nowSeconds = [this] { return clockSeconds; };
        hooks.bypassProcessing = [this] { return bypass; };
        // As the program wires it: the preset dialog's requests go to the window through the links.
        hooks.showPresetInDialog = [this](PresetRecord* r, int mode) { links_.showPresetInDialog(r, mode); };
        model_ = std::make_unique<Model>(hooks, &chooser_);
        // The presets page's buttons act on this model, as in the program.
        links_.setModel(model_.get());
        InstanceSetup setup;
        setup.pages = pages_.treePages();
        setup.presetsFolder = dir_.file("presets/");
        setup.settingsFilePath = dir_.file("instance.ini");
        if (withBuiltIn_)
            setup.builtInPresets.add("Factory Warm", "[Preset info]\r\nName=Factory Warm\r\nAuthor=Factory\r\n"
                                                     "Description=Warm and round\r\nContains Processing settings=1\r\n"
                                                     "Contains Repair settings=0\r\n");
        ASSERT_TRUE(model_->startInstance(std::move(setup)));
    }
    void TearDown() override
    {
        // The popups on the layer are bound to items: they go before the items do.
        layerOwned_.reset();
        links_.setModel(nullptr);
        if (model_)
            model_->closeInstance();
    }

    PresetCatalog& catalog() { return *model_->catalog(); }
    PresetListHost& host() { return *model_; }

    // Saves the current settings as a user preset, leaving out the groups given with all their
    // sub-groups (as an unticked row of the include list does); returns its listed record (null
    // when the save failed). Each save is one second later than the last.
    PresetRecord* savePreset(const std::string& name, std::set<int32_t> leftOut = {}, const std::string& author = "")
    {
        ++clockSeconds;
        PresetRecord& working = catalog().workingRecord();
        working.setName(name);
        working.setAuthor(author);
        working.setDescription("");
        LeftOutGroups groups;
        for (const auto& root : model_->subLevelTree())
            collectLeftOut(*root, leftOut, false, groups.leftOut);
        model_->setGroupSelection(0, &groups);
        const bool saved = model_->savePreset(0);
        model_->setGroupSelection(0, nullptr);
        return saved ? catalog().findByFileName(working.fileName()) : nullptr;
    }
    static void collectLeftOut(const SubLevelNode& node, const std::set<int32_t>& asked, bool under,
                               std::set<int32_t>& out)
    {
        const bool left = under || asked.count(node.id) != 0;
        if (left)
            out.insert(node.itemId());
        for (const auto& child : node.children)
            collectLeftOut(*child, asked, left, out);
    }
    // The record of a listed preset by name, or null.
    PresetRecord* listed(const std::string& name)
    {
        PresetRecord* found = nullptr;
        catalog().forEachShown([&](const PresetRecord& r) {
            if (found == nullptr && r.name() == name)
                found = const_cast<PresetRecord*>(&r);
        });
        return found;
    }
    // The user preset files in the presets folder.
    std::vector<std::string> presetFiles() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir_.file("presets"), ec))
            if (e.path().extension() == ".kps")
                names.push_back(e.path().filename().string());
        return names;
    }
    // A value of a settings file.
    static std::string valueIn(const std::string& path, const std::string& section, const std::string& key)
    {
        IniSectionMap map;
        if (!readIniFile(false, path, map, nullptr))
            return "<unreadable>";
        return map.value(section, key, "<none>");
    }
    SettingsItem* item(int32_t id) { return model_->itemById(id); }

    ScratchFolder dir_;
    std::vector<std::string> warnings;
    int64_t clockSeconds = 1714566605;
    // The instance's bypass switch, as the processing side reports it.
    bool bypass = false;
    // Set before SetUp: the program carries one built-in preset, "Factory Warm".
    bool withBuiltIn_ = true;
    ProgramPageLinks links_;
    InstancePages pages_ {&links_};
    RegionSet regions_;
    ColourTheme theme_;
    GuiContext context_ {&regions_, &theme_, nullptr};
    std::unique_ptr<CloseButton> layerOwned_ = std::make_unique<CloseButton>(context_);
    CloseButton& layer_ = *layerOwned_;
    SavePathChooser chooser_;
    std::unique_ptr<Model> model_;
};
