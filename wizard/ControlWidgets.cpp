/*
 * Builds the Qt widgets that show the wizard's controls and ties each widget to its control
 * object. Every builder gives the widget the control's name and installs the control's refresh
 * closure. That closure copies the control's state into the widget, with the widget's signals
 * blocked so the copy does not come back as input. Each builder also connects the widget's user
 * signals to the control's setters through userAction and runs refresh once. Each closure holds
 * its control by reference, so the control must outlive its widget; grid sizes are converted
 * between twips and pixels.
 */
#include "ControlWidgets.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "core/Clock.h"
#include "core/Error.h"
#include "platform/MessageBoxes.h"
#include "workbook/RecordsetModel.h"

namespace vtl::wizard {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Calls back when the widget loses the focus: the control's Validate.
class FocusOut : public QObject {
public:
    // Parented to the widget, so the filter is deleted along with the widget.
    FocusOut(QWidget* widget, std::function<void()> lost)
        : QObject(widget), lost_(std::move(lost)) {
        widget->installEventFilter(this);
    }

protected:
    // Only a move to another control of the window validates: not a message box or another
    // program's window taking the focus. A click moves the focus as its button goes down: the
    // rest of the click waits until the validation has ended, so the clicked button (Close
    // among them) still gets its whole click.
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning false in every case lets the widget handle the focus event as usual; an empty
        // callback does nothing.
        if (event->type() != QEvent::FocusOut || !lost_) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const HeldUserInput held;
            userAction(lost_);
        }
        return false;
    }

private:
    std::function<void()> lost_;
};

// Hands each released key to the box: 13 for Enter, the toolkit's key code otherwise.
class KeyUp : public QObject {
public:
    KeyUp(QWidget* widget, TextBox& box) : QObject(widget), box_(box) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyRelease) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat releases are skipped, so a key held down reports a single release.
        if (key->isAutoRepeat()) return false;
        // Return and the keypad's Enter both become 13.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        userAction([&] { box_.keyUp(enter ? 13 : key->key()); });
        // False, so the line edit still receives the key.
        return false;
    }

private:
    TextBox& box_;
};

template <class Widget>
Widget* named(Widget* widget, const Control& control) {
    widget->setObjectName(qs(control.name()));
    return widget;
}

void validateOnFocusOut(QWidget* widget, const std::function<void()>& validate) {
    // Captures the control's handler by reference, not by copy, so a handler set after the widget
    // is built is still called; an empty handler is skipped.
    new FocusOut(widget, [&validate] {
        if (validate) validate();
    });
}

}  // namespace

// Runs a user action's handler; any exception becomes a warning message box with the error's
// description instead of reaching Qt's event loop.
void userAction(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        platform::MsgBox(toError(std::current_exception()).description(), platform::vbExclamation);
    }
}

QPushButton* buttonFor(Button& button, const char* caption, QWidget* parent) {
    auto* b = named(new QPushButton(caption, parent), button);
    // Enter in a box belongs to the box (the numeric boxes validate on it): no button of the
    // window is pressed by it.
    b->setAutoDefault(false);
    // Only the enabled state follows the control; the caption stays as given here.
    button.refresh = [b, &button] { b->setEnabled(button.Enabled()); };
    QObject::connect(b, &QPushButton::clicked, b,
                     [&button] { userAction([&] { button.click(); }); });
    button.refresh();
    return b;
}

QLineEdit* textFor(TextBox& box, bool editable, QWidget* parent) {
    auto* e = named(new QLineEdit(parent), box);
    e->setReadOnly(!editable);
    box.refresh = [e, &box] {
        // Sets the text only when it differs, because setText would move the cursor to the end
        // while the user is typing.
        if (e->text() != qs(box.Text())) e->setText(qs(box.Text()));
        e->setEnabled(box.Enabled());
    };
    // textEdited fires for typing only, not for setText, so refresh does not feed back into the
    // control.
    QObject::connect(e, &QLineEdit::textEdited, e, [&box](const QString& text) {
        userAction([&] { box.setText(text.toStdString(), By::User); });
    });
    new KeyUp(e, box);
    box.setFocus = [e] { e->setFocus(Qt::OtherFocusReason); };
    validateOnFocusOut(e, box.onValidate);
    box.refresh();
    return e;
}

