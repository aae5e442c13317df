// The application: the main form, the top-level loop and exceptions shown to the user.
#include <cerrno>

#include "platform/vcl/Desktop.h"
#include "platform/vcl/EventLoop.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"

using namespace platform::detail;

// Runs the top-level loop around one main form and shows exceptions that escape a loop step in a
// message box. The form is recorded both here and in D().mainForms, and the two are kept in step
// when the form or the application goes away.
TApplication::TApplication(TComponent* owner) : TComponent(owner), m_title(program_invocation_short_name) {}

TApplication::~TApplication() {
    EraseValue(D().mainForms, m_mainForm);
}

void TApplication::AdoptMainForm(TCustomForm* form) {
    // The first form wins; later calls and null are ignored.
    if (m_mainForm || !form) return;
    m_mainForm = form;
    // Asks for the opRemove notice that lets Notification drop the pointer when the form is
    // destroyed.
    FreeNotification(form);
    D().mainForms.push_back(form);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == m_mainForm) {
        EraseValue(D().mainForms, m_mainForm);
        m_mainForm = nullptr;
    }
}

void TApplication::Run() {
    platform::LoopScope scope;
    if (m_mainForm && !m_mainForm->Visible()) m_mainForm->Show();
    while (!platform::TerminateRequested()) {
        // The try sits inside the loop, so an exception ends one step and not the whole run.
        try {
            if (platform::LoopStep() == platform::StepResult::Starved) break;
        } catch (const platform::ELoopStarved&) {
            // Caught ahead of the wider handlers, so that starvation leaves Run instead of being
            // shown as a message.
            throw;
        } catch (const Exception& e) {
            ShowException(e);
        } catch (const std::exception& e) {
            ShowException(Exception(e.what()));
        }
    }
}

void TApplication::ProcessMessages() {
    platform::ProcessPending();
}

void TApplication::HandleMessage() {
    if (platform::LoopStep() == platform::StepResult::Starved)
        throw platform::ELoopStarved("No more input for HandleMessage");
}

void TApplication::Terminate() {
    platform::RequestTerminate();
}

bool TApplication::Terminated() const {
    return platform::TerminateRequested();
}

AnsiString TApplication::ExceptionText(const AnsiString& message) {
    AnsiString text = message;
    // Adds a full stop after letters and digits but not after "." or "!", which are not above '.'.
    // The cast keeps accented bytes above it where char is signed.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

void TApplication::ShowException(const Exception& e) {
    platform::RunMessageBox(platform::DialogKind::Exception, ExceptionText(e.Message()), m_title,
                            MB_OK | MB_ICONSTOP);
}
