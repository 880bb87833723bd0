/*
 * Builds the wizard dialog's widgets from the controls of a WizardForm and lets that form drive
 * the window. The form holds the state, and each widget is made through helpers (textFor,
 * buttonFor, barFor, listFor and others) that bind it to one of the form's controls. hookWindow
 * gives the form callbacks to keep the wizard on top, unload it, place MicroStation beside it and
 * show the wait cursor. closeEvent and reject let the window go only after the form's unload has
 * set closing_. placeMicroStation moves MicroStation's window into the screen space beside the
 * wizard, once for each window and process.
 */
#include "frmVTLWizard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ControlWidgets.h"
#include "platform/WindowSystem.h"

namespace vtl::wizard {

// form_ and the two picture sets are made in the initialiser list, before the body runs, so
// buildControls can bind widgets to the form's controls and give the style and weight combos their
// pictures.
frmVTLWizard::frmVTLWizard(WizardHost& host)
    : QDialog(nullptr),
      form_(std::make_unique<WizardForm>(host)),
      styles_(lineStylePictures()),
      weights_(lineWeightPictures()) {
    setObjectName("frmVTLWizard");
    setWindowTitle("Vistrel configuration wizard");
    setModal(true);
    buildControls();
    hookWindow();
}

// The form's own load runs only here, not in the constructor, so the caller chooses when it
// starts.
void frmVTLWizard::load() {
    form_->Form_Load();
}

frmVTLWizard::~frmVTLWizard() {
    // The controls outlive their widgets by a moment: they stop calling them now.
    for (Control* control : form_->controls()) control->refresh = nullptr;
    form_->cmdClose.refresh = nullptr;
}

void frmVTLWizard::hookWindow() {
    form_->window.setTopMost = [this] { setWindowFlag(Qt::WindowStaysOnTopHint, true); };
    form_->window.unload = [this] {
        // closing_ is set before done, so that reject and closeEvent, which otherwise refuse, let
        // the window go from now on.
        closing_ = true;
        done(QDialog::Accepted);
    };
    form_->window.besideMicroStation = [this] { placeMicroStation(); };
    // Pointer 11 sets the wait cursor only when no override is active, so overrides never stack.
    // Pointer 0 pops every override until none is left. Any other value changes nothing.
    form_->window.mousePointer = [](int pointer) {
        if (pointer == 11 && !QApplication::overrideCursor()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else if (pointer == 0) {
            while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        }
    };
}

// MicroStation's window goes wholly on the screen beside the wizard, which stays on top: into the
// wider space left or right of it, the wizard moving to the screen's left edge when neither holds
// a usable window. Each MicroStation window is placed when it first shows; the user may move it
// after. A MicroStation started anew may get the handle its predecessor had, so a window is known
// by its handle together with its process.
void frmVTLWizard::placeMicroStation() {
    platform::WindowSystem& windows = platform::windows();
    const platform::WindowHandle mstn = windows.findByClass(mstn::kMainWindowClass);
    // With no MicroStation window or no screen, nothing is placed and placedMicroStation_ is left
    // as it was, so the next call tries again.
    if (mstn == 0 || !screen()) return;
    const std::pair<uint32_t, int64_t> shown{mstn, windows.processOf(mstn)};
    // The same handle and process as last time means this window was already placed; it is left
    // where the user may have moved it.
    if (shown == placedMicroStation_) return;
    placedMicroStation_ = shown;
    const QRect screenArea = screen()->availableGeometry();
    QRect wizard = frameGeometry();
    // moveWindow is given the frame's top-left but the size inside the frame. These margins shrink
    // the size so that the framed window, title bar included, fills the room exactly.
    const QMargins frame = frameMargins(windows.geometry(mstn));
    auto leftRoom = [&] { return wizard.left() - screenArea.left(); };
    auto rightRoom = [&] { return screenArea.right() - wizard.right(); };
    constexpr int kUsableWidth = 480;
    // Example: the available area is 0..1919 wide and the wizard's frame spans x 600..1359. Left
    // room is 600 and right room is 1919-1359 = 560. The larger is at least 480, so the wizard
    // stays where it is.
    if (std::max(leftRoom(), rightRoom()) < kUsableWidth) {
        // At the left edge the wizard leaves all the remaining width on its right. Its top is
        // kept, but not above the available area.
        wizard.moveTopLeft({screenArea.left(), std::max(wizard.top(), screenArea.top())});
        move(wizard.topLeft());
    }
    // Ties go to the right. In the example above, 560 < 600, so the room is the rectangle at x 0,
    // 600 wide and as tall as the available area.
    const QRect room =
        rightRoom() >= leftRoom()
            ? QRect(wizard.right() + 1, screenArea.top(), rightRoom(), screenArea.height())
            : QRect(screenArea.left(), screenArea.top(), leftRoom(), screenArea.height());
    windows.moveWindow(mstn, room.x(), room.y(), room.width() - frame.left() - frame.right(),
                       room.height() - frame.top() - frame.bottom());
}

// The title bar and borders of MicroStation's window as the window manager frames it. While the
// window is minimised its frame shows no border around it; then, as before the manager has framed
// it, those of the wizard's own window stand in, which the manager frames alike.
QMargins frmVTLWizard::frameMargins(const std::optional<platform::WindowGeometry>& mstn) const {
    // These default to the wizard's own frame and client rectangles, which the window manager
    // frames alike.
    QRect outer = frameGeometry(), inner = geometry();
    if (mstn) {
        const QRect frame(mstn->frame.x, mstn->frame.y, mstn->frame.width, mstn->frame.height);
        const QRect inside(mstn->inside.x, mstn->inside.y, mstn->inside.width, mstn->inside.height);
        // A frame equal to its inside has no border yet (minimised or not yet framed). A frame
        // that does not contain its inside is not used either.
        if (frame != inside && frame.contains(inside)) {
            outer = frame;
            inner = inside;
        }
    }
    // Example: frame at 100,50 sized 800x600 with inside at 108,80 sized 784x562 gives left 8, top
    // 30, right 899-891 = 8 and bottom 649-641 = 8.
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// The title-bar close unloads without saving the page; while a handler runs it waits for it.
void frmVTLWizard::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // The window stays open here. Only the form, through window.unload, can close it once
    // closeRequested has run.
    event->ignore();
    userAction([this] { form_->closeRequested(); });
}

// The form has no Cancel: Escape, which a dialog takes for one, closes nothing, and the page keeps
// what the user changed. Only the form's unload closes the window.
void frmVTLWizard::reject() {
    // Without closing_, Escape and any other reject do nothing, and the dialog stays open.
    if (closing_) QDialog::reject();
}

QLabel* frmVTLWizard::label(const char* caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    // Labels are named Label1, Label2 and so on in creation order, so these names depend on the
    // order in which the pages are built.
    l->setObjectName(QString("Label%1").arg(++labels_));
    return l;
}

QTabWidget* frmVTLWizard::tabs(TabControl& control, const std::vector<QWidget*>& pages) {
    auto* widget = new QTabWidget;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Captions are taken by page position, so the control needs at least as many captions as
        // pages are passed.
        widget->addTab(pages[i], QString::fromStdString(control.captions()[i]));
    }
    bindTabs(control, widget);
    return widget;
}

void frmVTLWizard::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(configurationFrame());
    layout->addWidget(tabs(form_->SSTab, {vistrelPage(), coverSheetPage(), iso3DPage()}), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buttonFor(form_->cmdClose, "Close", this));
    layout->addLayout(buttons);
    // Both form timers get their widget here, parented to the dialog.
    timerFor(form_->Timer1, this);
    timerFor(form_->Timer2, this);
    // This starting size is the frame that placeMicroStation measures the free room from.
    resize(760, 640);
}

