/*
 * The main window of the generator: it builds its menus and controls, loads the configuration on
 * start-up and hands the Start click to RunDriver, which reports back through setRunning,
 * showRunMessage and the text getters. All run settings live in the shared RunState from
 * Variablen(). Option boxes write into it through setOptionBox, and the dialogs write the chosen
 * INI, workbook and header files into it. Form_Load runs its steps through ResumeNext, so one
 * failing step does not stop the others and only the first error is shown. Timer1 then fills the
 * MicroStation list once the event loop runs. While running_ is set, a close is postponed until
 * the run returns.
 */
#include "VTL.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "ConfigINI.h"
#include "HFileChoice.h"
#include "MSTNChoice.h"
#include "NumberFormat.h"
#include "RunDriver.h"
#include "RunLog.h"
#include "VTLLogic.h"
#include "Variablen.h"
#include "common/Dialog.h"
#include "common/FileOperationModule.h"
#include "common/INIFileModule.h"
#include "common/mstnmacro.h"
#include "core/Clock.h"
#include "core/Environment.h"
#include "core/Error.h"
#include "core/Text.h"
#include "frmSplash.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "wizard/frmVTLWizard.h"

namespace vtl {

namespace {

// Filters take the form caption|patterns, repeated. platform::parseFileFilter splits them for the
// many-file dialog, and FileDialog().OpenFile takes them as they are.
constexpr char kHeaderFilter[] = "IsoGen h-File (*.h; *.h1)|*.h;*.h1|ASCII-List file (*.*)|*.*";
constexpr char kMSTNFilter[] = "MicroStation EXE-File (ustation.exe)|ustation.exe";
constexpr char kIniFilter[] = "INI-File (*.ini)|*.ini";
// The caption stays as the program has it; the list shows both workbook formats we read.
constexpr char kExcelFilter[] = "Excel-File (*.xls)|*.xls;*.xlsx";

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string str(const QString& text) {
    return text.toStdString();
}

// A check box holds 0 (clear), 1 (ticked) or 2 (grey).
Qt::CheckState checkStateOf(int16_t value) {
    // Maps the stored value to a box state: 1 gives Checked, 2 gives PartiallyChecked, and 0 or
    // any other value, such as 5, gives Unchecked.
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

int16_t valueOf(Qt::CheckState state) {
    // The inverse of checkStateOf for the three states, so that showOptions followed by
    // optionClicked hands back the value that was stored.
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    // The object name lets Qt find the control by name, for example with findChild.
    b->setObjectName(name);
    return b;
}

QLabel* label(const char* name, const char* caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QAction* menuAction(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// The text of the folder part of a path, with its trailing separator.
std::string folderOf(const std::string& path) {
    // Only '/' is searched: "C:/a/b.ini" gives "C:/a/", while a path written only with backslashes
    // gives "".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

VTL::VTL(Options options) : options_(std::move(options)) {
    // A run cannot start without its steps, so a window without them is refused at construction.
    if (!options_.steps) throw std::invalid_argument("VTL needs the steps of a run");
    setObjectName("VTL");
    // An empty program folder falls back to the environment's folder. Tools and the pointer INI
    // are found there.
    if (options_.programFolder.empty()) options_.programFolder = env::programFolder();
    if (!options_.endProgram) {
        options_.endProgram = [] {
            // The quit is queued with a zero-delay single shot, so it runs after the current
            // handler returns to the event loop rather than inside it.
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        };
    }
    buildMenus();
    buildControls();
    Timer1_ = new QTimer(this);
    Timer1_->setObjectName("Timer1");
    connect(Timer1_, &QTimer::timeout, this, &VTL::Timer1_Timer);
    // The run's watchdog belongs to the run driver; the window holds it as its control.
    RunDriver::killMstnTimer().setParent(this);
    // However the program ends, the user gets the number separators back.
    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [] { NumberFormat::restoreNumberSeparators(); });
}

VTL::~VTL() {
    // The separators are also restored on aboutToQuit and in Form_Unload, so they come back
    // whichever way the window ends.
    NumberFormat::restoreNumberSeparators();
    // Deletes the splash only while splash_ still points at one.
    if (splash_) delete splash_.data();
}

void VTL::buildMenus() {
    QMenu* file = menuBar()->addMenu("File");
    file->setObjectName("Menu_File");
    wizardAction_ = menuAction(file, "Menu_File_Configuration_Wizard", "Configuration wizard...");
    // The wizard entry starts in the state of wizardAvailable_, and setRunning keeps it off during
    // a run.
    wizardAction_->setEnabled(wizardAvailable_);
    connect(wizardAction_, &QAction::triggered, this, &VTL::Menu_File_Configuration_Wizard_Click);
    QAction* exit = menuAction(file, "Menu_File_Exit", "Exit");
    // Exit goes through close(), so closeEvent decides whether the program may end now or only
    // after the run.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu* tools = menuBar()->addMenu("Tools");
    tools->setObjectName("Menu_Tools");
    connect(menuAction(tools, "Menu_Tools_Tarnwell", "Tarnwell..."), &QAction::triggered, this,
            [this] { startToolExe("Tarnwell.exe"); });
    connect(menuAction(tools, "Menu_Tools_Pellmark", "Pellmark..."), &QAction::triggered, this,
            [this] { startToolExe("Pellmark.exe"); });
}

void VTL::buildControls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    hfilewahl_ = button("hfilewahl", "Select  H-file(s) or ASCII-list", central);
    hfilewahl_->setMinimumHeight(36);
    connect(hfilewahl_, &QPushButton::clicked, this, &VTL::hfilewahl_Click);
    layout->addWidget(hfilewahl_);
    layout->addWidget(buildOptions());

    auto* settings = new QGridLayout;
    settings->addWidget(label("Label1", "Present INI-file:", central), 0, 0);
    Inifile_ = new QLineEdit(central);
    Inifile_->setObjectName("Inifile");
    Inifile_->setReadOnly(true);
    // With this filter, a left-button release on the read-only INI box opens the INI dialog in
    // eventFilter.
    Inifile_->installEventFilter(this);
    settings->addWidget(Inifile_, 0, 1);
    settings->addWidget(label("Label2", "Select printer/plotter for Iplot:", central), 1, 0);
    cboIplotset_ = new QComboBox(central);
    cboIplotset_->setObjectName("cboIplotset");
    settings->addWidget(cboIplotset_, 1, 1);
    settings->setColumnStretch(1, 1);
    layout->addLayout(settings);
    layout->addWidget(buildMicroStationFrame());

    auto* buttons = new QHBoxLayout;
    Start_ = button("Start", "Start", central);
    // Start stays off until hfilewahl_Click accepts a header list whose first entry is not empty.
    Start_->setEnabled(false);
    connect(Start_, &QPushButton::clicked, this, &VTL::Start_Click);
    Exit_ = button("Exit", "Exit", central);
    connect(Exit_, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(Start_);
    buttons->addStretch();
    buttons->addWidget(Exit_);
    layout->addLayout(buttons);
    setCentralWidget(central);
    resize(560, sizeHint().height());
}

QWidget* VTL::buildOptions() {
    auto* box = new QGroupBox;
    auto* layout = new QVBoxLayout(box);
    // Each box is tied to one ConfigData member through a member pointer. A click hands box and
    // member to optionClicked, which stores the box's state there.
    auto option = [&](QCheckBox*& control, const char* name, const char* caption,
                      int16_t ConfigData::*value, int indent) {
        control = new QCheckBox(caption, box);
        control->setObjectName(name);
        connect(control, &QCheckBox::clicked, this,
                [this, control, value] { optionClicked(control, value); });
        auto* row = new QHBoxLayout;
        row->addSpacing(indent);
        row->addWidget(control);
        layout->addLayout(row);
    };
    option(createVTL_, "createVTL", "Create Vistrel", &ConfigData::createVTL, 0);
    option(createICS_, "createICS", "Create IsoCoverSheet", &ConfigData::createICS, 0);
    // The 3-D view belongs to the cover sheet.
    option(createI3D_, "createI3D", "with Iso-View  (I3D)", &ConfigData::createI3D, 24);
    option(Pellmark_, "Pellmark", "Use ISO-labeler with Excel file", &ConfigData::Pellmark, 0);
    excelfile_ = new QLineEdit(box);
    excelfile_->setObjectName("excelfile");
    excelfile_->setReadOnly(true);
    // Like the INI box, this box is read-only and opens the workbook dialog on a left click
    // through eventFilter.
    excelfile_->installEventFilter(this);
    layout->addWidget(excelfile_);
    return box;
}

QWidget* VTL::buildMicroStationFrame() {
    auto* frame = new QGroupBox("MicroStation to use:");
    frame->setObjectName("Frame4");
    auto* layout = new QHBoxLayout(frame);
    cmbMSTNPath_ = new QComboBox(frame);
    cmbMSTNPath_->setObjectName("cmbMSTNPath");
    cmbMSTNPath_->setEditable(true);
    // Typed text is not added to the list; it stays as the edit text that GetMSTNPath reads.
    cmbMSTNPath_->setInsertPolicy(QComboBox::NoInsert);
    cmbMSTNPath_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated is emitted only on a user's choice, so the list filled by Timer1_Timer writes
    // nothing to the INI.
    connect(cmbMSTNPath_, &QComboBox::activated, this, &VTL::cmbMSTNPath_Click);
    cmdSelect_ = button("cmdSelect", "Browse...", frame);
    connect(cmdSelect_, &QPushButton::clicked, this, &VTL::cmdSelect_Click);
    layout->addWidget(cmbMSTNPath_, 1);
    layout->addWidget(cmdSelect_);
    return frame;
}

// --- Start-up and end ---------------------------------------------------------------------------

void VTL::Form_Load() {
    RunState& s = Variablen();
    ResumeNext step;
    // Each step runs on its own: a throwing step is recorded and the next step still runs.
    step([&] { prevInstance_ = VTLLogic::otherInstanceRunning(); });
    step([&] {
        FileOperationModule::TempFolder = env::tempFolder();
        s.TmpFolder = env::tmpFolder();
        s.logfile = (std::filesystem::path(s.TmpFolder) / "vtl.log").string();
        // The pointer INI is named here first, before the log starts, and is replaced at the later
        // step by the file that iniFileNamedBy resolves from it.
        s.inifile = pointerIniFile(options_.programFolder);
    });
    step([] { RunLog::startLogFile(); });
    bool otherOpen = false;
    step([&] { otherOpen = VTLLogic::otherMicroStationOpen(); });
    // With another MicroStation open, the program ends without showing the window. The default
    // endProgram only queues the quit, so the return that follows is needed.
    if (otherOpen) {
        platform::MsgBox("Please close all MicroStation and restart Vistrel");
        options_.endProgram();
        return;
    }
    step([&] {
        splash_ = new frmSplash(this);
        splash_->show();
        clock().processEvents();
    });
    step([] { NumberFormat::setNumberSeparators(); });
    step([&] { setWindowTitle(qs(VTLLogic::caption())); });
    step([&] {
        s.inifile = iniFileNamedBy(pointerIniFile(options_.programFolder));
        Inifile_->setText(qs(s.inifile));
    });
    step([&] { readConfiguration(); });
    step([&] { fillPlotterList(); });
    // A 1 ms timer fires only after Form_Load returns to the event loop, so the MicroStation list
    // is filled after the window and splash appear.
    Timer1_->start(1);
    // Without its splash the window shows itself.
    if (!splash_) show();
    // Only the first recorded error is shown; later ones are dropped.
    if (const auto& error = step.first())
        platform::MsgBox(error->description(), platform::vbExclamation);
}

void VTL::Timer1_Timer() {
    // Stopping first makes the timer fire once per start.
    Timer1_->stop();
    try {
        const std::string wanted =
            INIFileModule::ReadINI(Variablen().inifile, "VTL", "MSTNPath", "");
        const MSTNChoice::Choice choice =
            MSTNChoice::choose(modMSTN::GetMSTNInstallations(), wanted);
        cmbMSTNPath_->clear();
        for (const std::string& entry : choice.entries) {
            cmbMSTNPath_->addItem(qs(entry));
            clock().processEvents();
        }
        // findText gives -1 when the selected path is not an entry, which clears the selection;
        // setEditText then still shows the selected text.
        cmbMSTNPath_->setCurrentIndex(cmbMSTNPath_->findText(qs(choice.selected)));
        cmbMSTNPath_->setEditText(qs(choice.selected));
    } catch (...) {
        showError(platform::vbExclamation);
    }
}

void VTL::closeEvent(QCloseEvent* event) {
    if (running_) {
        // Ending now would pull MicroStation and the run's files from under the run: the
        // program ends when the run is over.
        exitRequested_ = true;
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void VTL::Form_Unload() {
    // The guard keeps the separators, the MicroStation objects and endProgram from being handled
    // twice if the window is unloaded again.
    if (unloaded_) return;
    unloaded_ = true;
    NumberFormat::restoreNumberSeparators();
    MSTNApp.reset();
    Variablen().MSTNElement.reset();
    Variablen().MSTNPoint = {};
    options_.endProgram();
}

// --- Configuration ------------------------------------------------------------------------------

void VTL::readConfiguration() {
    // What was read before a failure (say, of the log) is shown all the same.
    ResumeNext read;
    read([] { ReadINIVariables(); });
    // The options are shown even when reading failed, from whatever ReadINIVariables set before it
    // threw.
    showOptions();
    // A failure held back from the read is raised only now. Form_Load's step records it, and
    // Inifile_Click's catch shows it.
    read.raisePending();
}

void VTL::showOptions() {
    const RunState& s = Variablen();
    const std::pair<QCheckBox*, int16_t> boxes[] = {{createVTL_, s.createVTL},
                                                    {createICS_, s.createICS},
                                                    {createI3D_, s.createI3D},
                                                    {Pellmark_, s.Pellmark}};
    for (const auto& [box, value] : boxes) {
        // A box becomes tristate only while its value is 2, so the user cannot click a box into
        // grey.
        box->setTristate(value == 2);
        box->setCheckState(checkStateOf(value));
    }
    excelfile_->setText(qs(s.excelfile));
}

void VTL::optionClicked(QCheckBox* box, int16_t ConfigData::*value) {
    // showOptions redraws all four boxes from RunState, so each box shows what setOptionBox
    // stored, not only the clicked state.
    setOptionBox(value, valueOf(box->checkState()));
    showOptions();
}

void VTL::fillPlotterList() {
    cboIplotset_->clear();
    for (const std::string& entry : VTLLogic::plotterEntries(Variablen())) {
        cboIplotset_->addItem(qs(entry));
    }
    // Selects the "No Plot" entry when plotterEntries supplied one; otherwise the current entry
    // stays.
    cboIplotset_->setCurrentText("No Plot");
}

void VTL::Inifile_Click() {
    RunState& s = Variablen();
    try {
        // The named INI is resolved again before its folder becomes the dialog's starting folder.
        s.inifile = iniFileNamedBy(s.inifile);
        s.IniFolder = folderOf(s.inifile);
        const std::string chosen = FileDialog().OpenFile(kIniFilter, s.IniFolder);
        // A cancelled dialog gives an empty text, which keeps the current INI.
        Inifile_->setText(qs(chosen.empty() ? s.inifile : chosen));
        s.inifile = str(Inifile_->text());
        // The choice is written into the pointer INI, which Form_Load reads on the next start to
        // find this file.
        INIFileModule::WriteINI(pointerIniFile(options_.programFolder), "Programm", "inifile",
                                s.inifile);
        readConfiguration();
    } catch (...) {
        showError(platform::vbOKOnly);
    }
}

void VTL::excelfile_Click() {
    const std::string chosen = FileDialog().OpenFile(kExcelFilter);
    // A cancelled dialog keeps the workbook: the box is written into the INI at the next Start.
    if (chosen.empty()) return;
    excelfile_->setText(qs(chosen));
    Variablen().excelfile = chosen;
}

bool VTL::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A disabled box, as during a run, passes the click on unhandled; returning true consumes
        // the release.
        if (watched == Inifile_ && Inifile_->isEnabled()) {
            Inifile_Click();
            return true;
        }
        if (watched == excelfile_ && excelfile_->isEnabled()) {
            excelfile_Click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Header files and the run -------------------------------------------------------------------

void VTL::hfilewahl_Click() {
    platform::FileDialogRequest request;
    request.filters = platform::parseFileFilter(kHeaderFilter);
    request.initialDir = Variablen().isopath;
    const std::vector<std::string> chosen = platform::fileDialogs().showMany(request);
    // A cancelled dialog leaves the previous list and Start untouched.
    if (chosen.empty()) return;
    try {
        // The new list replaces the old one only when it is complete, so a failed choice
        // leaves the previous one, and the Start button, as they were.
        std::vector<std::string> files = HFileChoice::headerFilesOf(
            chosen,
            [](const std::string& line) { platform::MsgBox("File: '" + line + "' not found"); });
        RunState& s = Variablen();
        s.IsoFileList = std::move(files);
        // The index of the last entry: three files give 2.
        s.IsoFileLast = static_cast<int>(s.IsoFileList.size()) - 1;
        // This only ever enables Start; a list whose first entry is empty leaves the button as it
        // was.
        if (!s.IsoFileList.front().empty()) Start_->setEnabled(true);
    } catch (...) {
        showError(platform::vbOKOnly);
    }
}

void VTL::Start_Click() {
    // The run happens inside this call. A close asked for meanwhile only set exitRequested_, so it
    // is carried out once the call returns.
    RunDriver::Start_Click(*this, *options_.steps);
    if (exitRequested_) close();
}

void VTL::setRunning(bool running) {
    // Qt keeps override cursors on a stack, so ignoring a repeated state keeps the set and restore
    // calls paired.
    if (running == running_) return;
    running_ = running;
    if (running) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    // The option boxes, the workbook and the plotter stay live: the run reads them when it
    // reaches them. What would change the run's files, INI or MicroStation waits.
    for (QWidget* control :
         std::initializer_list<QWidget*>{hfilewahl_, Inifile_, cmbMSTNPath_, cmdSelect_}) {
        control->setEnabled(!running);
    }
    wizardAction_->setEnabled(wizardAvailable_ && !running);
    const RunState& s = Variablen();
    // After a run, Start comes back only for a list whose first entry is not empty.
    Start_->setEnabled(!running && !s.IsoFileList.empty() && !s.IsoFileList.front().empty());
}

void VTL::showRunMessage(const std::string& text) {
    platform::MsgBox(text);
}

std::string VTL::excelFileText() {
    return str(excelfile_->text());
}

std::string VTL::plotterText() {
    return str(cboIplotset_->currentText());
}

// --- MicroStation -------------------------------------------------------------------------------

std::string VTL::GetMSTNPath() {
    return MSTNChoice::pathOf(str(cmbMSTNPath_->currentText()));
}

bool VTL::Window_exist(const std::string& text) {
    return VTLLogic::Window_exist(text);
}

void VTL::cmbMSTNPath_Click() {
    // Stored under VTL/MSTNPath in the run's INI, where Timer1_Timer reads it as the wanted
    // installation on the next start.
    INIFileModule::WriteINI(Variablen().inifile, "VTL", "MSTNPath", GetMSTNPath());
}

void VTL::cmdSelect_Click() {
    try {
        platform::FileDialogRequest request;
        request.filters = platform::parseFileFilter(kMSTNFilter);
        request.title = "MicroStation EXE-File";
        request.initialDir = MSTNChoice::browseFolder(str(cmbMSTNPath_->currentText()));
        const std::string chosen = platform::fileDialogs().show(request);
        // A browsed path only sets the edit text; the INI is written when an entry is chosen from
        // the list, in cmbMSTNPath_Click.
        if (!chosen.empty()) cmbMSTNPath_->setEditText(qs(chosen));
    } catch (...) {
        showError(platform::vbExclamation);
    }
}

// --- The configuration wizard
// ---------------------------------------------------------------------

void VTL::Menu_File_Configuration_Wizard_Click() {
    wizard::frmVTLWizard window(*this);
    // Form_Initialize runs on the first open only. A false result ends that open without showing
    // the window, and wizardCreated_ is already set.
    if (!wizardCreated_) {
        wizardCreated_ = true;
        if (!window.form().Form_Initialize()) return;
    }
    window.load();
    // exec shows the wizard modally, so this handler returns only after it closes.
    window.exec();
}

std::string VTL::Inifile() {
    return str(Inifile_->text());
}

std::filesystem::path VTL::programFolder() {
    return options_.programFolder;
}

bool VTL::PrevInstance() {
    return prevInstance_;
}

void VTL::endProgram() {
    options_.endProgram();
}

// --- Tools --------------------------------------------------------------------------------------

void VTL::startToolExe(const std::string& exe) {
    try {
        VTLLogic::startToolExe(options_.programFolder, exe);
    } catch (...) {
        showError(platform::vbExclamation);
    }
}

void VTL::showError(int32_t style) {
    // std::current_exception is only set inside a handler, so this is called from catch blocks, as
    // the handlers in this window do.
    platform::MsgBox(toError(std::current_exception()).description(), style);
}

}  // namespace vtl
