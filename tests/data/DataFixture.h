#pragma once
// A data module over a fixture archive in a temporary folder, with a real settings form and
// the log written below the same folder, on the headless backend's virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "archive/ResDatWriter.h"
#include "data/DataModule.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Cp1250.h"
#include "settings/PanelCont.h"
#include "tests/support/LogRecords.h"
#include "tests/support/TestFolder.h"
#include "util/Log.h"

class DataTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (data) data->Free();
        delete owner;
        SetLogBaseFolder("");
        std::filesystem::remove_all(dir);
    }

    // Builds the archive from UTF-8 material lines and creates form and data module over it.
    void Load(const std::string& materialUtf8) {
        backend = &platform::UseHeadlessBackend();
        dir = testsupport::FreshTestFolder("quimbel-data");
        SetLogBaseFolder(dir.string());
        CResDatWriter writer;
        const std::string text = platform::Utf8ToCp1250(materialUtf8);
        writer.Add("Quimbel.txt", rkText, std::vector<uint8_t>(text.begin(), text.end()));
        writer.WriteToFile((dir / "kyr_Quimbel.dat").string());
        owner = new TComponent(nullptr);
        data = NewComponent<TQuimbelData>(owner, dir.string() + "/");
        form = new TQuimbelPanelForm(owner);
        data->panelForm = form;
    }

    // Hands out the next task and reports it answered right or wrong within the time.
    int Answer(bool right, float reactionUsed = 2.0f) {
        SngQuest task;
        EXPECT_EQ(data->NextTask(task), 1);
        task.given = right ? task.expected : AnsiString("zzz");
        task.reactionLeft = static_cast<float>(task.reactionLimit) - reactionUsed;
        lastLevel = task.level;
        return data->RecordResult(task);
    }

    // The "Właściwości: " records of today's log.
    std::vector<std::string> PropertiesLines() const {
        std::vector<std::string> out;
        for (const auto& m : LogMessages())
            if (m.rfind("Właściwości: ", 0) == 0) out.push_back(m);
        return out;
    }

    // Every record of today's log, the time stamp removed.
    std::vector<std::string> LogMessages() const {
        std::ifstream in(platform::ToOsPath(LogFilePath("kyr_Quimbel", Date())), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return testsupport::LogRecordTexts(all.str());
    }

    platform::HeadlessBackend* backend = nullptr;
    std::filesystem::path dir;
    TComponent* owner = nullptr;
    TQuimbelData* data = nullptr;
    TQuimbelPanelForm* form = nullptr;
    int lastLevel = 0;
};

// Four items in levels 1 and 2 of group 0, two in level 3.
inline const char* kFourPerLevel = "PDST 1 1 3 Ala ma kota.\n"
                                   "PDST 1 1 3 Mama gotuje obiad.\n"
                                   "PDST 1 1 3 Tata czyta gazetę.\n"
                                   "PDST 1 1 2 Pies szczeka głośno.\n"
                                   "PDST 2 1 3 Kot pije mleko.\n"
                                   "PDST 2 1 4 Babcia piecze pyszne ciasto.\n"
                                   "PDST 2 1 2 Słońce świeci jasno.\n"
                                   "PDST 2 1 3 Zima jest mroźna.\n"
                                   "PDST 3 1 3 Wolny jak ptak.\n"
                                   "PDST 3 1 3 Silny jak koń.\n"
                                   "DPRZ 1 1 5 Co nagle, to po diable.\n";