QScrollBar* barFor(ScrollBar& bar, Qt::Orientation orientation, QWidget* parent) {
    auto* s = named(new QScrollBar(orientation, parent), bar);
    s->setTracking(false);  // a drag changes the value once, when it ends
    bar.refresh = [s, &bar] {
        const QSignalBlocker quiet(s);
        // A bar whose Min exceeds Max is shown with the range swapped and drawn inverted: Min 10
        // and Max 0 give the range 0 to 10 with 10 at the start.
        s->setRange(std::min(bar.Min(), bar.Max()), std::max(bar.Min(), bar.Max()));
        s->setInvertedAppearance(bar.Min() > bar.Max());
        s->setValue(bar.Value());
        s->setPageStep(bar.LargeChange());
        s->setSingleStep(bar.SmallChange());
        s->setEnabled(bar.Enabled());
    };
    QObject::connect(s, &QScrollBar::valueChanged, s, [&bar](int value) {
        // The comparison drops signals that only mirror the control's own value.
        if (value != bar.Value()) userAction([&] { bar.setValue(value, By::User); });
    });
    validateOnFocusOut(s, bar.onValidate);
    bar.refresh();
    return s;
}

QComboBox* comboFor(ComboBox& combo, QWidget* parent) {
    auto* c = named(new QComboBox(parent), combo);
    combo.refresh = [c, &combo] {
        const QSignalBlocker quiet(c);
        const auto& items = combo.items();
        // Items are only appended. When the widget holds more items than the control, it is
        // cleared and refilled; otherwise only the new tail is added, e.g. 3 shown and 5 held adds
        // items 3 and 4. An item changed in place is not picked up.
        if (c->count() > static_cast<int>(items.size())) c->clear();
        for (size_t i = static_cast<size_t>(c->count()); i < items.size(); ++i) {
            c->addItem(qs(items[i]));
        }
        // findText gives -1 for a text that is not in the list, which leaves no item current.
        c->setCurrentIndex(c->findText(qs(combo.Text())));
        c->setEnabled(combo.Enabled());
    };
    // activated comes only from the user's choice, not from setCurrentIndex.
    QObject::connect(c, &QComboBox::activated, c,
                     [&combo](int index) { userAction([&] { combo.pick(index); }); });
    validateOnFocusOut(c, combo.onValidate);
    combo.refresh();
    return c;
}

QComboBox* imageComboFor(ImageCombo& combo, const std::vector<QPixmap>& pictures, QWidget* parent) {
    auto* c = named(new QComboBox(parent), combo);
    // Every icon takes the size of the first picture.
    c->setIconSize(pictures.empty() ? QSize() : pictures.front().size());
    c->setMinimumContentsLength(3);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo.refresh = [c, &combo, pictures] {
        const QSignalBlocker quiet(c);
        const auto& items = combo.items();
        if (c->count() > static_cast<int>(items.size())) c->clear();
        for (size_t i = static_cast<size_t>(c->count()); i < items.size(); ++i) {
            // Image numbers count from 1. Image 0 wraps to the largest size_t and gets no icon, as
            // does any number past the last picture.
            const size_t image = static_cast<size_t>(items[i].image - 1);
            c->addItem(image < pictures.size() ? QIcon(pictures[image]) : QIcon(),
                       qs(items[i].text));
        }
        // Selections count from 1, so a selection of 0 leaves no item current.
        c->setCurrentIndex(combo.selected() - 1);
        c->setEnabled(combo.Enabled());
    };
    QObject::connect(c, &QComboBox::activated, c, [&combo](int index) {
        userAction([&] { combo.select(index + 1, By::User); });
    });
    validateOnFocusOut(c, combo.onValidate);
    combo.refresh();
    return c;
}

QListWidget* listFor(ListView& list, QWidget* parent) {
    auto* w = named(new QListWidget(parent), list);
    w->setFlow(QListView::LeftToRight);
    w->setWrapping(true);
    w->setUniformItemSizes(true);
    w->setSpacing(1);
    // The colours as MicroStation shows them, on its dark view.
    w->setStyleSheet("QListWidget { background: #202020; }");
    list.refresh = [w, &list] {
        const QSignalBlocker quiet(w);
        const auto& items = list.items();
        if (w->count() > static_cast<int>(items.size())) w->clear();
        for (size_t i = static_cast<size_t>(w->count()); i < items.size(); ++i) {
            auto* item = new QListWidgetItem(qs(items[i].text), w);
            // foreColor is read as an RGB value.
            item->setForeground(QColor::fromRgb(items[i].foreColor));
        }
        w->setCurrentRow(list.selected() - 1);
        w->setEnabled(list.Enabled());
    };
    // Widget rows count from 0 and the list's items from 1.
    QObject::connect(w, &QListWidget::itemClicked, w, [w, &list](QListWidgetItem* item) {
        userAction([&] { list.select(w->row(item) + 1, By::User); });
    });
    validateOnFocusOut(w, list.onValidate);
    list.refresh();
    return w;
}

