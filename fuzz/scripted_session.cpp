// A whole training session in the exercise window, headless on the virtual clock, driven by the
// fuzzer's bytes: a few settings, then keys, characters, clicks anywhere in the window and waits
// of any length, in any order and state (dialogs that a key opens included). When the bytes run
// out the session is broken off. Any crash or stray read is a finding, and so is a session that
// cannot be ended, that delivers more than one record or a record whose counts disagree.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/ResDatWriter.h"
#include "chrome/ControlPanel.h"
#include "data/DataModule.h"
#include "exercise/ShowExerUnit.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RadioButton.h"
#include "platform/win/Windows.h"
#include "settings/PanelCont.h"
#include "util/Log.h"
#include "util/ModuleMessageBox.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "scripted_session: %s\n", what);
    std::abort();
}

// Items of every group, with digraphs, three gaps, a proverb and an unknown character for the
// syllable hint; some of their media present, one picture broken.
const char* const kMaterial = "PDST 1 1 3 Ala ma kota.\n"
                              "PDST 1 2 1 3 Mama gotuje obiad.\n"
                              "PDST 1 1 4 Dziś rzeka szumi cicho.\n"
                              "PDST 2 3 1 2 3 Chrząszcz brzmi w trzcinie.\n"
                              "PDST 15 1 2 Żółw śpi.\n"
                              "DPOR 1 1 3 Biały jak śnieg.\n"
                              "DPOR 1 1 3 Zimny jak lód.\n"
                              "DPOW 1 1 3 Mówić do ściany. $ściana\n"
                              "DPOW 1 1 2 Mieć węża w kieszeni. $wąż\n"
                              "DPRZ 1 1 4 Co nagle, to po diable.\n"
                              "DPRZ 1 2 1 5 Gdzie kucharek sześć, tam nie ma co jeść.\n"
                              "PDST 1 1 1 Qxy§ idzie.\n";

std::vector<uint8_t> Wave(size_t samples) {
    std::vector<uint8_t> w = {'R',  'I',  'F', 'F', 0, 0, 0,  0, 'W', 'A', 'V',  'E',  'f', 'm',
                              't',  ' ',  16,  0,   0, 0, 1,  0, 1,   0,   0x44, 0xAC, 0,   0,
                              0x88, 0x58, 1,   0,   2, 0, 16, 0, 'd', 'a', 't',  'a'};
    const uint32_t bytes = uint32_t(samples * 2);
    for (int i = 0; i < 4; ++i)
        w.push_back(uint8_t(bytes >> (8 * i)));
    w.resize(w.size() + bytes, 0);
    const uint32_t riff = uint32_t(w.size() - 8);
    for (int i = 0; i < 4; ++i)
        w[4 + size_t(i)] = uint8_t(riff >> (8 * i));
    return w;
}

const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/quimbel-fuzz-session-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        const std::string dir = std::string(pattern) + "/";
        CResDatWriter writer;
        const std::string text = platform::Utf8ToCp1250(kMaterial);
        writer.Add("Quimbel.txt", rkText, std::vector<uint8_t>(text.begin(), text.end()));
        writer.Add("std\\wav\\" + platform::Utf8ToCp1250("Proszę uzupełnić zdanie.wav"), rkWave, Wave(4410));
        writer.Add("wav\\_ping_dobrze.wav", rkWave, Wave(100));
        writer.Add("wav\\quimp\\ala_ma_kota.wav", rkWave, Wave(8820));
        writer.Add("wav\\quimn\\ala_ma_kota.wav", rkWave, Wave(0));
        writer.Add("pic\\kota.jpg", rkJpeg, {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3});
        writer.WriteToFile(dir + "kyr_Quimbel.dat");
        SetLogBaseFolder(dir);
        SetModuleMessageBoxHook([](const AnsiString&, const AnsiString&) {});
        return dir;
    }();
    return folder;
}

std::vector<TRN_RESULTS> g_delivered;

void Deliver(TRN_RESULTS& r) {
    TRN_RESULTS copy = r;
    copy.script = platform::PoolString();
    copy.props = platform::PoolString();
    g_delivered.push_back(copy);
}

