// The installer's windows (or none) with SIGTERM, SIGINT and SIGHUP as the user's cancel
// (InterruptSignals.h).
#pragma once

#include "installer/InstallerUi.h"

#include <memory>

namespace installer {

// A signal counts as the user's cancel while the run can still be undone: no window waits for
// an answer any more. A removal keeps no journal and the last step of an installation hides
// its Cancel button: a signal then lets the run finish, rather than leave half a product.
class InterruptibleUi : public InstallerUi
{
public:
    // `removing`: the command line asks for a removal.
    InterruptibleUi(std::unique_ptr<InstallerUi> ui, bool removing);

    // Whether a signal ended the run early, rather than letting it finish.
    bool Cancelled() const { return m_cancelled; }

    MaintenanceChoice ChooseMaintenance(const MaintenanceTexts& texts) override;
    void BeginProgress(const ProgressTexts& texts) override;
    void ActionStarted(const std::string& description, int done, int total) override;
    void SetCancelVisible(bool visible) override;
    bool CancelRequested() override;
    void EndProgress() override;
    void ShowError(const std::string& caption, const std::string& text,
                   const std::string& okButton) override;
    void ShowInformation(const std::string& caption, const std::string& text,
                         const std::string& okButton) override;

private:
    std::unique_ptr<InstallerUi> m_ui;
    bool m_removing;
    bool m_changing = false; // its progress began
    bool m_cancelable = true;
    bool m_cancelled = false;
};

} // namespace installer