QStatusBar* statusFor(StatusBar& bar, QWidget* parent) {
    auto* s = named(new QStatusBar(parent), bar);
    s->setSizeGripEnabled(false);
    // The panels are made once, from the count at build time; refresh reads that same number of
    // labels.
    std::vector<QLabel*> panels;
    for (int i = 1; i <= bar.panelCount(); ++i) {
        auto* label = new QLabel(s);
        label->setObjectName(qs(bar.name() + ".Panels(" + std::to_string(i) + ")"));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        s->addWidget(label, 1);
        panels.push_back(label);
    }
    bar.refresh = [s, &bar, panels] {
        for (int i = 1; i <= bar.panelCount(); ++i) {
            panels[static_cast<size_t>(i - 1)]->setText(qs(bar.panel(i)));
        }
        s->setEnabled(bar.Enabled());
    };
    bar.refresh();
    return s;
}

// Binds a tab widget that already exists, with its pages made by the caller; refresh enables each
// page and shows the control's tab.
void bindTabs(TabControl& tabs, QTabWidget* widget) {
    named(widget, tabs);
    tabs.refresh = [widget, &tabs] {
        const QSignalBlocker quiet(widget);
        for (int page = 0; page < widget->count(); ++page) {
            widget->setTabEnabled(page, tabs.TabEnabled(page));
        }
        widget->setCurrentIndex(tabs.Tab());
    };
    QObject::connect(widget, &QTabWidget::currentChanged, widget, [&tabs](int page) {
        if (page != tabs.Tab()) userAction([&] { tabs.setTab(page); });
    });
    tabs.refresh();
}

namespace {

// The grid's sizes are twips; the screen shows them in pixels of its resolution.
struct Twips {
    // 1440 twips make an inch. At 96 dpi a pixel is 15 twips, so 1500 twips show as 100 pixels.
    double perPixelX, perPixelY;
    explicit Twips(const QWidget* w)
        : perPixelX(1440.0 / w->logicalDpiX()), perPixelY(1440.0 / w->logicalDpiY()) {}
    int pixelsX(double twips) const { return static_cast<int>(std::lround(twips / perPixelX)); }
    int pixelsY(double twips) const { return static_cast<int>(std::lround(twips / perPixelY)); }
};

// A header resizes its sections live while the user drags; the grid learns the new size when
// the button is released, once per resize, as a grid's resize event comes.
class SectionResize : public QObject {
public:
    SectionResize(QHeaderView* header, std::function<void(int, int)> resized)
        : QObject(header), resized_(std::move(resized)) {
        header->viewport()->installEventFilter(this);
        // Sizes collect per section, with the latest one kept. Sizes of zero or less are ignored,
        // and a resize made with no button down is passed on at once.
        connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
            if (size <= 0) return;
            pending_[section] = size;
            if (!pressed_) flush();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A double click can also resize a section, so it too holds the sizes back until the
        // button is released.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            pressed_ = true;
        } else if (type == QEvent::MouseButtonRelease) {
            pressed_ = false;
            flush();
        }
        return false;
    }

private:
    void flush() {
        // The pending sizes are taken out first, so a callback that resizes again starts a fresh
        // batch.
        const std::map<int, int> sizes = std::exchange(pending_, {});
        for (const auto& [section, size] : sizes) resized_(section, size);
    }
    std::function<void(int, int)> resized_;
    std::map<int, int> pending_;
    bool pressed_ = false;
};

// The model reads the recordset as it is; the view learns of new rows or fields through a model
// made afresh.
void showRows(QTableView* view, const Grid& grid, const ado::Recordset& rows,
              std::pair<long, int>& shape) {
    // A closed recordset counts as 0 rows.
    const long records = rows.State() == ado::adStateOpen ? rows.RecordCount() : 0;
    // A new model is made only when the row or column count has changed since the last refresh.
    if (shape == std::make_pair(records, grid.columnCount())) return;
    shape = {records, grid.columnCount()};
    auto* old = view->model();
    view->setModel(new ado::RecordsetModel(rows, view));
    // The old model is deleted later from the event loop, not during the current call.
    old->deleteLater();
}

}  // namespace

