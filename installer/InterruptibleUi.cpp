#include "installer/InterruptibleUi.h"

#include "installer/InterruptSignals.h"

namespace installer {

InterruptibleUi::InterruptibleUi(std::unique_ptr<InstallerUi> ui, bool removing)
    : m_ui(std::move(ui)), m_removing(removing)
{}

MaintenanceChoice InterruptibleUi::ChooseMaintenance(const MaintenanceTexts& texts)
{
    const MaintenanceChoice choice = m_ui->ChooseMaintenance(texts);
    if (InterruptSignals::Received() != 0) {
        m_cancelled = true;
        return MaintenanceChoice::Cancel;
    }
    m_removing = choice == MaintenanceChoice::Remove;
    return choice;
}

void InterruptibleUi::BeginProgress(const ProgressTexts& texts)
{
    m_changing = true;
    m_ui->BeginProgress(texts);
}

void InterruptibleUi::ActionStarted(const std::string& description, int done, int total)
{
    m_ui->ActionStarted(description, done, total);
}

void InterruptibleUi::SetCancelVisible(bool visible)
{
    m_cancelable = visible;
    m_ui->SetCancelVisible(visible);
}

bool InterruptibleUi::CancelRequested()
{
    const bool clicked = m_ui->CancelRequested();
    if (InterruptSignals::Received() != 0 && m_cancelable && !(m_removing && m_changing)) {
        m_cancelled = true;
    }
    return clicked || m_cancelled;
}

void InterruptibleUi::EndProgress()
{
    m_ui->EndProgress();
}

void InterruptibleUi::ShowError(const std::string& caption, const std::string& text,
                                const std::string& okButton)
{
    if (InterruptSignals::Received() == 0) {
        m_ui->ShowError(caption, text, okButton);
    }
}

void InterruptibleUi::ShowInformation(const std::string& caption, const std::string& text,
                                      const std::string& okButton)
{
    if (InterruptSignals::Received() == 0) {
        m_ui->ShowInformation(caption, text, okButton);
    }
}

} // namespace installer
