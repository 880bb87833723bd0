// The configuration wizard's window: the controls of its form (WizardForm) as Qt widgets on the
// pages "Vistrel", "IsoCoverSheet" and "Iso3D", shown modally over the main window. It is modal
// for the whole program rather than a dialog of the main window: a window manager raises a
// dialog's window together with it, which would put the main window above MicroStation's
// previews at every click into the wizard.
#pragma once

#include <QDialog>
#include <QMargins>
#include <memory>
#include <optional>
#include <utility>

#include "WizardForm.h"
#include "platform/WindowSystem.h"

class QGroupBox;
class QLabel;
class QTabWidget;
class QVBoxLayout;

namespace vtl::wizard {

class frmVTLWizard : public QDialog {
    Q_OBJECT

public:
    explicit frmVTLWizard(WizardHost& host);
    ~frmVTLWizard() override;

    // Loads the form (Form_Load); its start-up timer fires once the window shows.
    void load();

    WizardForm& form() { return *form_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    QGroupBox* configurationFrame();
    QWidget* vistrelPage();
    QWidget* coverSheetPage();
    QWidget* iso3DPage();
    QGroupBox* fileFrame(const char* caption, TextBox& box, int index);
    QWidget* placementPage(ScrollBar& h, ScrollBar& v, ScrollBar& scale, StatusBar& status,
                           const char* what);
    QWidget* symbologyPanel(ListView& colours, ComboBox& level, ImageCombo& style,
                            ImageCombo& weight, TextBox* height, TextBox* width);
    QWidget* tablePage();
    QWidget* cellPage();
    QLabel* label(const char* caption, QWidget* parent);
    QTabWidget* tabs(TabControl& control, const std::vector<QWidget*>& pages);
    void hookWindow();
    void placeMicroStation();
    QMargins frameMargins(const std::optional<platform::WindowGeometry>& mstn) const;

    std::unique_ptr<WizardForm> form_;
    std::vector<QPixmap> styles_;
    std::vector<QPixmap> weights_;
    int labels_ = 0;
    int frames_ = 0;
    bool closing_ = false;
    // The MicroStation window last put beside the wizard: its handle and its process.
    std::pair<uint32_t, int64_t> placedMicroStation_{0, 0};
};

}  // namespace vtl::wizard
