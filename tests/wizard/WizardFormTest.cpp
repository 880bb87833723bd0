// The wizard's frame without a window: its start-up checks and lists, the sample table, the
// watchdog, the file boxes with their working copies and keys, Browse, and closing.
#include <unistd.h>

#include <array>
#include <filesystem>

#include "WizardFixture.h"

namespace vtl::wizard::test {
namespace {

namespace fs = std::filesystem;

// Adds the path of the wizard's working-copy folder, which the tests use to check where files were
// copied and that unloading removes that folder.
class WizardFormTest : public WizardTest {
protected:
    fs::path wizardFolder() const {
        // Built from the fixture's dir and the process id, so programs running side by side get
        // separate folders: process 4242 gives dir/temp/vtl-wizard-4242.
        return dir / "temp" / ("vtl-wizard-" + std::to_string(::getpid()));
    }
};

TEST_F(WizardFormTest, AnotherInstanceEndsTheProgramSilently) {
    // With an earlier instance reported, Form_Initialize fails, ends the program once and shows no
    // message.
    host.prevInstance = true;
    EXPECT_FALSE(form->Form_Initialize());
    EXPECT_EQ(host.ended, 1);
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(WizardFormTest, AnOpenMicroStationEndsTheProgramWithAMessage) {
    // Here prevInstance is left unset, so only the open MicroStation window makes start-up fail,
    // with exactly one message and one end.
    EXPECT_FALSE(form->Form_Initialize());  // the fixture's MicroStation window is open
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"Please close first all MicroStation instances"});
    EXPECT_EQ(host.ended, 1);
}

TEST_F(WizardFormTest, StartUpFillsTheListsAndTheSampleTable) {
    configure(sampleIni());
    drawing(0, 420, 0, 297);
    start();
    // After start-up Timer1 stands at interval 0, while Timer2, the watchdog, ticks every 1000 ms.
    EXPECT_EQ(form->Timer1.Interval(), 0);
    EXPECT_EQ(form->Timer2.Interval(), 1000);
    for (const ComboBox* level : {&form->cmbPipeLevel, &form->cmbTabLevel}) {
        // Both level lists hold the 63 levels in order, from "1" to "63".
        ASSERT_EQ(level->items().size(), 63u);
        EXPECT_EQ(level->items().front(), "1");
        EXPECT_EQ(level->items().back(), "63");
    }
    EXPECT_EQ(form->icmbTabStyle.items().size(), 8u);
    // The eighth style item carries image 8, so in this list an item's image is its index plus
    // one.
    EXPECT_EQ(form->icmbTabStyle.items()[7].image, 8);
    EXPECT_EQ(form->icmbIso3DWeight.items().size(), 16u);
    ado::Recordset& table = form->sampleTable;
    // The sample table holds three records; the first record's five fields are read in field order
    // after MoveFirst.
    EXPECT_EQ(table.RecordCount(), 3);
    table.MoveFirst();
    std::vector<std::string> first;
    for (long i = 0; i < table.Fields().Count(); ++i)
        first.push_back(table.Fields()(i).Value().text());
    EXPECT_EQ(first, (std::vector<std::string>{"3", "Stutzen3", "Grid-Line-3  333",
                                               "Grid-Line-C 333", "3"}));
    EXPECT_EQ(table.Fields()(1).Name(), "Connect to");
    EXPECT_EQ(form->TDBGrid.columnCount(), 5);
}

TEST_F(WizardFormTest, TheConfigurationIsTheMainWindowsOrTheProgramsOwn) {
    configure(sampleIni());
    drawing(0, 420, 0, 297);
    start();
    EXPECT_EQ(form->txtVTLConfig.Text(), ini.string());
    EXPECT_EQ(form->txtISOFile.Text(), (dir / "iso/demo.i01").string());
    // Element 1 of the Vistrel seed boxes shows the same seed as element 0.
    EXPECT_EQ(form->txtVTLSeedFile[1]->Text(), (dir / "seed/vtlseed.dgn").string());
}

TEST_F(WizardFormTest, AConfigurationInAMissingFolderGivesWayToTheProgramsOwn) {
    host.inifile = "/no/such/folder/a.ini";
    start();
    // A configuration whose folder does not exist is replaced by vtl.ini in the host's folder.
    EXPECT_EQ(form->txtVTLConfig.Text(), (host.folder / "vtl.ini").string());
}

TEST_F(WizardFormTest, EachRoleCopiesIntoItsOwnFolderAndWritesItsKeyOnlyWhenItChanged) {
    // Two seeds of one name do not share a working copy.
    configure("[Vistrel]\nseedfile=" + file("a/seed.dgn", "vistrel") +
              "\nISOGENIsometryFile=" + file("iso/demo.i01") + "\n[IsoCoverSheet]\nicsseedfile=" +
              file("b/seed.dgn", "cover") + "\n[I3D]\nI3Dseedfile=" + file("c/seed.dgn") + "\n");
    // A snapshot of the ini before start-up, compared at the end to show that start-up writes no
    // key whose value stayed the same.
    const std::string before = readFile(ini);
    drawing(0, 420, 0, 297);
    start();
    // The working copy goes into a folder per role under the wizard folder, so the Vistrel seed
    // lands at vistrel-seed/seed.dgn.
    EXPECT_EQ(form->txtVTLSeedFile[0]->Tag, (wizardFolder() / "vistrel-seed/seed.dgn").string());
    EXPECT_EQ(form->txtVTLSeedFile[1]->Tag, form->txtVTLSeedFile[0]->Tag);
    EXPECT_EQ(readFile(form->txtVTLSeedFile[0]->Tag), "vistrel");
    EXPECT_EQ(readFile(form->txtICSSeedFile[0]->Tag), "cover");
    // The I3D seed's copy is named I3D2D.dgn in iso3d, whatever its source file is called.
    EXPECT_EQ(form->txtI3DSeedFile.Tag, (wizardFolder() / "iso3d/I3D2D.dgn").string());
    EXPECT_EQ(readFile(ini), before);  // every box shows what the file holds
}

TEST_F(WizardFormTest, AConfiguredFileThatIsMissingEmptiesItsBoxAndKeepsItsKey) {
    configure(sampleIni());
    // The I3D seed points at a file that is never created.
    INIFileModule::WriteINI(ini.string(), "I3D", "I3Dseedfile", (dir / "gone.dgn").string());
    drawing(0, 420, 0, 297);
    start();
    EXPECT_EQ(form->txtI3DSeedFile.Text(), "");
    EXPECT_EQ(key("I3D", "I3Dseedfile"), (dir / "gone.dgn").string());
    // The user empties the box: that is written.
    form->txtI3DSeedFile.setText(file("seed/other.dgn"), By::User);
    form->txtI3DSeedFile.setText("", By::User);
    EXPECT_EQ(key("I3D", "I3Dseedfile"), "");
}

TEST_F(WizardFormTest, ChoosingASeedSavesThePageFirstThenCopiesAndPreparesThePage) {
    configure(sampleIni());
    drawing(0, 420, 0, 297);
    start();
    form->SSTab.setTab(1);
    // Entry 5 of the weight list is later stored as "4" in TABtextwt.
    form->icmbTabWeight.select(5, By::User);
    // The keyin log is cleared, so the sequence checked below starts at the choice.
    fake->keyins.clear();
    const std::string chosen = file("p/seed.dgn", "new seed");
    dialogs.answer(chosen);
    // Button 2 browses for the Vistrel seed; its dialog filters *.dgn and opens in the folder of
    // the current seed.
    form->btnSelectFile[2]->click();
    EXPECT_EQ(key("IsoCoverSheet", "TABtextwt"), "4");  // the page, saved before the choice
    EXPECT_EQ(dialogs.requests().back().filters.front().patterns,
              std::vector<std::string>{"*.dgn"});
    EXPECT_EQ(dialogs.requests().back().initialDir, (dir / "seed/").string());
    EXPECT_EQ(form->txtVTLSeedFile[0]->Text(), chosen);
    EXPECT_EQ(form->txtVTLSeedFile[1]->Text(), chosen);
    EXPECT_EQ(key("Vistrel", "seedfile"), chosen);
    EXPECT_EQ(readFile(form->txtVTLSeedFile[0]->Tag), "new seed");
    // One copy (the mirror box does not copy again), then the page is prepared afresh.
    EXPECT_EQ(fake->keyins[0], "NEWFILE " + chosen);
    EXPECT_EQ(fake->keyins[1], "exit");
    EXPECT_EQ(fake->keyins[2], "NEWFILE " + form->txtVTLSeedFile[0]->Tag);
    EXPECT_EQ(fake->keyins.back(), "FIT ALL;dx=0");
}

TEST_F(WizardFormTest, ACancelledDialogChangesNothing) {
    configure(sampleIni());
    drawing(0, 420, 0, 297);
    start();
    fake->keyins.clear();
    dialogs.cancel();
    form->btnSelectFile[1]->click();
    EXPECT_EQ(key("Vistrel", "ISOGENIsometryFile"), (dir / "iso/demo.i01").string());
    EXPECT_EQ(key("Vistrel", "pipeco"), "3");  // the page shown is saved all the same
    // With the dialog cancelled, no keyin is sent and the isometry box and its key keep the
    // configured file.
    EXPECT_TRUE(fake->keyins.empty());
    EXPECT_EQ(form->txtISOFile.Text(), (dir / "iso/demo.i01").string());
}

TEST_F(WizardFormTest, OpenHandsTheBoxesFileToTheShellAndShowsItsFailure) {
    vtl::test::FakeShell shell;
    // For this scope, shell opens go to the fake, which records each call and returns its result.
    platform::ScopedShell scopedShell(shell);
    configure(sampleIni());
    drawing(0, 420, 0, 297);
    start();
    form->btnOpenFile[5]->click();  // the mirror's button opens element 0's file
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].operation, "Open");
    EXPECT_EQ(shell.calls[0].file, (dir / "seed/icsseed.dgn").string());
    // From here the shell answers FileNotFound, which becomes a message naming the box's full
    // path.
    shell.result = platform::shellcode::FileNotFound;
    form->btnOpenFile[1]->click();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"File: '" + (dir / "iso/demo.i01").string() +
                                                       "' not found"});
}