// The controls the panel has made (some appear only with their group).
void Settings(TQuimbelPanelForm& form, FuzzedDataProvider& in) {
    for (TCheckBox* box :
         {form.CkCzasReakcji, form.CkPierwszaLitera, form.CkPierwszaSylaba, form.CkPorownania,
          form.CkPowiedzenia, form.CkPrzyslowia, form.CkInformacjaZmianyPoziomu, form.CkKlawiatura,
          form.CkMysz, form.CkPanel, form.CkLiczbaPowtPrez, form.CkCzasTreningu, form.CkPrezDzw})
        if (box != nullptr && in.ConsumeBool()) box->SetChecked(!box->Checked());
    for (TRadioButton* choice : {form.RBSamodzielny, form.RBPowtarzanie})
        if (choice != nullptr && in.ConsumeBool()) choice->SetChecked(true);
    // Numbers as a therapist may type them, within the up-downs' ranges and beyond.
    for (TEdit* edit : {form.EPoziom, form.ECzasReakcji, form.ECzasTreningu, form.ELiczbaPowtPrez})
        if (edit != nullptr && in.ConsumeBool())
            edit->SetText(AnsiString(std::to_string(in.ConsumeIntegralInRange(-2, 130))));
}

// Keys of the window and of its dialogs, with the characters they type.
struct KeyStroke {
    WORD key;
    char ch;
};
const KeyStroke kKeys[] = {
    {VK_ESCAPE, 27},   {VK_PAUSE, 0}, {VK_ADD, '+'},  {VK_MULTIPLY, '*'}, {'T', 't'},      {'D', 'd'},
    {'N', 'n'},        {'Z', 'z'},    {'M', 'm'},     {'C', 'c'},         {VK_CONTROL, 0}, {VK_SPACE, ' '},
    {VK_RETURN, '\r'}, {VK_BACK, 8},  {VK_TAB, '\t'}, {VK_LEFT, 0},       {VK_RIGHT, 0},   {VK_UP, 0},
    {VK_DOWN, 0},      {'A', 'a'},    {'K', 'k'},     {'O', 'o'},         {'1', '1'},      {'5', '5'},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Folder();
    platform::HeadlessBackend& backend = platform::UseHeadlessBackend();
    FuzzedDataProvider in(data, size);
    g_delivered.clear();

    auto* owner = new TComponent(nullptr);
    auto* module = NewComponent<TQuimbelData>(owner, AnsiString(dir));
    Require(module->error == 0, "the data module did not open the archive");
    auto* form = new TQuimbelPanelForm(owner);
    module->panelForm = form;
    Settings(*form, in);
    auto* window = NewComponent<TQuimbelShowExer>(owner, module);
    module->callback = &Deliver;

    // Each idle turn takes the next action; once the bytes are used up, Escape and Return in
    // turn every second until the window closes, and a session that still runs after ten
    // minutes of that cannot be ended.
    int64_t endingSince = -1;
    int wait = 0;
    backend.SetIdleHook([&]() {
        if (wait > 0) {
            --wait;
            backend.RequestAdvance(100);
            return platform::HeadlessBackend::IdleResult::Continue;
        }
        if (in.remaining_bytes() > 0) {
            switch (in.ConsumeIntegralInRange(0, 7)) {
            case 0:
            case 1:
            case 2: {
                const KeyStroke& k = kKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)];
                backend.QueueKey(k.key, k.ch);
                break;
            }
            case 3:
                backend.QueueChar(char(in.ConsumeIntegral<uint8_t>()));
                break;
            case 4: {
                const int x = in.ConsumeIntegralInRange(0, window->ClientWidth());
                const int y = in.ConsumeIntegralInRange(0, window->ClientHeight());
                TCustomForm* active = platform::ActiveForm();
                backend.QueueClick(active ? active : window, x, y);
                break;
            }
            default:
                wait =
                    in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 30) : in.ConsumeIntegralInRange(1, 3000);
                break;
            }
            return platform::HeadlessBackend::IdleResult::Progress;
        }
        const int64_t now = backend.NowMs();
        if (endingSince < 0) endingSince = now;
        Require(now - endingSince <= 600000, "the session cannot be ended");
        const int64_t second = (now - endingSince) / 1000;
        if ((now - endingSince) % 1000 == 0)
            backend.QueueKey(second % 2 ? VK_RETURN : VK_ESCAPE, second % 2 ? '\r' : 27);
        backend.RequestAdvance(100);
        return platform::HeadlessBackend::IdleResult::Continue;
    });
    window->ShowModal();
    backend.SetIdleHook(nullptr);

    Require(g_delivered.size() <= 1, "more than one record");
    for (const TRN_RESULTS& r : g_delivered) {
        Require(r.total >= 0 && r.correct >= 0 && r.incorrect >= 0, "negative counts");
        Require(r.correct + r.incorrect <= r.total, "more answers than tasks");
        Require(r.score >= -100 && r.score <= 100, "score outside -100 to 100");
        Require(r.workTime >= 0 && r.pauseTime >= 0, "negative times");
    }
    module->Free();
    delete owner;
    return 0;
}