QTableView* gridFor(Grid& grid, const ado::Recordset& rows, QWidget* parent) {
    auto* view = named(new QTableView(parent), grid);
    const Twips twips(view);
    // The view's width is fixed from the control's width in twips.
    view->setFixedWidth(twips.pixelsX(grid.Width()));
    view->setModel(new ado::RecordsetModel(rows, view));
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Rows as low as the configuration makes them, so what the grid shows is what is saved.
    view->verticalHeader()->setMinimumSectionSize(1);
    // Shared, so every copy of the refresh closure sees the same shape. The -1 values make the
    // first refresh always build a fresh model.
    auto shape = std::make_shared<std::pair<long, int>>(-1, -1);
    grid.refresh = [view, &grid, &rows, shape, twips] {
        showRows(view, grid, rows, *shape);
        // Header signals are blocked, so these resizes do not come back through SectionResize as
        // user resizes.
        const QSignalBlocker columns(view->horizontalHeader()), lines(view->verticalHeader());
        for (int c = 0; c < grid.columnCount(); ++c) {
            view->horizontalHeader()->resizeSection(c, twips.pixelsX(grid.columnWidth(c)));
        }
        const int height = twips.pixelsY(grid.RowHeight());
        view->verticalHeader()->setDefaultSectionSize(height);
        // Every row gets the single row height the control holds.
        for (int r = 0; r < view->model()->rowCount(); ++r)
            view->verticalHeader()->resizeSection(r, height);
        view->setEnabled(grid.Enabled());
    };
    new SectionResize(view->horizontalHeader(), [&grid, twips](int column, int width) {
        // The model may show more columns than the control sizes; those extra columns are ignored.
        // Pixels go back to twips: 100 pixels at 96 dpi are 1500 twips.
        if (column >= grid.columnCount()) return;
        userAction([&] { grid.setColumnWidth(column, width * twips.perPixelX, By::User); });
    });
    new SectionResize(view->verticalHeader(), [&grid, twips](int, int height) {
        // Resizing any one row sets the height of every row.
        userAction([&] { grid.setRowHeight(height * twips.perPixelY, By::User); });
    });
    QObject::connect(view, &QTableView::clicked, view,
                     [&grid](const QModelIndex& index) { grid.setCol(index.column()); });
    grid.refresh();
    return view;
}

QTimer* timerFor(Timer& timer, QObject* parent) {
    auto* t = new QTimer(parent);
    t->setObjectName(qs(timer.name()));
    timer.refresh = [t, &timer] {
        if (!timer.running()) {
            t->stop();
        } else if (!t->isActive() || t->interval() != timer.Interval()) {
            t->start(timer.Interval());
        }
    };
    QObject::connect(t, &QTimer::timeout, t, [&timer] { userAction([&] { timer.tick(); }); });
    timer.refresh();
    return t;
}

// --- Pictures of styles and weights
// ------------------------------------------------------------------

namespace {

QPixmap linePicture(const QPen& pen) {
    // A 56 by 16 white picture with a horizontal line through its middle, from x 3 to x 53.
    QPixmap picture(56, 16);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(pen);
    painter.drawLine(3, 8, 53, 8);
    return picture;
}

}  // namespace

std::vector<QPixmap> lineStylePictures() {
    // Solid, dotted, medium dashed, long dashed, dot-dashed, short dashed, dash-dot-dot and
    // long dash-short dash, as the line codes 0 to 7 draw.
    const std::vector<QList<qreal>> patterns = {
        {}, {1, 2}, {4, 3}, {8, 3}, {6, 2, 1, 2}, {2, 2}, {6, 2, 1, 2, 1, 2}, {8, 2, 3, 2}};
    std::vector<QPixmap> pictures;
    // Dash patterns are in units of the pen width: at width 1.5, {4, 3} draws 6-pixel dashes with
    // 4.5-pixel gaps.
    for (const QList<qreal>& pattern : patterns) {
        QPen pen(Qt::black, 1.5);
        if (!pattern.isEmpty()) pen.setDashPattern(pattern);
        pictures.push_back(linePicture(pen));
    }
    return pictures;
}

std::vector<QPixmap> lineWeightPictures() {
    std::vector<QPixmap> pictures;
    // Sixteen pictures for weights 0 to 15, with widths from 1 to 13 pixels; the flat cap keeps
    // every line between x 3 and x 53.
    for (int weight = 0; weight <= 15; ++weight) {
        pictures.push_back(
            linePicture(QPen(Qt::black, 1 + weight * 0.8, Qt::SolidLine, Qt::FlatCap)));
    }
    return pictures;
}

}  // namespace vtl::wizard