// The copy ends the MicroStation the wizard holds: the watchdog must not take that for a crash.
TEST_F(WizardFormTest, TheWatchdogEndsTheProgramOnlyWhenItsMicroStationWentAway) {
    configure(sampleIni());
    drawing(0, 420, 0, 297);
    start();
    // A new isometry file is copied, and the copy's "exit" keyin closes MicroStation's window.
    form->txtISOFile.setText(file("iso/other.i01"), By::User);
    windows.close(windows.topLevelWindows().front().handle);  // the copy's "exit"
    // A tick right after the copy's exit ends nothing.
    form->Timer2.tick();
    EXPECT_EQ(host.ended, 0);
    // After a page click with index -1, the next tick treats the closed window as MicroStation
    // gone: one message and one end.
    form->SSTab_Click(-1);
    form->Timer2.tick();
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{
                  "MicroStation was closed. Please restart Vistrel Configuration wizard"});
    EXPECT_EQ(host.ended, 1);
}

TEST_F(WizardFormTest, ClosingSavesThePageAndUnloadingRemovesTheWorkingCopies) {
    // A file chosen from dir/temp, the parent of the wizard folder, which must outlive the removal
    // of the working copies.
    const std::string chosenFromTemp = file("temp/demo.i01", "the user's own");
    configure(sampleIni());
    INIFileModule::WriteINI(ini.string(), "Vistrel", "ISOGENIsometryFile", chosenFromTemp);
    drawing(0, 420, 0, 297);
    start();
    ASSERT_TRUE(fs::exists(form->txtISOFile.Tag));
    bool closed = false;
    // The unload hook records that the window really closed.
    form->window.unload = [&] { closed = true; };
    // Entry 8 of the pipe weight list is stored as "7" in pipewt.
    form->icmbPipeWeight.select(8, By::User);
    fake->keyins.clear();
    form->cmdClose.click();
    EXPECT_TRUE(closed);
    EXPECT_EQ(key("Vistrel", "pipewt"), "7");
    // Closing sends only "exit" to MicroStation and releases MSTNApp.
    EXPECT_EQ(fake->keyins, std::vector<std::string>{"exit"});
    EXPECT_EQ(MSTNApp, nullptr);
    EXPECT_FALSE(fs::exists(wizardFolder()));
    EXPECT_EQ(readFile(chosenFromTemp), "the user's own");
    EXPECT_EQ(form->sampleTable.State(), ado::adStateClosed);
}

