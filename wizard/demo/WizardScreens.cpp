// vtl_wizard_screens: the configuration wizard opened from the main window's File menu on a
// virtual display, each outer and inner page shown as a user would click it, one setting of each
// changed as a user would change it (a bar moved, a colour picked, a grid column widened), and
// a picture of the wizard taken on each beside a picture of the working drawing MicroStation
// shows it in; then Close. Message boxes are recorded and printed, not shown. On the way it checks
// what a user sees on the screen and prints each finding ("check: ..."): after every page change
// MicroStation's window stands wholly on the screen, clear of the wizard and not below the main
// window; a Browse dialog opens above the wizard; Escape after a bar move leaves the wizard open.
//
//   vtl_wizard_screens PROGRAM_FOLDER OUTDIR
//
// PROGRAM_FOLDER holds the pointer INI vtl.ini (as beside VTL.exe) and standins/ustation.exe;
// the pictures are OUTDIR/wizard-<page>-<inner page>.png and mstn-<page>-<inner page>.png, the
// whole screen after each page change wizard-screen-<page>.png, and with the Browse dialog open
// wizard-screen-browse.png. The exit status is 1 when a page was not reached or a check failed.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <iostream>
#include <vector>

#include "DefaultRunSteps.h"
#include "VTL.h"
#include "core/Error.h"
#include "mstn/Automation.h"
#include "platform/MessageBoxes.h"
#include "platform/WindowSystem.h"
#include "wizard/frmVTLWizard.h"

namespace {

using vtl::wizard::frmVTLWizard;
using vtl::wizard::WizardForm;

bool ready(frmVTLWizard& wizard) {
    WizardForm& form = wizard.form();
    return !form.busy() && !form.Timer1.running() && form.SSTab.TabEnabled(0);
}

void picture(frmVTLWizard& wizard, const std::filesystem::path& out, const std::string& name) {
    const auto file = out / ("wizard-" + name + ".png");
    wizard.grab().save(QString::fromStdString(file.string()));
    std::cout << "picture: " << file.string() << "\n";
}

// The drawing the page's previews are drawn in, as the stand-in MicroStation renders it.
void render(frmVTLWizard& wizard, const std::filesystem::path& programFolder,
            const std::filesystem::path& out, const std::string& name) {
    WizardForm& form = wizard.form();
    const std::string drawing =
        form.SSTab.Tab() == 0 ? form.txtISOFile.Tag : form.txtICSSeedFile[0]->Tag;
    const auto file = out / ("mstn-" + name + ".png");
    QProcess::execute(
        QString::fromStdString((programFolder / "standins/ustation.exe").string()),
        {"--render", QString::fromStdString(drawing), QString::fromStdString(file.string())});
    std::cout << "picture: " << file.string() << "\n";
}

// One setting of the inner page changed as a user changes it: the position bar moved a page
// to the right, the fifth colour clicked, or the grid's first column widened.
void change(frmVTLWizard& wizard, int page, int inner) {
    const char* bars[] = {"HScrollVistrel", "HScrollIsoCoverSheet", "HScrollIso3D"};
    const char* colours[3][3] = {{nullptr, "lvPipeColor", nullptr},
                                 {nullptr, "lvTabColor", "lvLineEndColor"},
                                 {nullptr, "lvIso3DColor", nullptr}};
    if (inner == 0) {
        wizard.findChild<QScrollBar*>(bars[page])->triggerAction(QScrollBar::SliderPageStepAdd);
    } else if (page == 1 && inner == 1) {
        auto* header = wizard.findChild<QTableView*>("TDBGrid")->horizontalHeader();
        header->resizeSection(0, header->sectionSize(0) + 40);
    }
    if (const char* name = colours[page][inner]) {
        auto* list = wizard.findChild<QListWidget*>(name);
        if (QListWidgetItem* item = list->item(4)) {
            list->setCurrentItem(item);
            emit list->itemClicked(item);
        }
    }
}

// The whole screen, as the user sees it.
void screen(const std::filesystem::path& out, const std::string& name) {
    const auto file = out / ("wizard-screen-" + name + ".png");
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(file.string()));
    std::cout << "picture: " << file.string() << "\n";
}

// --- What the user sees on the screen
// -----------------------------------------------------------------

bool failures = false;

void check(bool ok, const std::string& what) {
    std::cout << "check: " << what << (ok ? ": ok" : ": FAILED") << "\n";
    failures = failures || !ok;
}

QRect rect(const vtl::platform::ScreenRect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

QRect frameOf(vtl::platform::WindowHandle window) {
    const auto geometry = vtl::platform::windows().geometry(window);
    return geometry ? rect(geometry->frame) : QRect();
}

// Where the window stands in the stacking order, 0 the topmost; -1 when it is not listed.
int depthOf(vtl::platform::WindowHandle window) {
    const auto all = vtl::platform::windows().topLevelWindows();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].handle == window) return static_cast<int>(i);
    }
    return -1;
}

const QWidget* mainWindow() {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<const vtl::VTL*>(window)) return window;
    }
    return nullptr;
}

vtl::platform::WindowHandle handleOf(const QWidget& window) {
    return static_cast<vtl::platform::WindowHandle>(window.winId());
}

