// The data module's construction and its material: the archive opened, the log prepared and
// "Quimbel.txt" read once.
#include "data/DataModule.h"

#include "data/MaterialLoader.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Random.h"
#include "util/Log.h"

TQuimbelData::TQuimbelData(TComponent* owner, const AnsiString& archivePath, bool prepareLog)
    : TDataModule(owner), archive(archivePath) {
    current.workTime = current.pauseTime = current.endTime = 0;
    SetName("QuimbelData");
    // Seeds the generator that NextTask and CountTask draw items from, so the order varies between
    // runs.
    platform::SRand(static_cast<uint32_t>(platform::ClockSeconds()));
    // A failed open is only recorded here; DataCreate sees it and loads nothing.
    if (archive.error() == -1) error = -1;
    if (prepareLog) {
        CreateLogFolder(kLogName);
        PurgeOldLogs(kLogName);
    }
    OnCreate = [this](TObject* sender) { DataCreate(sender); };
}

TQuimbelData::TQuimbelData(TComponent* owner, const AnsiString& baseFolder)
    : TQuimbelData(owner, baseFolder + "kyr_Quimbel.dat", true) {}

TQuimbelData::TQuimbelData(TComponent* owner) : TQuimbelData(owner, AnsiString("kyr_Quimbel.dat"), false) {}

void TQuimbelData::DataCreate(TObject*) {
    // Each step runs only if error is still 0, so a failed load also skips the media check, which
    // needs the name lists that loading fills.
    if (error == 0) error = LoadMaterial();
    if (error == 0) CheckResources();
}

int TQuimbelData::LoadMaterial() {
    MaterialLoader loader(archive);
    return loader.LoadMaterial(material, soundNames, pictureNames);
}

void TQuimbelData::CheckResources() {
    MaterialLoader loader(archive);
    loader.CheckResources(soundNames, pictureNames);
}

int32_t TQuimbelData::CurrentLevel() const {
    // The group can lie past the four when several material boxes are checked; the test keeps the
    // index inside levels.
    return (group >= 0 && group < kQuestGroupCount) ? levels[group] : 0;
}