QGroupBox* frmVTLWizard::configurationFrame() {
    return fileFrame("Vistrel configuration file:", form_->txtVTLConfig, 4);
}

QGroupBox* frmVTLWizard::fileFrame(const char* caption, TextBox& box, int index) {
    auto* frame = new QGroupBox(caption);
    // Frames are numbered like labels, Frame1 upward, in build order.
    frame->setObjectName(QString("Frame%1").arg(++frames_));
    auto* row = new QHBoxLayout(frame);
    row->addWidget(textFor(box, false, frame), 1);
    // index picks the pair from btnOpenFile and btnSelectFile. An Open button is added only where
    // the form has one at that index, but btnSelectFile[index] is always dereferenced, so it must
    // exist.
    const auto at = static_cast<size_t>(index);
    if (form_->btnOpenFile[at]) row->addWidget(buttonFor(*form_->btnOpenFile[at], "Open", frame));
    row->addWidget(buttonFor(*form_->btnSelectFile[at], "Browse...", frame));
    return frame;
}

QWidget* frmVTLWizard::vistrelPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fileFrame("ISOGEN isometry file (*.i01):", form_->txtISOFile, 1));
    layout->addWidget(fileFrame("Vistrel seed file:", *form_->txtVTLSeedFile[0], 0));
    auto* pipe = new QWidget;
    auto* pipeLayout = new QVBoxLayout(pipe);
    // The two null pointers leave out the text height and width rows, so the pipe panel shows only
    // colour, level, style and weight.
    pipeLayout->addWidget(
        symbologyPanel(form_->lvPipeColor, form_->cmbPipeLevel, form_->icmbPipeStyle,
                       form_->icmbPipeWeight, nullptr, nullptr),
        1);
    pipeLayout->addWidget(statusFor(form_->StatusBar2, pipe));
    // The inner page order (placement, pipe symbology, cell) must match the captions of SSTab1,
    // because tabs pairs them by position.
    layout->addWidget(
        tabs(form_->SSTab1, {placementPage(form_->HScrollVistrel, form_->VScrollVistrel,
                                           form_->HScrollScaleVistrel, form_->StatusBar1,
                                           "the key plan on the iso drawing"),
                             pipe, cellPage()}),
        1);
    return page;
}

