#include "SessionApplication.h"

#include <filesystem>

#include "CellLibrary.h"
#include "ColorTable.h"
#include "Conversion.h"
#include "ElementCursor.h"
#include "Expressions.h"
#include "KeyinTable.h"
#include "Keyins.h"
#include "Locate.h"
#include "LocateCommand.h"
#include "PlaceCell.h"
#include "ReferenceList.h"
#include "Selection.h"
#include "Session.h"
#include "StoredState.h"
#include "Views.h"
#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "platform/AtomicFile.h"

namespace vtl::ustation {

namespace {

// Macros that start macros stop here rather than run forever.
constexpr int kMaxMacroDepth = 8;

// The preference application, whose variables are the user preferences.
constexpr char kUserPreferences[] = "USERPREF";
// Application names, compared with the trimmed, upper-cased names in loadApplication and
// unloadApplication.
constexpr char kSelectBy[] = "SELECTBY";
constexpr char kConversion[] = "CNVDGN";

// Formats a point in master units as x,y,z for journal notes.
std::string pointText(const mstn::Point& p) {
    return num::text(p.x) + "," + num::text(p.y) + "," + num::text(p.z);
}

}  // namespace

// Returns a new session bound to the journal; the caller owns it.
std::unique_ptr<StandInApplication> createSession(Journal& journal) {
    return std::make_unique<SessionApplication>(journal);
}

// The workspace is shared so that element cursors and reference lists made later see the same
// design; its changed callback captures this and forwards to notifyChanged.
SessionApplication::SessionApplication(Journal& journal)
    : journal_(journal), workspace_(std::make_shared<Workspace>()), dataFolder_(dataFolder()) {
    workspace_->changed = [this] { notifyChanged(); };
}

// --- key-ins -----------------------------------------------------------------------------------

void SessionApplication::MbeSendCommand(const std::string& keyins) {
    runKeyins(keyins);
}

void SessionApplication::MbeSendkeyin(const std::string& keyins) {
    runKeyins(keyins);
}

// Splits the string into separate key-ins and runs them in order; once one of them sets quit_, the
// rest are dropped.
void SessionApplication::runKeyins(const std::string& keyins) {
    for (const std::string& keyin : splitKeyins(keyins)) {
        if (quit_) break;  // nothing runs after "exit"
        runKeyin(keyin);
    }
}

// Each key-in is journaled first and then tried against the known key-ins; a known key-in that
// fails is noted and rethrown. An unknown key-in goes to the active command as keyed text and is
// journaled as unknown only if the command refuses it.
void SessionApplication::runKeyin(const std::string& keyin) {
    journal_.keyin(keyin);
    try {
        if (runKnownKeyin(*this, keyin)) return;
    } catch (const Error& e) {
        journal_.note("key-in failed: " + keyin + ": " + e.description());
        throw;
    }
    if (command_ && command_->keyedText(keyin)) return;
    journal_.unknownKeyin(keyin);
}

// --- commands ----------------------------------------------------------------------------------

void SessionApplication::startCommand(std::unique_ptr<Command> command) {
    // Ending the current command first lets it finish its element before the new one takes over.
    endCommand();
    command_ = std::move(command);
}

void SessionApplication::endCommand() {
    viewCommand_.reset();
    // The element in progress is made before the command goes.
    std::unique_ptr<Command> ending = std::move(command_);
    if (ending) ending->finish();
}

// A reset cancels a pending view command first and reaches the active command only when no view
// command is pending.
void SessionApplication::reset() {
    if (viewCommand_) {
        viewCommand_.reset();
        return;
    }
    if (command_) command_->reset();
}

// The view command waits for a selview key-in or a data point to name the view it applies to.
void SessionApplication::startViewCommand(const std::string& name,
                                          std::function<void(int view)> apply) {
    viewCommand_ = ViewCommand{name, std::move(apply)};
}

void SessionApplication::selectView(const std::string& which) {
    if (!viewCommand_) {
        journal_.note("selview without a view command");
        return;
    }
    // "all" applies the command to each header view from 1 to kHeaderViews; the view command stays
    // pending afterwards.
    if (text::iequals(text::trim(which), "all")) {
        for (int view = 1; view <= static_cast<int>(dgn::kHeaderViews); ++view) {
            viewCommand_->apply(view);
        }
        return;
    }
    const std::optional<int32_t> view = num::parseWhole32(which);
    // A non-number or a number outside 1 to kHeaderViews, such as "selview 0", is noted and
    // ignored.
    if (!view || *view < 1 || *view > static_cast<int32_t>(dgn::kHeaderViews)) {
        journal_.note("key-in ignored, no such view: selview " + which);
        return;
    }
    viewCommand_->apply(*view);
}

void SessionApplication::MbeSendReset() {
    reset();
}

void SessionApplication::mbeSendDataPoint(const mstn::Point& point) {
    dataPoint(point);
}

// The point is converted to UORs before any state changes, so a point off the plane leaves
// lastPoint_ and the command untouched.
void SessionApplication::dataPoint(const mstn::Point& master) {
    dgn::DesignFile* file = design();
    if (!file) {
        journal_.note("data point ignored, no design file is open: " + pointText(master));
        return;
    }
    dgn::Point uors;
    try {
        uors = file->header().toUors(master.x, master.y, master.z);
    } catch (const Error& e) {
        journal_.note("data point ignored, " + e.description() + ": " + pointText(master));
        return;
    }
    bool threeD = file->dimension() == dgn::Dimension::Three;
    // In a 2-D file z is dropped, so later relative points start from z 0.
    lastPoint_ = mstn::Point{master.x, master.y, threeD ? master.z : 0};
    // A pending view command takes the point as a choice of view 1, and the point goes no further.
    if (viewCommand_) {
        journal_.note("data point selects view 1 for " + viewCommand_->name);
        viewCommand_->apply(1);
        return;
    }
    if (command_) command_->dataPoint(uors);
}

void SessionApplication::relativeDataPoint(const mstn::Point& delta) {
    // Without an earlier point the delta counts from the origin: a delta of 5,2,0 gives the point
    // 5,2,0.
    mstn::Point from = lastPoint_.value_or(mstn::Point{});
    dataPoint({from.x + delta.x, from.y + delta.y, from.z + delta.z});
}

// --- design files ------------------------------------------------------------------------------

dgn::DesignFile* SessionApplication::design() {
    // Null when no file is open; callers check before use.
    return workspace_->design ? &*workspace_->design : nullptr;
}

std::string SessionApplication::designFile() const {
    return workspace_->design ? workspace_->design->path().string() : std::string();
}

const dgn::DesignFile* SessionApplication::currentDesign() const {
    return workspace_->design ? &*workspace_->design : nullptr;
}

void SessionApplication::openDesign(const std::string& path) {
    // The active command ends before the path is checked, so even an empty path cancels it.
    endCommand();
    if (path.empty()) {
        journal_.note("newfile without a file name");
        return;
    }
    // The file is read completely before anything of the open file changes, so a file that
    // cannot be opened leaves the previous one open.
    dgn::DesignFile file = dgn::DesignFile::open(path);
    // A cell library opens like a design file but is refused, and the previous file stays open.
    if (file.isCellLibrary()) {
        throw Error(err::AutomationError, "",
                    "The file \"" + path + "\" is a cell library, not a design file");
    }
    // Settings and view fills come from the state stored in the new file. The fence, selection,
    // published list and last point are cleared because they refer to the previous file.
    const StoredState state = readState(file);
    active_ = settingsFrom(state);
    views_ = file.headerViews();
    viewFills_ = viewFillsFrom(state);
    fence_ = Fence{};
    workspace_->design.emplace(std::move(file));
    workspace_->published.clear();
    selection_.clear();
    lastPoint_.reset();
    journal_.note("opened " + path);
    notifyChanged();
}

void SessionApplication::saveDesign() {
    dgn::DesignFile* file = design();
    if (!file) {
        journal_.note("nothing saved, no design file is open");
        return;
    }
    // Views go into the header first; the stored state is then read, updated with the active
    // settings and view fills, and written back.
    file->writeHeaderViews(views_);
    StoredState state = readState(*file);
    storeSettings(state, active_);
    storeViewFills(state, viewFills_);
    writeState(*file, state);
    notifyChanged();
}

void SessionApplication::compressDesign() {
    dgn::DesignFile* file = design();
    if (!file) {
        journal_.note("nothing compressed, no design file is open");
        return;
    }
    file->compress();
    selection_.clear();  // positions have changed
    notifyChanged();
}

// quit_ stops runKeyins from running the later key-ins of the same string.
void SessionApplication::requestQuit() {
    endCommand();
    quit_ = true;
}

void SessionApplication::Quit() {
    requestQuit();
}

double SessionApplication::uorsPerMaster() const {
    // Returns 1.0 with no file open, so unit conversion is the identity.
    return workspace_->design ? workspace_->design->header().uorPerMaster() : 1.0;
}

dgn::Dimension SessionApplication::dimension() const {
    return workspace_->design ? workspace_->design->dimension() : dgn::Dimension::Two;
}

// Data points are entered in view 1, the view the stand-in's window shows.
dgn::Matrix3 SessionApplication::viewRotation() const {
    // In a 2-D file, placement and conversion use no view rotation.
    if (dimension() != dgn::Dimension::Three) return dgn::kIdentity;
    return rotationOf(views_[0]);
}

// Gives every element the active level, color, weight and style; addAsGiven alone skips this.
void SessionApplication::add(std::vector<dgn::Element> elements) {
    for (dgn::Element& e : elements) {
        e.level = active_.level;
        e.symbology = {active_.color, active_.weight, active_.style};
    }
    addAsGiven(std::move(elements));
}

void SessionApplication::addAsGiven(std::vector<dgn::Element> elements) {
    dgn::DesignFile* file = design();
    // With no open file or nothing to add, the call does nothing and sends no change.
    if (!file || elements.empty()) return;
    // The first element is appended as the head, with any remaining elements passed along with it,
    // as PlaceNode passes a node header with its lines.
    dgn::Element head = std::move(elements.front());
    elements.erase(elements.begin());
    if (elements.empty()) {
        file->append(head);
    } else {
        file->append(head, elements);
    }
    notifyChanged();
}

void SessionApplication::note(const std::string& text) {
    journal_.note(text);
}

// --- cells and the selection set ---------------------------------------------------------------

void SessionApplication::attachLibrary(const std::string& path) {
    if (path.empty()) {
        journal_.note("ATTACH LIBRARY without a file name");
        return;
    }
    std::error_code ec;
    // Relative paths are made absolute, so the stored active library does not depend on the
    // current folder.
    const std::string full = std::filesystem::absolute(path, ec).string();
    try {
        // A failure to open is noted, and the active library stays as it was.
        openCellLibrary(full);
    } catch (const Error& e) {
        journal_.note("cell library not attached: " + e.description());
        return;
    }
    active_.cellLibrary = full;
    journal_.note("attached cell library " + full);
}

void SessionApplication::activateCell(const std::string& name) {
    if (name.empty()) {
        journal_.note("ACTIVE CELL without a cell name");
        return;
    }
    // Setting the cell also starts the place-cell command, which ends any current command.
    active_.cell = name;
    startCommand(std::make_unique<PlaceCell>(drawing()));
}

void SessionApplication::chooseAll() {
    dgn::DesignFile* file = design();
    if (!file) {
        journal_.note("nothing chosen, no design file is open");
        return;
    }
    // Chooses every graphic element by its position in the file.
    selection_ = graphicElements(*file);
}

void SessionApplication::chooseNone() {
    selection_.clear();
}

void SessionApplication::changeLevel() {
    dgn::DesignFile* file = design();
    if (!file || selection_.empty()) {
        journal_.note("no level changed, no element is chosen");
        return;
    }
    // moveToLevel can give the element a new position, which replaces the stored one so the
    // selection keeps following it.
    for (uint64_t& position : selection_) {
        // An element deleted or moved since it was chosen is no longer there.
        const dgn::Record* record = file->at(position);
        // Components are skipped, so only top-level elements change level.
        if (!record || record->element.deleted || record->component) continue;
        position = moveToLevel(*file, position, active_.level);
    }
    notifyChanged();
}

void SessionApplication::deleteElement() {
    dgn::DesignFile* file = design();
    // Chosen elements are removed at once when there are any; the delete-element command starts
    // either way.
    if (file && !selection_.empty()) {
        for (uint64_t position : selection_) {
            // An element deleted or moved since it was chosen is no longer there.
            const dgn::Record* record = file->at(position);
            if (!record || record->element.deleted || record->component) continue;
            file->remove(position);
        }
        selection_.clear();
        notifyChanged();
    }
    startCommand(std::make_unique<DeleteElement>(drawing()));
}

void SessionApplication::selectMatching() {
    dgn::DesignFile* file = design();
    if (!file) {
        journal_.note("nothing selected, no design file is open");
        return;
    }
    // Rebuilds the selection from scratch with only the elements that the SELECTBY criteria
    // accept.
    selection_.clear();
    for (uint64_t position : graphicElements(*file)) {
        if (selectBy_.selects(file->at(position)->element)) selection_.push_back(position);
    }
    journal_.note("SELECTBY selected " + std::to_string(selection_.size()) + " elements");
}

void SessionApplication::convertTo2d(const std::filesystem::path& target) {
    const dgn::DesignFile* file = design();
    if (!file || file->dimension() != dgn::Dimension::Three) {
        journal_.note("nothing converted, no 3-D design file is open");
        return;
    }
    std::vector<std::string> skipped;
    // The 3-D file is flattened through view 1's rotation, and each element the conversion skips
    // is noted.
    ustation::convertTo2d(*file, viewRotation(), target, skipped);
    for (const std::string& element : skipped) journal_.note("not converted: " + element);
    journal_.note("converted " + file->path().string() + " to 2-D: " + target.string());
}

// --- macros ------------------------------------------------------------------------------------

void SessionApplication::runMacroFile(const std::string& path) {
    const std::optional<std::string> source = platform::readWholeFile(path);
    // A missing file is reported before the depth limit is checked.
    if (!source) {
        journal_.note("macro not found: " + path);
        return;
    }
    // macroDepth_ counts macros that run inside macros; a call nested nine deep is refused.
    if (macroDepth_ >= kMaxMacroDepth) {
        journal_.note("macro not run, macros nested too deeply: " + path);
        return;
    }
    std::vector<MacroStatement> statements;
    try {
        // A BASIC macro is Windows text, code page 1252.
        statements = parseMacro(text::ansiToUtf8(*source));
    } catch (const UnknownMacroStatement& e) {
        journal_.unknownMacroStatement(path, e.line(), e.statement());
        return;
    } catch (const Error& e) {
        journal_.note("macro not run: " + path + ": " + e.description());
        return;
    }
    // The depth is restored on normal return and on exceptions alike, so a failing macro does not
    // leave later macros counted as nested.
    ++macroDepth_;
    try {
        runMacro(statements, *this);
    } catch (...) {
        --macroDepth_;
        throw;
    }
    --macroDepth_;
}

void SessionApplication::sendCommand(const std::string& keyins) {
    runKeyins(keyins);
}

void SessionApplication::sendReset() {
    reset();
}

void SessionApplication::setParseAll(const std::string& state) {
    // Anything other than on, off or toggle leaves parseAll_ unchanged.
    const std::string value = phraseOf(state);
    if (value == "on" || value == "off") {
        parseAll_ = value == "on";
    } else if (value == "toggle") {
        parseAll_ = !parseAll_;
    } else {
        journal_.note("set parseall takes on, off or toggle: " + state);
    }
}

void SessionApplication::setAppVariable(const std::string& application, const std::string& variable,
                                        double value) {
    // A macro's assignment is journaled before it is applied.
    journal_.note("macro sets " + application + " " + variable + " = " + num::text(value));
    MbeSetAppVariable(application, variable, value);
}

// --- other members -----------------------------------------------------------------------------

void SessionApplication::MbeSetAppVariable(const std::string& application,
                                           const std::string& variable, double value) {
    // Application names are case-insensitive. A USERPREF variable that setUserPreference refuses
    // is not recorded. Every other value is kept under "APP variable", for example "USERPREF
    // name".
    const std::string app = text::upper(application);
    if (app == kUserPreferences && !setUserPreference(preferences_, variable, value)) {
        journal_.note("USERPREF variable not set: " + variable + " = " + num::text(value));
        return;
    }
    appVariables_[app + " " + variable] = value;
}

void SessionApplication::MbeSendAppMessage(const std::string& application,
                                           const std::string& message) {
    // The active command gets the first chance to take a message; otherwise the message is only
    // noted.
    if (command_ && command_->appMessage(application, message)) return;
    journal_.note("no application takes the message: " + application + " " + message);
}

// --- applications and settings -----------------------------------------------------------------

void SessionApplication::loadApplication(const std::string& name) {
    // Only SELECTBY, CNVDGN and USERPREF are known. Loading CNVDGN or USERPREF replaces any open
    // modal dialog, and loading a name that is already loaded is harmless.
    const std::string app = text::upper(text::trimSpace(name));
    if (app == kSelectBy) {
        selectBy_.load();
    } else if (app == kConversion) {
        // The conversion opens its file dialog, modal, on the design file's folder.
        modalDialog_ = ModalDialog{app, "*.dgn", "", ""};
    } else if (app == kUserPreferences) {
        // The preference application shows its dialog, modal, until it is closed.
        modalDialog_ = ModalDialog{app, "", "", ""};
    } else {
        journal_.note("MDL application not found: " + name);
        return;
    }
    loadedApplications_.insert(app);
}

void SessionApplication::unloadApplication(const std::string& name) {
    const std::string app = text::upper(text::trimSpace(name));
    // Unloading an application that is not loaded is noted and does nothing; otherwise its dialog
    // closes if it owns the open one.
    if (!loadedApplications_.erase(app)) {
        journal_.note("MDL application not loaded: " + name);
        return;
    }
    if (app == kSelectBy) selectBy_.unload();
    if (modalDialog_ && modalDialog_->application == app) modalDialog_.reset();
}

void SessionApplication::closeModalDialog(const std::string& button) {
    const std::string choice = text::upper(text::trimSpace(button));
    // The button is checked before the dialog, so a bad button leaves the dialog open.
    if (choice != "OK" && choice != "CANCEL") {
        journal_.note("MBE1 CLOSEMODAL without OK or CANCEL: " + button);
        return;
    }
    if (!modalDialog_) {
        journal_.note("no modal dialog is open to close");
        return;
    }
    // The dialog is closed before any conversion starts, so it stays closed even if the conversion
    // throws.
    const ModalDialog dialog = std::move(*modalDialog_);
    modalDialog_.reset();
    // Only OK on the conversion dialog converts; every other close just dismisses it.
    if (choice != "OK" || dialog.application != kConversion) return;
    if (dialog.fileName.empty()) {
        journal_.note("nothing converted, the dialog names no file");
        return;
    }
    std::filesystem::path folder = dialog.directory;
    // With no directory given, the target goes beside the open design file: out.dgn with
    // /work/plan.dgn open gives /work/out.dgn.
    if (folder.empty()) folder = std::filesystem::path(designFile()).parent_path();
    convertTo2d(folder / dialog.fileName);
}

std::optional<uint64_t> SessionApplication::locate(const dgn::Point& point) {
    const dgn::DesignFile* file = design();
    if (!file) return {};
    // The tolerance preference is in pixels and is scaled to UORs by the file's UORs per pixel.
    return locateElement(*file, point, preferences_.locateTolerance * uorsPerPixel(*file));
}

int32_t SessionApplication::MbeCExpressionLong(const std::string& expression) {
    return evaluateLong(expression, *workspace_);
}

std::string SessionApplication::MbeGetConfigVar(const std::string& name) {
    const std::string key = text::upper(text::trim(name));
    // Only MS_DEFCTBL and MS_DATA are answered, with the name trimmed and case-insensitive.
    // MS_DATA gets a trailing slash, and any other name gives an empty string.
    if (key == "MS_DEFCTBL") return colorTableFile().string();
    if (key == "MS_DATA") return dataFolder_.string() + "/";
    return "";
}

std::shared_ptr<mstn::Element> SessionApplication::MbeElement() {
    // Each call makes a new cursor that shares the workspace.
    return std::make_shared<ElementCursor>(workspace_);
}

std::shared_ptr<mstn::RefFiles> SessionApplication::MbeRefFiles() {
    return std::make_shared<ReferenceList>(workspace_);
}

int32_t SessionApplication::Visible() {
    return visible_;
}

void SessionApplication::setVisible(int32_t visible) {
    // Any nonzero value counts as shown, and only a real change notifies: after 5, a following -1
    // changes nothing.
    const int32_t shown = visible != 0 ? 1 : 0;
    if (shown == visible_) return;
    visible_ = shown;
    notifyChanged();  // the window follows
}

}  // namespace vtl::ustation