// MicroStation's window, frame and title bar included, on the screen, clear of the wizard, and
// above the main window wherever they overlap.
void checkMicroStation(frmVTLWizard& wizard, const std::string& page) {
    const auto mstn = vtl::platform::windows().findByClass(vtl::mstn::kMainWindowClass);
    const QRect screenArea = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = frameOf(mstn), wizardFrame = frameOf(handleOf(wizard));
    const QWidget* main = mainWindow();
    const QRect mainFrame = main ? frameOf(handleOf(*main)) : QRect();
    std::cout << "page " << page << ": MicroStation " << text(frame) << ", wizard "
              << text(wizardFrame) << ", main window " << text(mainFrame) << "\n";
    check(mstn != 0 && screenArea.contains(frame),
          "MicroStation's window on the screen after the page change to " + page);
    check(!frame.intersects(wizardFrame), "MicroStation's window clear of the wizard on " + page);
    check(!main || !frame.intersects(mainFrame) || depthOf(mstn) < depthOf(handleOf(*main)),
          "MicroStation's window not below the main window on " + page);
    std::cout << "MicroStation's process " << vtl::platform::windows().processOf(mstn)
              << ", window " << mstn << "\n";
}

// Browse opens its dialog above the wizard; the dialog is cancelled.
void browseAbove(frmVTLWizard& wizard, const std::filesystem::path& out) {
    QTimer poll;
    int shown = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        // The window manager stacks the new dialog a moment after it shows.
        if (++shown < 5) return;
        poll.stop();
        const int depth = depthOf(handleOf(*dialog)), below = depthOf(handleOf(wizard));
        check(dialog->parentWidget() == &wizard && depth >= 0 && depth < below,
              "the Browse dialog above the wizard (stacked " + std::to_string(depth) +
                  ", the wizard " + std::to_string(below) + ")");
        screen(out, "browse");
        dialog->reject();
    });
    poll.start(100);
    wizard.findChild<QPushButton*>("btnSelectFile(7)")->click();
}

// Escape, as a dialog takes it for a Cancel, after the key plan's bar has moved.
void escape(frmVTLWizard& wizard) {
    QWidget* target = wizard.focusWidget() ? wizard.focusWidget() : &wizard;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

std::string slug(QString caption) {
    return caption.toLower().replace(' ', '-').toStdString();
}

// What a user does, one click at a time: each outer page and each of its inner pages, a picture
// of each, then Close; between them the checks.
std::vector<std::function<void()>> clicks(frmVTLWizard& wizard,
                                          const std::filesystem::path& programFolder,
                                          const std::filesystem::path& out) {
    std::vector<std::function<void()>> steps;
    auto* outer = wizard.findChild<QTabWidget*>("SSTab");
    const char* inner[] = {"SSTab1", "SSTab2", "SSTab3"};
    for (int page = 0; page < outer->count(); ++page) {
        auto* tabs = wizard.findChild<QTabWidget*>(inner[page]);
        const std::string name = slug(outer->tabText(page));
        steps.push_back([outer, page] { outer->setCurrentIndex(page); });
        // The user clicks into the wizard, which raises it.
        steps.push_back([&wizard] {
            wizard.raise();
            wizard.activateWindow();
        });
        steps.push_back([&wizard, out, name] {
            screen(out, name);
            checkMicroStation(wizard, name);
        });
        for (int i = 0; i < tabs->count(); ++i) {
            steps.push_back([tabs, i] { tabs->setCurrentIndex(i); });
            steps.push_back([&wizard, page, i] { change(wizard, page, i); });
            if (page == 0 && i == 0) {
                steps.push_back([&wizard] { escape(wizard); });
                steps.push_back(
                    [&wizard] { check(wizard.isVisible(), "the wizard open after Escape"); });
            }
            if (page == 0 && i == 2) steps.push_back([&wizard, out] { browseAbove(wizard, out); });
            steps.push_back([&wizard, programFolder, out, tabs, name, i] {
                const std::string both = name + "-" + slug(tabs->tabText(i));
                picture(wizard, out, both);
                render(wizard, programFolder, out, both);
            });
        }
        steps.push_back([tabs] { tabs->setCurrentIndex(0); });
    }
    steps.push_back([outer] { outer->setCurrentIndex(0); });
    steps.push_back([&wizard, out] {
        screen(out, "vistrel-again");
        checkMicroStation(wizard, "vistrel-again");
    });
    steps.push_back([&wizard] { wizard.findChild<QPushButton*>("cmdClose")->click(); });
    return steps;
}

int run(const std::filesystem::path& programFolder, const std::filesystem::path& out) {
    vtl::platform::RecordingMessageBoxes messages;
    vtl::platform::ScopedMessageBoxes scopedMessages(messages);
    vtl::DefaultRunSteps runSteps;
    bool ended = false;
    vtl::VTL window(vtl::VTL::Options{&runSteps, programFolder, [&ended] { ended = true; }});
    window.Form_Load();
    if (ended) return 1;
    window.show();
    // Each step waits until the wizard is idle, never inside one of its handlers.
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    QTimer driver;
    driver.setInterval(200);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* wizard = qobject_cast<frmVTLWizard*>(QApplication::activeModalWidget());
        if (!wizard || !ready(*wizard)) return;
        if (steps.empty()) steps = clicks(*wizard, programFolder, out);
        if (next < steps.size()) steps[next++]();
    });
    driver.start();
    window.findChild<QAction*>("Menu_File_Configuration_Wizard")->trigger();
    const bool visited = !steps.empty() && next == steps.size();
    for (const vtl::platform::Message& message : messages.messages()) {
        std::cout << "message: " << message.text << "\n";
    }
    return visited && !failures ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vtl_wizard_screens PROGRAM_FOLDER OUTDIR\n";
        return 2;
    }
    QApplication app(argc, argv);
    vtl::setProgramTitle("Vistrel");
    std::filesystem::create_directories(argv[2]);
    try {
        return run(argv[1], argv[2]);
    } catch (const vtl::Error& e) {
        std::cerr << "vtl_wizard_screens: " << e.description() << "\n";
        return 1;
    }
}