QWidget* frmVTLWizard::coverSheetPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fileFrame("IsoCoverSheet seed file:", *form_->txtICSSeedFile[0], 3));
    layout->addWidget(fileFrame("Vistrel seed file:", *form_->txtVTLSeedFile[1], 2));
    auto* lineEnd = new QWidget;
    auto* lineEndLayout = new QVBoxLayout(lineEnd);
    lineEndLayout->addWidget(
        symbologyPanel(form_->lvLineEndColor, form_->cmbLineEndLevel, form_->icmbLineEndStyle,
                       form_->icmbLineEndWeight, &form_->txtLineEndHeight, &form_->txtLineEndWidth),
        1);
    lineEndLayout->addWidget(statusFor(form_->StatusBar6, lineEnd));
    layout->addWidget(
        tabs(form_->SSTab2, {placementPage(form_->HScrollIsoCoverSheet, form_->VScrollIsoCoverSheet,
                                           form_->HScrollScaleIsoCoverSheet, form_->StatusBar3,
                                           "the key plan on the cover sheet"),
                             tablePage(), lineEnd}),
        1);
    return page;
}

QWidget* frmVTLWizard::iso3DPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fileFrame("Iso3D seed file:", form_->txtI3DSeedFile, 6));
    layout->addWidget(fileFrame("IsoCoverSheet seed file:", *form_->txtICSSeedFile[1], 5));
    auto* lineEnd = new QWidget;
    auto* lineEndLayout = new QVBoxLayout(lineEnd);
    lineEndLayout->addWidget(
        symbologyPanel(form_->lvIso3DColor, form_->cmbIso3DLevel, form_->icmbIso3DStyle,
                       form_->icmbIso3DWeight, &form_->txtIso3DHeight, &form_->txtIso3DWidth),
        1);
    lineEndLayout->addWidget(statusFor(form_->StatusBar5, lineEnd));
    layout->addWidget(
        tabs(form_->SSTab3,
             {placementPage(form_->HScrollIso3D, form_->VScrollIso3D, form_->HScrollScaleIso3D,
                            form_->StatusBar7, "the 3-D view on the cover sheet"),
              lineEnd}),
        1);
    return page;
}