// Garbage shows as the wizard's defaults, and leaving or closing a page writes what it shows, so
// the run uses what the wizard showed; a valid key the user left alone keeps its text as it is.
TEST_F(WizardFormTest, AnINIWithGarbageShowsTheDefaultsAndItsPagesWriteThem) {
    configure(sampleIni());
    // "stored" is written into the ini before start-up; "written" is what the key must hold once
    // the pages have been visited and the wizard closed.
    struct Key {
        const char* section;
        const char* name;
        const char* stored;
        const char* written;
    };
    const std::vector<Key> keys = {
        {"Vistrel", "pipeco", "red", "3"},
        {"Vistrel", "pipewt", "heavy", "0"},
        {"Vistrel", "pipelv", "12.5", "12"},  // a level is a whole number
        {"Vistrel", "pipelc", "3.0", "3.0"},
        {"Vistrel", "refpoint", ";;", "1,2"},
        {"Vistrel", "refscale", "x:y", "2:1"},
        {"Cell", "MinLineLength", "abc", "9999"},
        {"Cell", "ScaleFactor", "0.0100", "0.0100"},
        {"IsoCoverSheet", "TABnumberpoint", "left", "3.23205179100376"},
        {"IsoCoverSheet", "TABZpoint", "-0", "-0"},
        {"IsoCoverSheet", "TABlinespacing", "wide", "4.62546187437017"},
        {"IsoCoverSheet", "TABtextlv", "99", "1"},
        {"I3D", "I3DLENtexttx", "big", "2"},
        {"I3D", "I3DLENtexttw", "2.50", "2.50"}};
    for (const Key& k : keys) INIFileModule::WriteINI(ini.string(), k.section, k.name, k.stored);
    drawing(0, 420, 0, 297);
    start();
    // Leaving pages 1 and 2 and returning to 0 makes each page save what it shows.
    form->SSTab.setTab(1);
    form->SSTab.setTab(2);
    form->SSTab.setTab(0);
    EXPECT_EQ(form->icmbPipeWeight.selectedText(), "0");
    EXPECT_EQ(form->txtIso3DHeight.Text(), "2");
    // The page's previews show its point and scale in the status bar.
    form->StatusBar1.setPanel(1, "Scale (M:R): 2:1");
    form->StatusBar1.setPanel(2, "XY: 1,2");
    form->cmdClose.click();
    // Garbage brings no message: each key silently takes the value shown.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{});
    for (const Key& k : keys) EXPECT_EQ(key(k.section, k.name), k.written) << k.name;
}

TEST_F(WizardFormTest, ACloseDuringAPageChangeWaitsForItsEnd) {
    configure(sampleIni());
    drawing(0, 420, 0, 297);
    start();
    bool closed = false;
    form->window.unload = [&] { closed = true; };
    bool asked = false;
    // The hook runs while the form pumps events; the first time it finds the form busy, it asks to
    // close, and the window must stay open until the page change ends.
    fakeClock.onProcessEvents([&](int64_t) {
        if (asked || !form->busy()) return;
        asked = true;
        form->closeRequested();  // the title bar, clicked while the page is prepared
        EXPECT_FALSE(closed);
    });
    form->SSTab.setTab(1);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(closed);
    // The close, carried out after the page change, ends MicroStation with "exit" as its last
    // keyin.
    EXPECT_EQ(fake->keyins.back(), "exit");
}

}  // namespace
}  // namespace vtl::wizard::test