// A sheet with the position bars at its edges, the scale bar under it and the status bar.
QWidget* frmVTLWizard::placementPage(ScrollBar& h, ScrollBar& v, ScrollBar& scale,
                                     StatusBar& status, const char* what) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* sheet = label("", page);
    sheet->setText(
        QString("Move the bars to place %1.\nMicroStation shows it as you go.").arg(what));
    sheet->setAlignment(Qt::AlignCenter);
    sheet->setFrameStyle(QFrame::Box | QFrame::Sunken);
    sheet->setMinimumHeight(160);
    grid->addWidget(sheet, 0, 0);
    // The vertical bar stands right of the sheet and the horizontal bar under it. The scale row
    // and the status bar span both columns below.
    grid->addWidget(barFor(v, Qt::Vertical, page), 0, 1);
    grid->addWidget(barFor(h, Qt::Horizontal, page), 1, 0);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(label("Scale:", page));
    scaleRow->addWidget(barFor(scale, Qt::Horizontal, page), 1);
    grid->addLayout(scaleRow, 2, 0, 1, 2);
    grid->addWidget(statusFor(status, page), 3, 0, 1, 2);
    // Only the sheet's row takes extra height, so the bars and the status bar keep their natural
    // size.
    grid->setRowStretch(0, 1);
    return page;
}

QWidget* frmVTLWizard::symbologyPanel(ListView& colours, ComboBox& level, ImageCombo& style,
                                      ImageCombo& weight, TextBox* height, TextBox* width) {
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    auto* colourColumn = new QVBoxLayout;
    colourColumn->addWidget(label("Colour:", panel));
    colourColumn->addWidget(listFor(colours, panel), 1);
    row->addLayout(colourColumn, 1);
    auto* form = new QGridLayout;
    int line = 0;
    // Each call puts a caption and its widget on the next row. After the last call, line is the
    // first empty row.
    auto add = [&](const char* caption, QWidget* widget) {
        form->addWidget(label(caption, panel), line, 0);
        form->addWidget(widget, line++, 1);
    };
    add("Level:", comboFor(level, panel));
    add("Style:", imageComboFor(style, styles_, panel));
    add("Weight:", imageComboFor(weight, weights_, panel));
    if (height) add("Text height:", textFor(*height, true, panel));
    if (width) add("Text width:", textFor(*width, true, panel));
    // The empty row after the last field takes the spare height, so the fields stay packed at the
    // top.
    form->setRowStretch(line, 1);
    row->addLayout(form);
    return panel;
}

QWidget* frmVTLWizard::tablePage() {
    WizardForm& f = *form_;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label("To change grid settings resize columns and rows", page));
    auto* gridRow = new QHBoxLayout;
    auto* position = new QGridLayout;
    // The grid is bound to TDBGrid and shows sampleTable. Its bars sit to its right and below,
    // like those of a placement page.
    position->addWidget(gridFor(f.TDBGrid, f.sampleTable, page), 0, 0);
    position->addWidget(barFor(f.VScrollTab, Qt::Vertical, page), 0, 1);
    position->addWidget(barFor(f.HScrollTab, Qt::Horizontal, page), 1, 0);
    gridRow->addLayout(position);
    gridRow->addWidget(symbologyPanel(f.lvTabColor, f.cmbTabLevel, f.icmbTabStyle, f.icmbTabWeight,
                                      &f.txtHeightTab, &f.txtWidthTab),
                       1);
    layout->addLayout(gridRow, 1);
    layout->addWidget(statusFor(f.StatusBar4, page));
    return page;
}

QWidget* frmVTLWizard::cellPage() {
    WizardForm& f = *form_;
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(label("Cell library:", page), 0, 0);
    grid->addWidget(textFor(f.txtCelFile, true, page), 0, 1);
    // Browse index 7 follows the indices 0 to 6 used by the file frames, and this field has no
    // Open button.
    grid->addWidget(buttonFor(*f.btnSelectFile[7], "Browse...", page), 0, 2);
    grid->addWidget(label("Cell name:", page), 1, 0);
    grid->addWidget(textFor(f.txtCellName, true, page), 1, 1);
    grid->addWidget(label("Scale factor:", page), 2, 0);
    grid->addWidget(textFor(f.txtCellScaleFactor, true, page), 2, 1);
    grid->addWidget(label("Minimum line length:", page), 3, 0);
    grid->addWidget(textFor(f.txtMinLineLength, true, page), 3, 1);
    // The empty fifth row takes the spare height, and the field column takes the spare width.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

}  // namespace vtl::wizard
